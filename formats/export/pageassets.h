// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exporter.h"
#include "pagewords.h"

#include <string>
#include <string_view>

// What a page carries besides the FAQ's text: the head's description, addresses and style
// sheets, and the scripts of folded answers and of the filter box.

// The lines of the head after its <title>.
void appendPageHead(std::string &out, const FaqOutline &faq, const ExportOptions &options, std::string_view title);

// The description given, or the first sentence of the first answer.
std::string pageDescription(const FaqOutline &faq, const ExportOptions &options);

// Ids of the filter box: never an anchor, which holds no "_".
inline constexpr std::string_view FilterBoxId = "filter_box";

// The filter box above the contents, laid out from the start and hidden without script (by the
// head): a page without script stays whole.
void appendFilterBox(std::string &out, const PageWords &words);

extern const std::string_view CollapsedScript;
// The filter box's script, which counts the questions left in the page's words.
std::string filterScript(const PageWords &words);
