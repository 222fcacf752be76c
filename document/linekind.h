// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// What a single line is to the program, by its bytes alone. A near miss is a line a reader
// would take for a separator or a divider but the program does not: two hyphens or more and
// nothing else, with the wrong count or with blanks (spaces, tabs) after them. A line that
// starts with a blank is indented, an example inside an answer, and never a near miss.
enum class LineKind
{
    Ordinary,
    Separator,
    Divider,
    NearSeparator,
    NearDivider,
};

struct LineClass
{
    LineKind kind = LineKind::Ordinary;
    // For a near miss, what the line is and what it lacks; empty otherwise.
    std::string note;

    friend bool operator==(const LineClass &, const LineClass &) = default;
};

LineClass classifyLine(std::string_view line);

// Longer lines are ordinary unless made of hyphens alone, so that a caller holding characters
// rather than bytes need not convert them.
inline constexpr std::size_t LongestMarkedLine = 120;
