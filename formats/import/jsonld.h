// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A question of a page's FAQPage structured data: its name and its accepted answer's text
// (which is HTML or plain text, as the page wrote it).
struct StructuredQuestion
{
    std::string name;
    std::string answer;
};

// The questions of the schema.org objects of type Question in one JSON-LD script, in their
// order, wherever they sit (a FAQPage's mainEntity, an @graph, a top-level array). Nothing
// when the text is not JSON; nesting past a small depth is not read.
std::vector<StructuredQuestion> jsonLdQuestions(std::string_view json);
