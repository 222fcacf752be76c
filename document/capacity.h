// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "blocks.h"
#include "faqformat.h"
#include "lines.h"

#include <cstddef>
#include <string_view>

// A part of a text, measured as it is saved: bytes with CR LF breaks, and hard lines.
struct TextSize
{
    std::size_t bytes = 0;
    std::size_t lines = 0;

    // All of a text, however large: what a whole new text takes the place of.
    static constexpr TextSize everything() { return {std::size_t(-1), std::size_t(-1)}; }

    friend bool operator==(const TextSize &, const TextSize &) = default;
};

// The hard lines of a text: one more than its line breaks, so the empty text has one.
std::size_t hardLineCount(std::string_view text);

// What writing the block puts into the text: separator, question, divider and answer, each
// with its line break.
TextSize writtenSize(const Block &block);

// What block k takes up in the text, every line with its break; nothing when it is absent.
TextSize blockSize(const Lines &lines, int k);
