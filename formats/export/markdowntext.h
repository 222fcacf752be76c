// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The Markdown of a line of a paragraph or a heading: every character that would mean
// something to a CommonMark reader escaped, so that it reads back as text.
enum class MarkdownPlace { Paragraph, Heading };
void appendMarkdownText(std::string &out, std::string_view text, MarkdownPlace place);
