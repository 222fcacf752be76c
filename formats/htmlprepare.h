// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What readHtml does to a page's bytes before the HTML parser sees them.

// The page as UTF-8: its byte order mark, else the charset its <meta> (or XML declaration)
// names near the top, else UTF-8 when the bytes are valid UTF-8, else Windows-1252.
std::string decodeHtmlBytes(std::string_view bytes);

// The page with every start tag that would open an element deeper than maxDepth left out.
// The parser's tree building rescans the stack of open elements, so its time grows with the
// square of the depth; no page meant to be read nests that deep. Depth is counted on the tags
// themselves, closing the elements HTML closes by implication (p, li, dt, dd, table cells).
std::string limitHtmlNesting(std::string_view html, std::size_t maxDepth);
