// SPDX-License-Identifier: GPL-3.0-or-later
#include "markdowncode.h"

#include "asciitext.h"
#include "faqformat.h"

namespace {

constexpr std::size_t CodeIndent = 4;

// Where a line's first character that is not blank stands: its index and its column, a tab
// reaching the next multiple of four.
struct Indent
{
    std::size_t at = 0;
    std::size_t column = 0;
};

template <class Char>
Indent indentOf(std::basic_string_view<Char> line)
{
    Indent indent;
    for (; indent.at < line.size() && isSpaceOrTab(line[indent.at]); ++indent.at)
        indent.column
            = line[indent.at] == Char('\t') ? (indent.column / CodeIndent + 1) * CodeIndent : indent.column + 1;
    return indent;
}

// The column a list item's text starts at, when a list marker ("-", "*", "+", "1." or "1)"
// and a blank) stands at; 0 when none does.
template <class Char>
std::size_t itemColumn(std::basic_string_view<Char> line, Indent indent)
{
    std::size_t i = indent.at;
    if (i < line.size() && (line[i] == Char('-') || line[i] == Char('*') || line[i] == Char('+'))) {
        ++i;
    } else {
        const std::size_t digits = i;
        while (i < line.size() && isAsciiDigit(line[i]) && i - digits < 9)
            ++i;
        if (i == digits || i >= line.size() || (line[i] != Char('.') && line[i] != Char(')')))
            return 0;
        ++i;
    }
    if (i < line.size() && !isSpaceOrTab(line[i]))
        return 0;
    const std::size_t markerEnd = indent.column + (i - indent.at);
    std::size_t blanks = 0;
    while (i + blanks < line.size() && line[i + blanks] == Char(' ') && blanks <= CodeIndent)
        ++blanks;
    // An item whose text is code, or that is empty, starts its text one blank after the marker.
    return markerEnd + (blanks == 0 || blanks > CodeIndent || i + blanks == line.size() ? 1 : blanks);
}

// Three or more of one of "-", "*" or "_", blanks between them allowed: a thematic break.
template <class Char>
bool isRule(std::basic_string_view<Char> line, std::size_t at)
{
    const Char mark = line[at];
    if (mark != Char('-') && mark != Char('*') && mark != Char('_'))
        return false;
    std::size_t marks = 0;
    for (std::size_t i = at; i < line.size(); ++i) {
        if (line[i] == mark)
            ++marks;
        else if (!isSpaceOrTab(line[i]))
            return false;
    }
    return marks >= 3;
}

template <class Char>
bool isAscii(std::basic_string_view<Char> line, std::string_view ascii)
{
    if (line.size() != ascii.size())
        return false;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] != Char(ascii[i]))
            return false;
    return true;
}

} // namespace

template <class Char>
bool MarkdownCode::startsFence(std::basic_string_view<Char> line, std::size_t at)
{
    if (at >= line.size() || (line[at] != Char('`') && line[at] != Char('~')))
        return false;
    const Char mark = line[at];
    std::size_t end = at;
    while (end < line.size() && line[end] == mark)
        ++end;
    if (end - at < 3)
        return false;
    // A backtick fence's info string holds no backtick: ```a``` is inline code.
    if (mark == Char('`')) {
        for (std::size_t i = end; i < line.size(); ++i)
            if (line[i] == Char('`'))
                return false;
    }
    m_fence = static_cast<char>(mark);
    m_fenceLength = end - at;
    return true;
}

template <class Char>
bool MarkdownCode::closesFence(std::basic_string_view<Char> line, std::size_t at) const
{
    std::size_t end = at;
    while (end < line.size() && line[end] == Char(m_fence))
        ++end;
    if (end - at < m_fenceLength)
        return false;
    for (std::size_t i = end; i < line.size(); ++i)
        if (!isSpaceOrTab(line[i]))
            return false;
    return true;
}

template <class Char>
bool MarkdownCode::takeLine(std::basic_string_view<Char> line)
{
    const Indent indent = indentOf(line);
    const bool blank = indent.at == line.size();
    // Inside a list item the columns count from the item's text; a line less indented that
    // follows a blank one ends the list.
    if (!blank && m_itemColumn > 0 && indent.column < m_itemColumn && m_blankBefore)
        m_itemColumn = 0;
    const std::size_t column = indent.column >= m_itemColumn ? indent.column - m_itemColumn : indent.column;
    if (m_fence != 0) {
        if (column < CodeIndent && closesFence(line, indent.at))
            m_fence = 0;
        m_blankBefore = blank;
        return true;
    }
    m_blankBefore = blank;
    if (blank) {
        // A blank line holds no word; an indented block goes on after it.
        m_inParagraph = false;
        return false;
    }
    if (column >= CodeIndent && !m_inParagraph) {
        m_inIndented = true;
        return true;
    }
    m_inIndented = false;
    if (column < CodeIndent && startsFence(line, indent.at)) {
        m_inParagraph = false;
        return true;
    }
    if (column < CodeIndent) {
        if (const std::size_t item = itemColumn(line, indent); item > 0) {
            m_itemColumn = item;
            m_inParagraph = true;
            return false;
        }
    }
    // A heading or a rule is no paragraph that a next line could continue.
    m_inParagraph = line[indent.at] != Char('#') && !isRule(line, indent.at);
    return false;
}

bool MarkdownCode::take(std::string_view line)
{
    return takeLine(line);
}

bool MarkdownCode::take(std::u16string_view line)
{
    return takeLine(line);
}

template <class Char>
bool CodeLines::takeLine(std::basic_string_view<Char> line)
{
    if (m_shape == TextShape::Plain)
        return false;
    if (m_shape == TextShape::Faq) {
        if (isAscii(line, BlockSeparator)) {
            // A fence left open in an answer ends with its block.
            m_code = MarkdownCode();
            m_inAnswer = false;
            m_inQuestion = true;
            return false;
        }
        if (m_inQuestion) {
            if (isAscii(line, AnswerDivider)) {
                m_inQuestion = false;
                m_inAnswer = true;
            }
            return false;
        }
    }
    return m_inAnswer && m_code.take(line);
}

bool CodeLines::take(std::string_view line)
{
    return takeLine(line);
}

bool CodeLines::take(std::u16string_view line)
{
    return takeLine(line);
}
