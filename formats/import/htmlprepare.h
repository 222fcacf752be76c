// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "importfaq.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What readHtml does to a page's bytes before the HTML parser sees them.

// The page as UTF-8: its byte order mark, else the charset its <meta> (or XML declaration)
// names near the top, else UTF-8 when the bytes are valid UTF-8, else Windows-1252.
std::string decodeHtmlBytes(std::string_view bytes);
// Whether decodeHtmlBytes would return the bytes as they are.
bool isUtf8AsIs(std::string_view bytes);

struct HtmlLimits
{
    std::size_t depth = 0;
    std::size_t attributes = 0; // of one tag
};

struct LimitedHtml
{
    std::string html; // empty when the page is within the limits as it is
    bool unchanged = false;
    std::vector<ImportedFaq::LeftOut> leftOut; // the attributes left out, named with their line
};

// The page without what would make the parser's time grow faster than the page: every start
// tag that would open an element deeper than limits.depth, and the attributes of a tag past
// limits.attributes. The parser's tree building rescans the stack of open elements, so its
// time grows with the square of the depth; no page meant to be read nests that deep. Depth is
// counted on the tags themselves, closing the elements HTML closes by implication (p, li, dt,
// dd, table cells).
LimitedHtml limitHtml(std::string_view html, HtmlLimits limits);
