#pragma once

#include <cstddef>
#include <string_view>

// The words of the FAQ text format, in one place: the lines the program recognises, every
// comparison exact, byte for byte, and how much text the text area takes.

// Opens a block: exactly 80 hyphens, nothing before or after them.
inline constexpr std::string_view BlockSeparator =
    "--------------------------------------------------------------------------------";
// Ends a block's question lines: the first such line after the separator.
inline constexpr std::string_view AnswerDivider = "---";
// Every line break the program writes.
inline constexpr std::string_view LineBreak = "\r\n";
// The title: line 0, listed first in the question index whatever it holds.
inline constexpr int TitleLine = 0;

inline bool isBlockSeparator(std::string_view line) { return line == BlockSeparator; }
inline bool isAnswerDivider(std::string_view line) { return line == AnswerDivider; }

// The largest text the text area takes, in bytes.
inline constexpr std::size_t MemoCapacity = 64 * 1024 * 1024;
// The most hard lines a text may hold. Within the byte capacity a text of bare line breaks
// has 33 million, which the text area takes minutes and gigabytes to hold. A full text of
// ordinary lines (70 to 85 bytes) has about 850,000; two million short lines load in about
// two and a half times its time and in the same memory, four million take twice the memory.
inline constexpr std::size_t MemoLineCapacity = 2'000'000;
