#pragma once

#include "blocks.h"
#include "lines.h"

#include <cstddef>
#include <string_view>

// The most hard lines a text may hold. Within the byte capacity a text of bare line breaks
// has 33 million, which the text area takes minutes and gigabytes to hold. A full text of
// ordinary lines (70 to 85 bytes) has about 850,000; two million short lines load in about
// two and a half times its time and in the same memory, four million take twice the memory.
inline constexpr std::size_t MemoLineCapacity = 2'000'000;

// A part of a text, measured as it is saved: bytes with CR LF breaks, and hard lines.
struct TextSize
{
    std::size_t bytes = 0;
    std::size_t lines = 0;

    friend bool operator==(const TextSize &, const TextSize &) = default;
};

// The hard lines of a text: one more than its line breaks, so the empty text has one.
std::size_t hardLineCount(std::string_view text);

// What writing the block puts into the text: separator, question, divider and answer, each
// with its line break.
TextSize writtenSize(const Block &block);

// What block k takes up in the text, every line with its break; nothing when it is absent.
TextSize blockSize(const Lines &lines, int k);
