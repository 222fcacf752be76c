// SPDX-License-Identifier: GPL-3.0-or-later
#include "outline.h"

#include "document/asciitext.h"
#include "document/codepage.h"
#include "document/faqformat.h"
#include "storage/faqfile.h"
#include "document/questionindex.h"

#include <algorithm>
#include <span>

FaqOutline::FaqOutline(std::string bytes)
{
    // The text ends at the first NUL; the bytes after it are dropped.
    bytes.resize(beforeFirstNul(bytes).size());
    m_wasUtf8 = readsAsUtf8(bytes);
    if (m_wasUtf8) {
        m_text = std::move(bytes);
    } else {
        m_text = windows1252ToUtf8(bytes);
        // Swapping with an empty string frees the Windows-1252 buffer now instead of at the end of
        // the constructor.
        std::string().swap(bytes);
    }

    // Hard lines, less the empty one after a final line break: the editor's line count.
    const std::string_view text = m_text;
    // One more than the count of line feeds covers a last line without a line break.
    m_lines.reserve(std::size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    // Every view points into m_text, which is not changed after this. The class can be neither
    // copied nor moved, so the views stay valid for its life.
    forEachLine(text, [this](std::string_view line) { m_lines.push_back(line); });

    std::vector<std::size_t> separators;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (isBlockSeparator(m_lines[i]))
            separators.push_back(i);
    }
    // With no separator, every line after the title is introduction.
    m_introductionEnd = separators.empty() ? m_lines.size() : separators.front();
    for (std::size_t k = 0; k < separators.size(); ++k) {
        const std::size_t end = k + 1 < separators.size() ? separators[k + 1] : m_lines.size();
        Block block;
        // A question starts on the line after its separator and runs to the first answer divider
        // or the block's end.
        block.questionFirst = separators[k] + 1;
        block.questionEnd = block.questionFirst;
        while (block.questionEnd < end && !isAnswerDivider(m_lines[block.questionEnd]))
            ++block.questionEnd;
        // Without a divider, questionEnd equals end, so answerFirst is end and the answer is
        // empty.
        block.answerFirst = std::min(block.questionEnd + 1, end);
        block.answerEnd = end;
        block.section = isSectionHeading(std::span(m_lines).subspan(block.questionFirst, end - block.questionFirst));
        m_hasSections = m_hasSections || block.section;
        m_blocks.push_back(block);
    }
}

std::string_view FaqOutline::sectionName(const Block &block) const
{
    std::size_t i = block.questionFirst;
    // Skips leading empty lines but stops at the last question line, so the line read is still
    // inside the question.
    while (i + 1 < block.questionEnd && m_lines[i].empty())
        ++i;
    return ::sectionName(m_lines[i]);
}

std::string_view FaqOutline::titleLine() const
{
    if (m_lines.empty() || isBlockSeparator(m_lines.front()))
        return {};
    return m_lines.front();
}

std::string FaqOutline::linesText(std::size_t first, std::size_t end) const
{
    std::string text;
    for (std::size_t i = first; i < end; ++i) {
        // Every line gets a line feed, the last one too.
        text += m_lines[i];
        text += '\n';
    }
    return text;
}

std::string FaqOutline::questionText(const Block &block) const
{
    std::string text;
    for (std::size_t i = block.questionFirst; i < block.questionEnd; ++i) {
        // A single blank joins the lines, so a question written over several lines reads as one.
        if (i > block.questionFirst)
            text += ' ';
        text += m_lines[i];
    }
    return text;
}

// Whether text shows nothing: blanks, controls, and the characters that take no room (format
// characters, variation selectors, fillers).
bool showsNothing(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        // ASCII bytes are taken as they are; only bytes of 0x80 and above are decoded. Empty text
        // shows nothing.
        char32_t c = p[i];
        std::size_t length = 1;
        if (c >= 0x80)
            length = std::max<std::size_t>(utf8SequenceAt(p + i, text.size() - i, c), 1);
        i += length;
        const bool invisible = c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x34F
            || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5
            || (c >= 0x180B && c <= 0x180F) || (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F)
            || (c >= 0x205F && c <= 0x206F) || c == 0x3000 || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F)
            || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) || (c >= 0xE0000 && c <= 0xE0FFF);
        if (!invisible)
            return false;
    }
    return true;
}

std::size_t listItemTextColumn(std::string_view line)
{
    std::size_t i = 0;
    // A bullet is one of "-", "*" or "+"; a number is one to nine digits followed by "." or ")".
    if (!line.empty() && (line.front() == '-' || line.front() == '*' || line.front() == '+')) {
        i = 1;
    } else {
        while (i < line.size() && i < 9 && line[i] >= '0' && line[i] <= '9')
            ++i;
        if (i == 0 || i >= line.size() || (line[i] != '.' && line[i] != ')'))
            return 0;
        ++i;
    }
    const std::size_t text = line.find_first_not_of(' ', i);
    // At least one blank must follow the marker and text must follow the blanks: "1.  Follow"
    // gives 4, while "1.Follow" and "- " give 0.
    return text == i || text == std::string_view::npos ? 0 : text;
}

bool startsWithNumber(std::string_view question)
{
    // "Q3:" skips the Q and finds 3, and "(4)" finds 4; "Question" fails because 'u' follows the
    // Q.
    std::size_t i = question.find_first_not_of(" \t");
    if (i != std::string_view::npos && (question[i] == 'Q' || question[i] == 'q' || question[i] == '('))
        ++i;
    return i < question.size() && question[i] >= '0' && question[i] <= '9';
}

namespace {

// Whether the line from column on loses its meaning when its blanks are collapsed and it is
// filled into a paragraph: code, a command, a table, a drawing.
bool isPreformattedFrom(std::string_view line, std::size_t column)
{
    // A column past the end leaves an empty line, which is not preformatted.
    line.remove_prefix(std::min(column, line.size()));
    if (line.empty())
        return false;
    if (line.front() == ' ' || line.front() == '\t' || line.front() == '|')
        return true;
    // A table rule such as "+---" or "+===".
    if (line.size() > 1 && line.front() == '+' && (line[1] == '-' || line[1] == '='))
        return true;
    // A tab anywhere, or three blanks in a row, marks laid-out text.
    if (line.find('\t') != std::string_view::npos || line.find("   ") != std::string_view::npos)
        return true;
    // Box drawing, U+2500 to U+257F.
    for (std::size_t i = line.find('\xE2'); i != std::string_view::npos && i + 1 < line.size();
         i = line.find('\xE2', i + 1)) {
        if (line[i + 1] == '\x94' || line[i + 1] == '\x95')
            return true;
    }
    return false;
}

bool isPreformatted(std::string_view line)
{
    return isPreformattedFrom(line, 0);
}

// A line of a paragraph's own: a list item whatever blanks follow its marker, or a line that
// continues the item above it at its hanging indent ("1.  Follow the" over "    steps").
bool continuesParagraph(std::string_view line, std::size_t hangingIndent)
{
    // A list item is judged from its text column, so the blanks after its marker do not make it
    // preformatted.
    if (const std::size_t column = listItemTextColumn(line); column != 0)
        return !isPreformattedFrom(line, column);
    // A line not at the hanging indent is judged from column 0, where a leading blank makes it
    // preformatted. At the indent, "    steps" under "1.  Follow" is judged from column 4 and
    // continues the item.
    if (hangingIndent == 0 || line.find_first_not_of(' ') != hangingIndent)
        return !isPreformatted(line);
    return !isPreformattedFrom(line, hangingIndent);
}

} // namespace

std::vector<AnchorQuestion> FaqOutline::anchorQuestions(ShownText shown) const
{
    std::vector<AnchorQuestion> questions;
    questions.reserve(m_blocks.size());
    std::string section;
    for (const Block &block : m_blocks) {
        AnchorQuestion q;
        // A section block uses its heading's name, and shown is not applied to it.
        std::string text = block.section ? std::string(sectionName(block)) : questionText(block);
        if (shown && !block.section)
            text = shown(text);
        q.words = questionWords(text);
        q.title = questionTitle(text);
        q.isSection = block.section;
        // Each question takes the words of the latest heading above it; questions before any
        // heading get an empty section.
        if (block.section)
            section = q.words;
        else
            q.section = section;
        q.answerHash = EmptyAnswerHash;
        for (std::size_t i = block.answerFirst; i < block.answerEnd; ++i) {
            // The hash is chained from EmptyAnswerHash, adding each line and then "\n", so line
            // breaks count and the result depends on line order.
            q.answerHash = answerHash("\n", answerHash(m_lines[i], q.answerHash));
            q.answerPrint = textPrint(m_lines[i], q.answerPrint);
        }
        if (block.answerFirst < block.answerEnd) {
            const std::string_view last = m_lines[block.answerEnd - 1];
            const char *first = m_lines[block.answerFirst].data();
            // One view runs from the start of the first answer line to the end of the last. Since
            // the lines lie together in m_text, it includes the line breaks between them.
            q.answer = std::string_view(first, std::size_t(last.data() + last.size() - first));
        }
        // hasAnswer is false when every answer line is blank or a form feed, even if answer is not
        // empty.
        q.hasAnswer = std::any_of(m_lines.begin() + std::ptrdiff_t(block.answerFirst),
                                  m_lines.begin() + std::ptrdiff_t(block.answerEnd),
                                  [](std::string_view line) { return !isBlankOrFormFeedLine(line); });
        questions.push_back(std::move(q));
    }
    return questions;
}

std::vector<AnswerPiece> answerPieces(const std::vector<std::string_view> &lines, std::size_t first,
                                      std::size_t end)
{
    std::vector<AnswerPiece> pieces;
    std::size_t i = first;
    while (i < end) {
        if (isBlankOrFormFeedLine(lines[i])) {
            ++i;
            continue;
        }
        // A piece starts as this one line and grows below.
        AnswerPiece piece{AnswerPiece::Kind::Paragraph, i, i + 1};
        if (!continuesParagraph(lines[i], 0)) {
            piece.kind = AnswerPiece::Kind::Preformatted;
            // Blank lines stay inside when another such line follows them.
            for (std::size_t j = i + 1; j < end; ++j) {
                if (!continuesParagraph(lines[j], 0))
                    piece.end = j + 1;
                else if (!isBlankOrFormFeedLine(lines[j]))
                    break;
            }
        } else {
            // The hanging indent comes from the first line, and each later list item resets it to
            // its own text column.
            std::size_t hangingIndent = listItemTextColumn(lines[i]);
            while (piece.end < end && !isBlankOrFormFeedLine(lines[piece.end])
                   && continuesParagraph(lines[piece.end], hangingIndent)) {
                if (const std::size_t column = listItemTextColumn(lines[piece.end]); column != 0)
                    hangingIndent = column;
                ++piece.end;
            }
        }
        pieces.push_back(piece);
        // The next piece starts where this one ends.
        i = piece.end;
    }
    return pieces;
}
