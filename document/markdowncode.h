// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

// What a text area holds, as far as its Markdown goes: the FAQ text (answers are the lines after
// a block's "---", up to the next separator), one answer alone (the editor's Answer), or text
// that is no Markdown (the editor's Question).
enum class TextShape
{
    Faq,
    Answer,
    Plain,
};

// Which lines of Markdown are code, as CommonMark reads them: a fenced block (``` or ~~~, its
// fences and their info string among it) up to its closing fence or the answer's end, and an
// indented block (four columns of blanks, a tab reaching four) that does not continue a
// paragraph. Inside a list item the columns count from the item's text. Only ASCII matters,
// so lines may be bytes in UTF-8 or Windows-1252, or UTF-16 units. Fed the lines in order.
class MarkdownCode
{
public:
    // Takes the next line; whether it is code or a fence.
    bool take(std::string_view line);
    bool take(std::u16string_view line);

private:
    template <class Char>
    bool takeLine(std::basic_string_view<Char> line);
    template <class Char>
    bool startsFence(std::basic_string_view<Char> line, std::size_t at);
    template <class Char>
    bool closesFence(std::basic_string_view<Char> line, std::size_t at) const;

    // The fence's character while inside a fenced block, else 0.
    char m_fence = 0;
    std::size_t m_fenceLength = 0;
    bool m_inIndented = false;
    // The line before holds a paragraph's text, which an indented line continues.
    bool m_inParagraph = false;
    // Where the text of the list item the lines belong to starts; 0 outside a list.
    std::size_t m_itemColumn = 0;
    bool m_blankBefore = false;
};

// The code lines of a text area's lines, fed in order from line 0 (or from a block separator,
// which in the FAQ text ends any code).
class CodeLines
{
public:
    explicit CodeLines(TextShape shape) : m_shape(shape), m_inAnswer(shape == TextShape::Answer) {}

    // Takes the next line; whether its words are code, never checked.
    bool take(std::string_view line);
    bool take(std::u16string_view line);

private:
    template <class Char>
    bool takeLine(std::basic_string_view<Char> line);

    TextShape m_shape;
    bool m_inAnswer;
    // In the FAQ text, the line after a separator starts the question; its "---" the answer.
    bool m_inQuestion = false;
    MarkdownCode m_code;
};
