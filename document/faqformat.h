// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "asciitext.h"

#include <cstddef>
#include <span>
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

// Calls take with each line of text, without its line break; a final line break ends the last
// line instead of beginning an empty one, so "" has no lines and "a\r\n" one.
template <class Take>
void forEachLine(std::string_view text, Take take)
{
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(LineBreak, start);
        if (end == std::string_view::npos)
            end = text.size();
        take(text.substr(start, end - start));
        start = end + LineBreak.size();
    }
}

// The title: line 0, listed first in the question index whatever it holds.
inline constexpr int TitleLine = 0;

inline bool isBlockSeparator(std::string_view line) { return line == BlockSeparator; }
inline bool isAnswerDivider(std::string_view line) { return line == AnswerDivider; }

// Heads a section: "# " and a name. A block whose only line, blank lines and its "---" left
// out, is such a line is a section heading; to everything else it stays an ordinary block, so
// a file with sections reads the same in every build.
inline constexpr std::string_view SectionMark = "# ";

inline bool isSectionLine(std::string_view line)
{
    return line.starts_with(SectionMark) && !isFormatBlankLine(line.substr(SectionMark.size()));
}

// The name of a section line, without the mark and the blanks around it.
inline std::string_view sectionName(std::string_view line)
{
    return trimmedOf(line.substr(SectionMark.size()), [](char c) { return isSpaceOrTab(c); });
}

// lines: a block's lines after its separator.
inline bool isSectionHeading(std::span<const std::string_view> lines)
{
    int named = 0;
    bool divided = false;
    for (const auto line : lines) {
        if (line.empty())
            continue;
        if (isAnswerDivider(line) && !divided && named == 1)
            divided = true;
        else if (named == 0 && !divided && isSectionLine(line))
            named = 1;
        else
            return false;
    }
    return named == 1;
}

// The largest text the text area takes, in bytes.
inline constexpr std::size_t MemoCapacity = 64 * 1024 * 1024;
// The most hard lines a text may hold. Within the byte capacity a text of bare line breaks
// has 33 million, which the text area takes minutes and gigabytes to hold. A full text of
// ordinary lines (70 to 85 bytes) has about 850,000; two million short lines load in about
// two and a half times its time and in the same memory, four million take twice the memory.
inline constexpr std::size_t MemoLineCapacity = 2'000'000;
