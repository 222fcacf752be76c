// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "markdownparts.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How the Markdown reader reads a FAQ's headings beyond their level: headings written as HTML,
// statements above the questions' level, headings that hold only a number, the title.

// The text with each heading written as an HTML block ("<h3 id=x>\nWhy?\n</h3>") turned
// into the Markdown heading it stands for on its first line, its other lines left blank so
// that every line keeps its number; nothing when the document has no such block.
std::optional<std::string> withHtmlHeadings(Node document, std::string_view text);

// Of the document's headings down to the questions' level (with whether each asks), those
// above that level that are questions all the same.
std::vector<bool> questionsAbove(const std::vector<std::pair<Node, bool>> &headings, int level, bool anyAsks);

// Headings that hold only a number ("## Q8"), where they are at least half the headings of
// their level: each with the blocks under it that ask, up to the paragraph an answer marker
// opens, else its first paragraph.
std::map<Node, std::vector<Node>> numberQuestions(Node document);
// The question a block under a number heading asks: a code block's lines joined.
std::string askedText(Node block);

// The document's title: its first heading when it asks nothing, is the only one of its level
// and, in a FAQ of question headings, stands above their level; else null.
Node titleHeading(Node document, const Layout &layout);
