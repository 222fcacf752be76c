#pragma once

#include <string>
#include <string_view>

// What a single line is to the program, by its bytes alone. A near miss is a line a reader
// would take for a separator or a divider but the program does not: hyphens only, with the
// wrong count or with blanks (spaces, tabs) around them.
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

// Whether a line this long could be anything but ordinary, so that a caller holding
// characters rather than bytes can skip longer lines unread.
inline constexpr std::size_t LongestMarkedLine = 120;
