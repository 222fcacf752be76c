// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "anchors.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A FAQ text read for publishing, as the editor reads it: the same encoding choice, the same
// lines, the same blocks. Everything is held as views into one UTF-8 text.
class FaqOutline
{
public:
    // A block: its question lines, then its answer lines after the first "---" (none when
    // it has no "---"), as line indices [first, end).
    struct Block
    {
        std::size_t questionFirst = 0;
        std::size_t questionEnd = 0;
        std::size_t answerFirst = 0;
        std::size_t answerEnd = 0;
        // A section heading: a block of one line "# Name", empty lines and its "---" aside.
        bool section = false;
    };

    // bytes: a file as readFaqFile() gives it. The text ends at its first NUL, as a load's
    // does, and reads as UTF-8 or as Windows-1252.
    explicit FaqOutline(std::string bytes);

    FaqOutline(const FaqOutline &) = delete;
    FaqOutline &operator=(const FaqOutline &) = delete;

    bool wasUtf8() const { return m_wasUtf8; }
    const std::vector<std::string_view> &lines() const { return m_lines; }
    // Line 0, unless it opens the first block; then "".
    std::string_view titleLine() const;
    // The lines between the title line and the first block, which the editor lists nowhere.
    std::size_t introductionEnd() const { return m_introductionEnd; }
    const std::vector<Block> &blocks() const { return m_blocks; }

    // Lines [first, end) joined by line feeds.
    std::string linesText(std::size_t first, std::size_t end) const;
    // The question's lines joined by blanks.
    std::string questionText(const Block &block) const;
    // A section heading's name: its line after the "#" and the blanks around it.
    std::string_view sectionName(const Block &block) const;
    bool hasSections() const { return m_hasSections; }

    // A question's text as a reader sees it, where its markup is read (Markdown, say).
    using ShownText = std::string (*)(std::string_view);
    // What the anchors are made from, one per block: the words a reader sees, the question's
    // lines as they are unless shown says otherwise.
    std::vector<AnchorQuestion> anchorQuestions(ShownText shown = nullptr) const;

private:
    std::string m_text;
    bool m_wasUtf8 = true;
    std::vector<std::string_view> m_lines;
    std::size_t m_introductionEnd = 0;
    std::vector<Block> m_blocks;
    bool m_hasSections = false;
};

// The pieces of an answer: paragraphs, where blank lines separate them, and runs of lines
// kept as they are (indented, holding a tab, a run of blanks, a box drawing or a table rule),
// with the blank lines between such lines. A list item's lines at its hanging indent belong
// to its paragraph.
struct AnswerPiece
{
    enum class Kind { Paragraph, Preformatted };
    Kind kind = Kind::Paragraph;
    std::size_t first = 0;
    std::size_t end = 0;

    friend bool operator==(const AnswerPiece &, const AnswerPiece &) = default;
};

std::vector<AnswerPiece> answerPieces(const std::vector<std::string_view> &lines, std::size_t first,
                                      std::size_t end);

// Where the text of a list item starts ("1.  Follow", "12) Run", "- See"): after its marker
// and the blanks after it; 0 when the line opens no item.
std::size_t listItemTextColumn(std::string_view line);
// Whether a question carries a number of its own ("3.", "Q3:", "(4)", "2.2.1").
bool startsWithNumber(std::string_view question);
// Whether text shows nothing: blanks, controls, and the characters that take no room.
bool showsNothing(std::string_view text);
