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

// What is wrong at a structure problem's line, in numbers: the words are made by whoever shows
// it, in the reader's language.
enum class ProblemKind
{
    None,
    // A rule of hyphens, not 80 of them, maybe with blanks after it.
    SeparatorLength,
    // 80 hyphens with blanks after them.
    SeparatorBlank,
    // Two or four hyphens, maybe with blanks after them.
    DividerLength,
    // "---" with blanks after it.
    DividerBlank,
    // A block without "---" whose question runs over three lines or more.
    NoDivider,
};

// The last blank after a rule's hyphens, which is the one a reader is told of.
enum class BlankAfter
{
    None,
    Space,
    Tab,
};

struct LineProblem
{
    ProblemKind kind = ProblemKind::None;
    // The line's hyphens, or the lines that read as an undivided block's question.
    int count = 0;
    BlankAfter blank = BlankAfter::None;
    // A near divider as a reader sees it quoted, each tab as "<tab>"; empty for the rest.
    std::string shown;

    friend bool operator==(const LineProblem &, const LineProblem &) = default;
};

struct LineClass
{
    LineKind kind = LineKind::Ordinary;
    // For a near miss, what the line is and what it lacks; None otherwise.
    LineProblem problem;

    friend bool operator==(const LineClass &, const LineClass &) = default;
};

LineClass classifyLine(std::string_view line);

// Longer lines are ordinary unless made of hyphens alone, so that a caller holding characters
// rather than bytes need not convert them.
inline constexpr std::size_t LongestMarkedLine = 120;
