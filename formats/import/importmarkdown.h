// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "importfaq.h"

#include <string_view>

// The questions of a Markdown FAQ (CommonMark with the common GitHub forms): headings at the
// level that holds the questions, with the levels above as sections; bold questions leading a
// paragraph or a list item; <details> with a <summary>; "Q:" and "A:" paragraphs. A contents
// list of links to the page's own headings and YAML front matter are left out. Answers keep
// their Markdown source; blocks the reading changed are written back by cmark. Never throws
// on odd input; time and memory grow with the input in step.
ImportedFaq readMarkdown(std::string_view utf8, SourceAnchors anchors = SourceAnchors::Gather);
