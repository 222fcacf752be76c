// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagewriter.h"

#include "changes.h"

#include "htmltext.h"
#include "markdowntext.h"
#include "pagewords.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// MarkdownPage writes one FAQ into the Output's buffer as a Markdown page. write emits the title,
// the introduction, an optional change list, the contents and then the questions, in that order,
// flushing when the buffer fills and once at the end.
class MarkdownPage
{
public:
    MarkdownPage(const FaqOutline &faq, const Anchors &anchors, const ExportOptions &options, Output &out)
        : m_faq(faq), m_lines(faq.lines()), m_anchors(anchors), m_options(options), m_words(pageWords(options.language)),
          m_out(out)
    {
    }

    void write();

private:
    void pieces(std::size_t first, std::size_t end, int headingLevel);
    void anchor(std::string_view id);
    void contents();
    void questionText(const FaqOutline::Block &block);
    void questions();

    const FaqOutline &m_faq;
    const std::vector<std::string_view> &m_lines;
    const Anchors &m_anchors;
    const ExportOptions &m_options;
    const PageWords &m_words;
    Output &m_out;
};

// An empty HTML anchor, its id escaped as an attribute value, which the contents links "](#id)"
// and any aliases point at.
void MarkdownPage::anchor(std::string_view id)
{
    std::string &out = m_out.buffer();
    out += "<a id=\"";
    appendHtmlEscaped(out, id);
    out += "\"></a>";
}

void MarkdownPage::pieces(std::size_t first, std::size_t end, int headingLevel)
{
    std::string &out = m_out.buffer();
    // With Markdown markup the author's lines pass through as CommonMark. Otherwise each piece
    // from answerPieces is either escaped line by line as a paragraph or fenced as code.
    if (m_options.markup == Markup::Markdown) {
        // The author's CommonMark, as written but for headings, which stay below the one
        // they stand under.
        if (first < end)
            out += commonMarkHeadingsBelow(m_faq.linesText(first, end), headingLevel) + '\n';
        return;
    }
    for (const AnswerPiece &piece : answerPieces(m_lines, first, end)) {
        if (piece.kind == AnswerPiece::Kind::Paragraph) {
            for (std::size_t i = piece.first; i < piece.end; ++i) {
                appendMarkdownText(out, m_lines[i], MarkdownPlace::Paragraph);
                // Each list item on a line of its own, as on the page.
                const bool itemNext = i + 1 < piece.end && listItemTextColumn(m_lines[i + 1]) != 0;
                out += itemNext ? "\\\n" : "\n";
            }
        } else {
            // A fence longer than any run of backticks inside keeps the lines as they are.
            std::size_t longest = 0;
            for (std::size_t i = piece.first; i < piece.end; ++i) {
                std::size_t run = 0;
                for (const char c : m_lines[i]) {
                    run = c == '`' ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
            }
            // For example, lines holding "```" and "`" give longest 3, so the fence is four
            // backticks. Lines without backticks still get the minimum of three.
            const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
            out += fence;
            out += '\n';
            for (std::size_t i = piece.first; i < piece.end; ++i) {
                out += m_lines[i];
                out += '\n';
            }
            out += fence;
            out += '\n';
        }
        out += '\n';
        m_out.flushIfFull();
    }
}

void MarkdownPage::contents()
{
    std::string &out = m_out.buffer();
    // When the questions carry their own numbers, the items use "-" so that no second number is
    // added. Otherwise top-level items count with number, and those under a section count with
    // inPart.
    const bool ownNumbers = questionsCarryNumbers(m_faq);
    // A section's questions in a list of their own, indented under its item.
    std::size_t number = 0;
    std::size_t inPart = 0;
    std::string indent;
    for (std::size_t k = 0; k < m_faq.blocks().size(); ++k) {
        const bool section = m_faq.blocks()[k].section;
        if (section)
            indent.clear();
        // Items before the first section have no indent, so they take the top-level count.
        const std::string marker = ownNumbers ? "-" : std::to_string(indent.empty() ? ++number : ++inPart) + ".";
        out += indent;
        out += marker;
        out += " [";
        appendMarkdownText(out, contentsText(m_faq, k, m_options), MarkdownPlace::Paragraph);
        out += "](#";
        out += m_anchors.primary[k];
        out += ")\n";
        if (section) {
            // The indent is the marker's width plus one, so that nested items line up under the
            // item's text. For example, the marker "12." gives four blanks.
            indent.assign(marker.size() + 1, ' ');
            inPart = 0;
        }
        m_out.flushIfFull();
    }
}

void MarkdownPage::questionText(const FaqOutline::Block &block)
{
    std::string &out = m_out.buffer();
    if (m_options.markup == Markup::Markdown) {
        out += m_faq.questionText(block);
        return;
    }
    for (std::size_t i = block.questionFirst; i < block.questionEnd; ++i) {
        if (i > block.questionFirst)
            out += "<br>";
        appendMarkdownText(out, m_lines[i], MarkdownPlace::Heading);
    }
}

void MarkdownPage::questions()
{
    std::string &out = m_out.buffer();
    // inPart turns true at the first section and stays true. Later questions then take "###" under
    // the section's "##", and their answers' headings go below level 3.
    bool inPart = false;
    for (std::size_t k = 0; k < m_faq.blocks().size(); ++k) {
        const FaqOutline::Block &block = m_faq.blocks()[k];
        // The anchors on a line of their own, so that the heading's text is the question's
        // alone wherever headings are listed.
        out += '\n';
        anchor(m_anchors.primary[k]);
        for (const std::string &alias : m_anchors.aliases[k])
            anchor(alias);
        if (block.section) {
            out += "\n## ";
            appendMarkdownText(out, m_faq.sectionName(block), MarkdownPlace::Heading);
            out += "\n";
            inPart = true;
            continue;
        }
        out += inPart ? "\n### " : "\n## ";
        questionText(block);
        out += "\n\n";
        // Dates come from the manifest by block index, so a block beyond the manifest's end shows
        // none.
        if (m_options.dates == ChangeDates::Shown && k < m_anchors.manifest.size())
            appendLastChangedMarkdown(out, m_anchors.manifest[k].lastChanged, m_words);
        pieces(block.answerFirst, block.answerEnd, inPart ? 3 : 2);
        m_out.flushIfFull();
    }
}

void MarkdownPage::write()
{
    std::string &out = m_out.buffer();
    out += "# ";
    appendMarkdownText(out, pageTitle(m_faq, m_options), MarkdownPlace::Heading);
    out += "\n\n";
    pieces(std::min<std::size_t>(1, m_faq.introductionEnd()), m_faq.introductionEnd(), 1);
    if (m_options.changes == ChangeList::Shown)
        appendWhatsNewMarkdown(out, latestChanges(m_anchors.manifest), m_words);
    // Ids of removed questions become anchors next to the contents anchor, so links to them still
    // find a target on the page.
    if (!m_anchors.removed.empty()) {
        anchor(ContentsId);
        for (const std::string &id : m_anchors.removed)
            anchor(id);
        out += "\n\n";
    }
    contents();
    questions();
    m_out.flush();
}

} // namespace

// Builds a MarkdownPage over the caller's objects and writes the whole page in one call.
void writeMarkdown(const FaqOutline &faq, const Anchors &anchors, const ExportOptions &options, Output &out)
{
    MarkdownPage(faq, anchors, options, out).write();
}
