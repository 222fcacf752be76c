// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagewriter.h"

#include "document/asciitext.h"
#include "changes.h"

#include "commonmark.h"
#include "htmltext.h"
#include "formats/shared/jsonstring.h"
#include "pageassets.h"
#include "pagewords.h"
#include "richhtml.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Footnotes are numbered in each answer from 1: their ids take the answer's anchor before.
std::string footnotePrefix(std::string_view anchor)
{
    return std::string(anchor) + "-";
}

// A question's days from the manifest, as the FAQPage data names them.
void appendDates(std::string &out, const AnchorRecord &record)
{
    for (const auto &[name, day] : {std::pair{",\"dateCreated\":", &record.firstPublished},
                                    std::pair{",\"dateModified\":", &record.lastChanged}}) {
        if (!day->empty()) {
            out += name;
            appendJsonString(out, *day);
        }
    }
}

class HtmlPage
{
public:
    HtmlPage(const FaqOutline &faq, const Anchors &anchors, const ExportOptions &options, Output &out)
        : m_faq(faq), m_lines(faq.lines()), m_anchors(anchors), m_options(options), m_words(pageWords(options.language)),
          m_out(out)
    {
    }

    void write();

private:
    void pieces(std::size_t first, std::size_t end, int headingLevel, std::string_view idPrefix);
    MarkdownHtml markdownHtml(std::string_view idPrefix) const;
    void questionText(std::size_t k);
    std::string answerHtml(std::size_t k, int headingLevel) const;
    void answer(std::size_t k, int headingLevel);
    void headingStart(std::size_t k, char level);
    void permalink(std::size_t k, std::string_view text);
    void hiddenPermalink(std::size_t k, std::string_view text);
    void backLink();
    void question(std::size_t k, char level);
    void part(std::size_t k);
    void questions();
    void structuredData();
    void removedAnchors();
    void contentsLink(std::size_t k);
    void contentsPart(std::size_t part, std::string_view list);
    void contents();

    const FaqOutline &m_faq;
    const std::vector<std::string_view> &m_lines;
    const Anchors &m_anchors;
    const ExportOptions &m_options;
    const PageWords &m_words;
    Output &m_out;
    // Answers in CommonMark already rendered for the FAQPage data, kept for the page.
    std::vector<std::string> m_rendered;
};

MarkdownHtml HtmlPage::markdownHtml(std::string_view idPrefix) const
{
    return {.raw = m_options.rawHtml, .highlight = m_options.highlight, .idPrefix = idPrefix,
            .taskName = m_words.task, .footnoteBack = m_words.footnoteBack};
}

// Lines first to end of an answer, or of the introduction, under a heading of headingLevel;
// idPrefix tells its footnotes from every other text's.
void HtmlPage::pieces(std::size_t first, std::size_t end, int headingLevel, std::string_view idPrefix)
{
    std::string &out = m_out.buffer();
    if (m_options.markup == Markup::Markdown) {
        appendCommonMarkHtml(out, m_faq.linesText(first, end), headingLevel, markdownHtml(idPrefix));
        m_out.flushIfFull();
        return;
    }
    for (const AnswerPiece &piece : answerPieces(m_lines, first, end)) {
        const bool pre = piece.kind == AnswerPiece::Kind::Preformatted;
        // A line wider than a phone scrolls; tabindex lets the keyboard scroll it too.
        out += pre ? "<pre tabindex=\"0\">" : "<p>";
        for (std::size_t i = piece.first; i < piece.end; ++i) {
            if (i > piece.first)
                out += !pre && listItemTextColumn(m_lines[i]) != 0 ? "<br>\n" : "\n";
            // Addresses on the lines of a command or a table would be links a finger's width
            // apart, too close to tap the right one.
            appendHtmlText(out, m_lines[i], pre ? Links::Plain : Links::Made);
        }
        out += pre ? "</pre>\n" : "</p>\n";
        m_out.flushIfFull();
    }
}

// Opens block k's heading: its anchor, and the older anchors that still lead to it.
void HtmlPage::headingStart(std::size_t k, char level)
{
    std::string &out = m_out.buffer();
    out += "<h";
    out += level;
    out += " id=\"";
    appendHtmlEscaped(out, m_anchors.primary[k]);
    out += "\">";
    for (const std::string &alias : m_anchors.aliases[k]) {
        out += "<span id=\"";
        appendHtmlEscaped(out, alias);
        out += "\"></span>";
    }
}

void HtmlPage::permalink(std::size_t k, std::string_view text)
{
    std::string &out = m_out.buffer();
    out += " <a class=\"permalink\" href=\"#";
    appendHtmlEscaped(out, m_anchors.primary[k]);
    out += "\">";
    out += text;
    out += "</a>";
}

// A permalink that shows as "#" and reads as its text.
void HtmlPage::hiddenPermalink(std::size_t k, std::string_view text)
{
    permalink(k, "<span aria-hidden=\"true\">#</span><span class=\"hidden\">" + std::string(text) + "</span>");
}

void HtmlPage::backLink()
{
    std::string &out = m_out.buffer();
    out += "<p class=\"back\"><a href=\"#contents\">";
    out += m_words.backToContents;
    out += "</a></p>\n";
}

void HtmlPage::questionText(std::size_t k)
{
    const FaqOutline::Block &block = m_faq.blocks()[k];
    const std::string text = m_faq.questionText(block);
    std::string &out = m_out.buffer();
    if (showsNothing(text)) {
        appendHtmlEscaped(out, contentsText(m_faq, k, m_options));
    } else if (m_options.markup == Markup::Markdown
               && appendCommonMarkPhrasing(out, m_faq.linesText(block.questionFirst, block.questionEnd),
                                           m_options.rawHtml)) {
        return;
    } else {
        for (std::size_t i = block.questionFirst; i < block.questionEnd; ++i) {
            if (i > block.questionFirst)
                out += "<br>";
            appendHtmlText(out, m_lines[i]);
        }
    }
}

void HtmlPage::question(std::size_t k, char level)
{
    const bool collapsed = m_options.answers == AnswerDisplay::Collapsed;
    std::string &out = m_out.buffer();
    out += collapsed ? "<section>\n<details>\n<summary>" : "<section>\n";
    headingStart(k, level);
    questionText(k);
    const std::string closing = std::string("</h") + level + ">";
    if (collapsed) {
        out += closing + "</summary>\n";
        answer(k, level - '0');
        out += "<p>";
        permalink(k, m_words.linkToQuestion);
        out += "</p>\n";
        backLink();
        out += "</details>\n</section>\n";
    } else {
        hiddenPermalink(k, m_words.linkToQuestion);
        out += closing + "\n";
        answer(k, level - '0');
        backLink();
        out += "</section>\n";
    }
    m_out.flushIfFull();
}

// Opens a section of the document; the questions up to the next one are its own.
void HtmlPage::part(std::size_t k)
{
    std::string &out = m_out.buffer();
    out += "<section class=\"part\">\n";
    headingStart(k, '2');
    appendHtmlText(out, contentsText(m_faq, k, m_options));
    hiddenPermalink(k, m_words.linkToSection);
    out += "</h2>\n";
}

// The questions in one element: the filter box tells them from the sections around them and
// from "What's new".
void HtmlPage::questions()
{
    m_out.buffer() += "<div class=\"questions\">\n";
    bool inPart = false;
    for (std::size_t k = 0; k < m_faq.blocks().size(); ++k) {
        if (m_faq.blocks()[k].section) {
            if (inPart)
                m_out.buffer() += "</section>\n";
            part(k);
            inPart = true;
        } else {
            question(k, inPart ? '3' : '2');
        }
    }
    if (inPart)
        m_out.buffer() += "</section>\n";
    m_out.buffer() += "</div>\n";
}

// Readers of FAQPage data take the answer's text as HTML.
std::string HtmlPage::answerHtml(std::size_t k, int headingLevel) const
{
    const FaqOutline::Block &block = m_faq.blocks()[k];
    std::string answer;
    if (m_options.markup == Markup::Markdown) {
        const std::string prefix = footnotePrefix(m_anchors.primary[k]);
        appendCommonMarkHtml(answer, m_faq.linesText(block.answerFirst, block.answerEnd), headingLevel,
                             markdownHtml(prefix));
        return answer;
    }
    for (const AnswerPiece &piece : answerPieces(m_lines, block.answerFirst, block.answerEnd)) {
        answer += "<p>";
        for (std::size_t i = piece.first; i < piece.end; ++i) {
            if (i > piece.first)
                answer += piece.kind == AnswerPiece::Kind::Paragraph ? "\n" : "<br>";
            appendHtmlEscaped(answer, m_lines[i]);
        }
        answer += "</p>";
    }
    return answer;
}

void HtmlPage::answer(std::size_t k, int headingLevel)
{
    const FaqOutline::Block &block = m_faq.blocks()[k];
    if (m_options.dates == ChangeDates::Shown && k < m_anchors.manifest.size())
        appendLastChangedHtml(m_out.buffer(), m_anchors.manifest[k].lastChanged, m_words);
    if (k < m_rendered.size() && !m_rendered[k].empty()) {
        m_out.buffer() += m_rendered[k];
        std::string().swap(m_rendered[k]);
        m_out.flushIfFull();
    } else {
        pieces(block.answerFirst, block.answerEnd, headingLevel, footnotePrefix(m_anchors.primary[k]));
    }
}

void HtmlPage::structuredData()
{
    std::string &out = m_out.buffer();
    out += "<script type=\"application/ld+json\">\n{\"@context\":\"https://schema.org\",\"@type\":\"FAQPage\","
           "\"name\":";
    appendJsonString(out, pageTitle(m_faq, m_options));
    out += ",\"mainEntity\":[";
    bool first = true;
    // The address of a question: the page's, less any fragment, and its anchor.
    const std::string_view page = std::string_view(m_options.baseUrl).substr(0, m_options.baseUrl.find('#'));
    const bool keep = m_options.markup == Markup::Markdown;
    if (keep)
        m_rendered.resize(m_faq.blocks().size());
    int level = 2;
    for (std::size_t k = 0; k < m_faq.blocks().size(); ++k) {
        const FaqOutline::Block &block = m_faq.blocks()[k];
        level = block.section ? 3 : level;
        const std::string question = m_faq.questionText(block);
        const std::vector<AnswerPiece> pieces = answerPieces(m_lines, block.answerFirst, block.answerEnd);
        // A question without its answer is no question and answer.
        if (isBlankOrFormFeedLine(question) || pieces.empty())
            continue;
        out += first ? "\n" : ",\n";
        first = false;
        out += "{\"@type\":\"Question\",\"name\":";
        appendJsonString(out, m_options.markup == Markup::Markdown ? commonMarkPlainText(question) : question);
        if (!page.empty()) {
            out += ",\"url\":";
            appendJsonString(out, std::string(page) + "#" + m_anchors.primary[k]);
        }
        if (m_options.dates == ChangeDates::Shown && k < m_anchors.manifest.size())
            appendDates(out, m_anchors.manifest[k]);
        out += ",\"acceptedAnswer\":{\"@type\":\"Answer\",\"text\":";
        std::string html = answerHtml(k, level);
        appendJsonString(out, keep ? richResultHtml(html) : html);
        if (keep)
            m_rendered[k] = std::move(html);
        out += "}}";
        m_out.flushIfFull();
    }
    out += "]}\n</script>\n";
}

// Anchors of questions that are gone lead to the contents.
void HtmlPage::removedAnchors()
{
    std::string &out = m_out.buffer();
    for (const std::string &id : m_anchors.removed) {
        out += "<span id=\"";
        appendHtmlEscaped(out, id);
        out += "\"></span>";
    }
}

void HtmlPage::contentsLink(std::size_t k)
{
    std::string &out = m_out.buffer();
    out += "<a href=\"#";
    appendHtmlEscaped(out, m_anchors.primary[k]);
    out += "\">";
    appendHtmlEscaped(out, contentsText(m_faq, k, m_options));
    out += "</a>";
}

// A section's entry: its link, then its questions in a list of their own that folds under a
// toggle beside the link; a link cannot be the toggle itself, which would nest one control in
// another.
void HtmlPage::contentsPart(std::size_t part, std::string_view list)
{
    std::string &out = m_out.buffer();
    out += "<details open><summary><span class=\"hidden\">";
    out += m_words.sectionQuestions;
    appendHtmlEscaped(out, contentsText(m_faq, part, m_options));
    out += "</span></summary>\n";
    out += list;
}

void HtmlPage::contents()
{
    std::string &out = m_out.buffer();
    // On a phone the contents fold under their heading until asked for; the style sheet shows
    // them on wider screens and in print.
    out += "<nav aria-labelledby=\"";
    out += ContentsId;
    out += "\">\n<details class=\"toc\">\n<summary><h2 id=\"";
    out += ContentsId;
    out += "\">";
    removedAnchors();
    out += m_words.contents;
    out += "</h2></summary>\n";
    // Questions that carry their own numbers would be numbered twice.
    const std::string_view list = questionsCarryNumbers(m_faq) ? "<ol class=\"plain\">\n" : "<ol>\n";
    if (!m_faq.blocks().empty())
        out += list;
    // A section's questions in a list of their own, inside its item.
    std::size_t part = 0;
    bool inPart = false;
    bool partList = false;
    const auto closePart = [&] {
        out += partList ? "</ol>\n</details></li>\n" : inPart ? "</li>\n" : "";
        partList = false;
    };
    for (std::size_t k = 0; k < m_faq.blocks().size(); ++k) {
        if (m_faq.blocks()[k].section) {
            closePart();
            out += "<li class=\"group\">";
            contentsLink(k);
            out += '\n';
            part = k;
            inPart = true;
            continue;
        }
        if (inPart && !partList) {
            contentsPart(part, list);
            partList = true;
        }
        out += "<li>";
        contentsLink(k);
        out += "</li>\n";
        m_out.flushIfFull();
    }
    closePart();
    if (!m_faq.blocks().empty())
        out += "</ol>\n";
    out += "</details>\n</nav>\n";
}

void HtmlPage::write()
{
    const std::string title = pageTitle(m_faq, m_options);
    std::string &out = m_out.buffer();
    out += "<!DOCTYPE html>\n<html lang=\"";
    appendHtmlEscaped(out, m_options.language);
    out += "\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<meta name=\"generator\" content=\"nobrex-export\">\n<title>";
    appendHtmlEscaped(out, title);
    out += "</title>\n";
    appendPageHead(out, m_faq, m_options, title);
    if (m_options.structuredData == StructuredData::FaqPage)
        structuredData();
    // Folded questions are their own contents: no contents to set beside them.
    out += m_options.answers == AnswerDisplay::Collapsed ? "</head>\n<body>\n<main>\n<h1>"
                                                         : "</head>\n<body>\n<main class=\"beside\">\n<h1>";
    appendHtmlEscaped(out, title);
    out += "</h1>\n";
    // No question takes the contents' id, so no answer's footnotes take the introduction's.
    pieces(std::min<std::size_t>(1, m_faq.introductionEnd()), m_faq.introductionEnd(), 1, footnotePrefix(ContentsId));
    if (m_options.changes == ChangeList::Shown)
        appendWhatsNewHtml(out, latestChanges(m_anchors.manifest), m_words);
    if (m_options.filter == FilterBox::Shown)
        appendFilterBox(out, m_words);
    if (m_options.answers == AnswerDisplay::Collapsed) {
        // The folded questions are the contents: a list of them above would list each twice.
        out += "<h2 id=\"";
        out += ContentsId;
        out += "\">";
        removedAnchors();
        out += m_words.questions;
        out += "</h2>\n";
        questions();
    } else {
        // The contents and the questions side by side on a wide screen.
        out += "<div class=\"faq\">\n";
        contents();
        questions();
        out += "</div>\n";
    }
    out += "</main>\n";
    const std::string filter = m_options.filter == FilterBox::Shown ? filterScript(m_words) : std::string();
    for (const auto &[wanted, script] : {std::pair(m_options.answers == AnswerDisplay::Collapsed, CollapsedScript),
                                         std::pair(!filter.empty(), std::string_view(filter))}) {
        if (wanted) {
            out += "<script>";
            out += script;
            out += "</script>\n";
        }
    }
    out += "</body>\n</html>\n";
    m_out.flush();
}

} // namespace

void writeHtmlPage(const FaqOutline &faq, const Anchors &anchors, const ExportOptions &options, Output &out)
{
    HtmlPage(faq, anchors, options, out).write();
}
