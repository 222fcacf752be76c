// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "markdowncode.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// A word of a line to look up in a dictionary, in UTF-16 units from the line's start, so
// that it maps straight onto the text area's positions.
struct SpellWord
{
    int start = 0;
    int length = 0;

    friend bool operator==(const SpellWord &, const SpellWord &) = default;
};

// The words of one line that a spelling check should look at, in order. What a FAQ holds
// besides prose is left out: web and mail addresses, paths and file names, anything in
// backticks, words with digits or underscores (package names, identifiers), words in capitals
// (acronyms) or with a capital inside (product and type names), HTML tags (<div class="x">).
// Lines of hyphens hold no word.
std::vector<SpellWord> spellWords(std::u16string_view line);

// Hands the text's pieces, in order, to the visitor; false when the visitor stopped the walk.
using TextWalk = std::function<bool(const std::function<bool(std::u16string_view)> &visit)>;

// How many of the text's checked words isCorrect rejects, its code lines (by its shape) left
// out. Lines end at LF or U+2029 and may span pieces. Empty when stopped() said so, which it is
// asked between lines.
std::optional<std::size_t> countMisspelt(const TextWalk &walk, TextShape shape,
                                         const std::function<bool(std::u16string_view)> &isCorrect,
                                         const std::function<bool()> &stopped);
