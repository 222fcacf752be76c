// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// An answer's HTML with only the elements rich results take in an answer's text: h1 to h6,
// p, div, br, ol, ul, li, a (with its href alone), b, strong, i and em. Other elements give
// way to their content: a code block and a table row become paragraphs, a table's cells are
// parted by a blank; comments and every other attribute are dropped.
std::string richResultHtml(std::string_view html);
