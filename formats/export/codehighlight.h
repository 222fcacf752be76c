// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Whether fenced code with a language is highlighted on the page.
enum class CodeHighlight { On, Off };

// Appends code as the escaped HTML inside a <code>, its words in <span class="hl-..."> by
// GNU Source-highlight's rules for language (a name as in a fence, "cpp", "python", "sh").
// False, appending nothing, when no rules know the language: the code is then plain.
bool appendHighlightedCode(std::string &out, std::string_view code, std::string_view language);

// The style of the classes above, for the page's built-in style sheet.
std::string_view highlightStyle();
