// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/asciitext.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// The plain-text reader's view of lines and of the numbers and markers that open questions.
namespace textfaq {

struct Line
{
    std::string_view text; // without its line break
    std::size_t indent = 0; // in columns, a tab to the next multiple of 8
    bool blank = true;
};

enum class Style { Numbered, Lettered, Subject, Asked, None };

struct Candidate
{
    std::size_t line = 0;
    Style style = Style::None;
    std::vector<int> key;       // the numbering, a letter counting as a last component
    std::string_view text;      // what follows the marker
    std::string_view question;  // the question as kept: numbering included, "Q:" or "Subject:" not
    std::size_t indent = 0;     // the marker's column
    std::size_t column = 0;     // the text's column
    char shape = 0;             // how the number is set off: '(' for brackets, else the character after it
    std::size_t end = 0;        // the line after the question's last, wrapped, line
    bool weak = false;
    bool asks = false;
    bool accepted = false;
    bool section = false;
};

// Reads "12", "1.2.3", "4b" at text; the key and the length read.

std::vector<Line> splitLines(std::string_view text);
// Whether text, its blanks aside, ends with a question mark (or "?)", "?\"").
bool endsWithQuestionMark(std::string_view text);
bool hasLetter(std::string_view text);
// A line of one repeated character of "-=_*#~+", three or more.
bool isRule(std::string_view text);
// "A:", "A.", "Answer:" opening an answer, and what follows the marker.
bool isAnswerMarker(std::string_view text);
std::string_view afterAnswerMarker(std::string_view text);
// The line after a question starting at index with the lines it wraps onto; asks is set when
// the joined question ends with a question mark.
std::size_t wrappedEnd(const std::vector<Line> &lines, std::size_t index, bool &asks);
// The question a line opens with its marker, if any.
std::optional<Candidate> candidateAt(const std::vector<Line> &lines, std::size_t index);
// Leaves out bare numbers that head nothing, then a table of contents at the top.
void dropWeak(std::vector<Candidate> &numbered, const std::vector<Line> &lines);
void dropContents(std::vector<Candidate> &numbered, const std::vector<Line> &lines);
// Leaves out "Q:" lines listed at the top with no answer of their own, which come again below.
void dropListedQuestions(std::vector<Candidate> &asked, const std::vector<Line> &lines);
// Marks the numbers that continue a numbering as accepted, and those that head others as
// sections.
void acceptNumbered(std::vector<Candidate> &numbered, const std::vector<Line> &lines);

} // namespace textfaq
