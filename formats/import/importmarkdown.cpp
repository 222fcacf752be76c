// SPDX-License-Identifier: GPL-3.0-or-later
#include "importmarkdown.h"

#include "markdownheadings.h"
#include "markdownparts.h"
#include "importtext.h"
#include "markdownpieces.h"
#include "importanchors.h"
#include "questiontext.h"
#include "document/asciitext.h"

#include "formats/shared/cmarktree.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Walks the document's blocks once, in order, sending each to the introduction, the answer
// being read, or nowhere (what follows a heading that asks nothing).
class Reader
{
public:
    Reader(Layout layout, SourceAnchors anchors) : m_layout(layout), m_gatherAnchors(anchors == SourceAnchors::Gather) {}

    // The parts of a long document one after the other, each parsed on its own.
    void read(Node document, std::string_view text, std::size_t lineOffset, bool first);
    ImportedFaq finish();

private:
    enum class Into { Introduction, Answer, Nowhere };

    std::size_t lineOf(Node node) const { return std::size_t(cmark_node_get_start_line(node)) + m_lineOffset; }
    void findQuestionHeadings();
    void block(Node node);
    void heading(Node node);
    void boldParagraph(Node paragraph, Node strong);
    void list(Node node);
    void qParagraph(Node paragraph);
    void details(Node node);
    // Whether a block still reads as its source does.
    enum class Source { AsIs, Changed };
    void content(Node node, Source source = Source::AsIs);
    void raw(std::string text);
    void keepStray(Node node);
    std::string questionOverCode(Node heading);
    std::optional<std::string> headingQuestion(Node node, int level);
    void startQuestion(std::string question, Node at);
    void finishQuestion();
    void finishSection();

    Node m_document = nullptr;
    Layout m_layout;
    std::size_t m_lineOffset = 0;
    Node m_title = nullptr;
    std::vector<Node> m_questionHeadings;
    std::size_t m_nextQuestionHeading = 0;
    ImportedFaq m_faq;
    // The part being read, and where each of its lines starts.
    std::string_view m_text;
    std::vector<std::size_t> m_lineStarts;
    // The question being read; written out, its nodes freed, when the next one starts.
    std::optional<Draft> m_question;
    std::optional<Draft> m_section;
    bool m_gatherAnchors = true;
    // Questions whose headings lost markup, and answers that lost their marker, named once.
    std::size_t m_questionsWithMarkup = 0;
    std::size_t m_firstQuestionWithMarkup = 0;
    std::size_t m_answersMarked = 0;
    std::size_t m_firstAnswerMarked = 0;
    HeadingSlugs m_slugs;
    // Anchors standing alone above the next block, and those of the block being read.
    std::vector<std::string> m_anchors;
    std::vector<std::string> m_entryAnchors;
    // The code block that a question's heading took in, to be skipped when its turn comes.
    Node m_questionCode = nullptr;
    // Headings that hold only a number, with the blocks under them that ask; those blocks,
    // once taken into their question.
    std::map<Node, std::vector<Node>> m_numberQuestions;
    std::set<Node> m_askingBlocks;
    // The pending section's heading while it stands in no part yet.
    Node m_sectionHeading = nullptr;
    // Where the pending section's heading stands in the introduction, if it does.
    std::optional<std::size_t> m_sectionInIntroduction;
    int m_sectionLevel = 0;
    // Whether anything but a heading of its level or above has followed the pending section.
    bool m_sectionHasContent = false;
    std::vector<Piece> m_introduction;
    Into m_into = Into::Introduction;
    bool m_inDetails = false;
    // Whether the run of blocks going nowhere has been reported at its start.
    bool m_leftOutReported = false;
};

// At the questions' level a heading that does not ask, and names no part a FAQ never asks
// about, is still a question when most of its siblings ask, or when it has an answer under it,
// some of its siblings or the heading above them ask, and at least a quarter of the headings
// at that level ask: statements in a series of questions ("Can't save a password").
void Reader::findQuestionHeadings()
{
    const int level = m_layout.questionLevel;
    // The headings at the questions' level and above, with whether each asks, in one pass.
    std::vector<std::pair<Node, bool>> headings;
    int allAsking = 0;
    int all = 0;
    for (Node node = cmark_node_first_child(m_document); node; node = cmark_node_next(node)) {
        if (typeOf(node) != CMARK_NODE_HEADING || cmark_node_get_heading_level(node) > level)
            continue;
        const std::string text = plainText(node);
        const bool asks = asksQuestion(text) || soundsLikeQuestion(text);
        if (cmark_node_get_heading_level(node) == level) {
            allAsking += asks;
            ++all;
        }
        headings.emplace_back(node, asks);
    }
    const std::vector<bool> above = questionsAbove(headings, level, allAsking > 0);
    // Statements above the questions' level taken as questions belong to the series too.
    const auto statementsAbove = int(std::count(above.begin(), above.end(), true));
    const bool series = 4 * (allAsking + statementsAbove) >= all + statementsAbove;
    const auto hasAnswer = [level](Node heading) {
        const Node next = cmark_node_next(heading);
        return next && (typeOf(next) != CMARK_NODE_HEADING || cmark_node_get_heading_level(next) > level);
    };
    for (std::size_t first = 0; first < headings.size();) {
        if (cmark_node_get_heading_level(headings[first].first) < level) {
            if (above[first])
                m_questionHeadings.push_back(headings[first].first);
            ++first;
            continue;
        }
        std::size_t end = first;
        int asking = 0;
        while (end < headings.size() && cmark_node_get_heading_level(headings[end].first) == level)
            asking += headings[end++].second;
        const int size = int(end - first);
        // Statements under a heading that asks answer it in parts ("How can I help?").
        const bool askedAbove = first > 0 && headings[first - 1].second;
        for (std::size_t i = first; i < end; ++i) {
            const auto &[node, asks] = headings[i];
            if (asks || ((2 * asking >= size || (series && (asking > 0 || askedAbove) && hasAnswer(node))) && !isPlainHeading(plainText(node))))
                m_questionHeadings.push_back(node);
        }
        first = end;
    }
}


void Reader::read(Node document, std::string_view text, std::size_t lineOffset, bool first)
{
    m_document = document;
    m_text = text;
    m_lineStarts.assign(1, 0);
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        m_lineStarts.push_back(at + 1);
    m_lineOffset = lineOffset;
    m_questionHeadings.clear();
    m_nextQuestionHeading = 0;
    m_title = nullptr;
    // The last part's nodes are gone.
    m_sectionHeading = nullptr;
    if (m_layout.mode == Mode::Headings && m_layout.questionLevel > 0)
        findQuestionHeadings();
    m_numberQuestions = numberQuestions(m_document);
    // The first heading, before every question, asking nothing, alone at its level: the title.
    if (first && (m_title = titleHeading(m_document, m_layout)))
        m_faq.title = plainText(m_title);
    std::vector<Node> blocks;
    for (Node node = cmark_node_first_child(m_document); node; node = cmark_node_next(node))
        blocks.push_back(node);
    for (const Node node : blocks)
        block(node);
}

ImportedFaq Reader::finish()
{
    finishQuestion();
    finishSection();
    m_faq.introduction = render(m_introduction);
    if (m_questionsWithMarkup > 0)
        m_faq.moved.push_back({m_firstQuestionWithMarkup,
                               takenOffNote("markup (emphasis, links, images or HTML)", m_questionsWithMarkup, "question")});
    if (m_answersMarked > 0)
        m_faq.moved.push_back({m_firstAnswerMarked, takenOffNote("the answer marker (A:, Answer:)", m_answersMarked, "answer")});
    return std::move(m_faq);
}

void Reader::finishQuestion()
{
    if (!m_question)
        return;
    joinQuestionUpToMarker(*m_question);
    std::string answer = render(m_question->answer);
    // "A:", "**A.**" or "Answer:" open answers under headings and bold questions too.
    const std::size_t marked = answer.size();
    removeAnswerMarker(answer);
    if (answer.size() != marked && m_answersMarked++ == 0)
        m_firstAnswerMarked = m_question->sourceLine;
    m_faq.entries.push_back({m_question->kind, std::move(m_question->question), std::move(answer), m_question->sourceLine,
                             std::move(m_question->anchors)});
    m_question.reset();
}

// A question that ends with a colon and a code block, the error it asks about, holds the block.
std::string Reader::questionOverCode(Node question)
{
    std::string text = plainText(question);
    const Node next = cmark_node_next(question);
    if (!text.ends_with(':') || !next || typeOf(next) != CMARK_NODE_CODE_BLOCK)
        return text;
    const std::string_view code = literalOf(next);
    for (std::size_t start = 0; start < code.size();) {
        const std::size_t end = std::min(code.find('\n', start), code.size());
        const std::string_view line = code.substr(start, end - start);
        if (const std::size_t first = line.find_first_not_of(" \t"); first != std::string_view::npos)
            text.append("\n").append(line.substr(first, line.find_last_not_of(" \t\r") + 1 - first));
        start = end + 1;
    }
    m_questionCode = next;
    return text;
}

void Reader::block(Node node)
{
    const cmark_node_type type = typeOf(node);
    if (node == m_questionCode || m_askingBlocks.erase(node) > 0) {
        m_questionCode = node == m_questionCode ? nullptr : m_questionCode;
        cmark_node_free(node);
        return;
    }
    // Anchors, such as those a page puts above its headings, are no text of anybody's.
    if (isAnchorOnly(node)) {
        if (m_gatherAnchors) {
            const std::vector<std::string> anchors = anchorsIn(node);
            m_anchors.insert(m_anchors.end(), anchors.begin(), anchors.end());
        }
        cmark_node_free(node);
        return;
    }
    // The anchors above a block, its own and, for a heading, GitHub's go to the entry it opens.
    m_entryAnchors = std::move(m_anchors);
    m_anchors.clear();
    if (type == CMARK_NODE_HEADING && m_gatherAnchors) {
        const std::vector<std::string> own = anchorsIn(node);
        m_entryAnchors.insert(m_entryAnchors.end(), own.begin(), own.end());
        if (const std::string attribute = attributeAnchor(node); !attribute.empty())
            m_entryAnchors.push_back(attribute);
        m_entryAnchors.push_back(m_slugs.next(plainText(node)));
    }
    if (m_section && !isComment(node)
        && (type != CMARK_NODE_HEADING || cmark_node_get_heading_level(node) > m_sectionLevel))
        m_sectionHasContent = true;
    if (node == m_title) {
        m_into = Into::Introduction;
    } else if (type == CMARK_NODE_HEADING) {
        heading(node);
    } else if (type == CMARK_NODE_LIST && isContentsList(node)) {
        m_faq.leftOut.push_back({lineOf(node), "a contents list"});
        cmark_node_free(node);
    } else if (m_layout.mode == Mode::Bold && type == CMARK_NODE_LIST) {
        list(node);
    } else if (m_layout.mode == Mode::Bold && (leadingQuestion(node) || (m_layout.numberedLeads && numberedLead(node)))) {
        boldParagraph(node, leadingQuestion(node) ? leadingQuestion(node) : numberedLead(node));
    } else if (m_layout.mode == Mode::QandA && opensWithQ(node)) {
        qParagraph(node);
    } else if (m_layout.mode == Mode::Paragraphs && isQuestionParagraph(node)) {
        startQuestion(plainText(node), node);
        cmark_node_free(node);
    } else if (m_layout.mode == Mode::Details && detailsSummary(node) != Summary::None
               && (m_layout.everyDetails || detailsSummary(node) == Summary::Asks)) {
        details(node);
    } else if (m_inDetails && type == CMARK_NODE_HTML_BLOCK && literalOf(node).find("</details>") != std::string_view::npos) {
        const std::string_view html = literalOf(node);
        raw(std::string(html.substr(0, html.find("</details>"))));
        m_inDetails = false;
        m_into = Into::Nowhere;
    } else if (!(isComment(node) && m_into != Into::Answer)) {
        content(node);
    }
}

// The question a heading asks, in a document whose questions are headings, if it asks one.
std::optional<std::string> Reader::headingQuestion(Node node, int level)
{
    if (m_nextQuestionHeading < m_questionHeadings.size() && m_questionHeadings[m_nextQuestionHeading] == node) {
        ++m_nextQuestionHeading;
        return questionOverCode(node);
    }
    std::string text = plainText(node);
    // One level deeper, after the questions, a heading that asks is one more of them.
    if (level == m_layout.questionLevel + 1 && m_question && asksQuestion(text))
        return text;
    // A heading above the questions' level that asks, with an answer of its own, is a
    // question with sub-questions; without one it heads them as a section.
    const Node next = cmark_node_next(node);
    if (level < m_layout.questionLevel && (asksQuestion(text) || soundsLikeQuestion(text)) && next
        && typeOf(next) != CMARK_NODE_HEADING)
        return text;
    return std::nullopt;
}

void Reader::heading(Node node)
{
    const int level = cmark_node_get_heading_level(node);
    // "## Q8" over the paragraph that asks: the number and the question are one.
    if (const auto numbered = m_numberQuestions.find(node); numbered != m_numberQuestions.end()) {
        if (m_nextQuestionHeading < m_questionHeadings.size() && m_questionHeadings[m_nextQuestionHeading] == node)
            ++m_nextQuestionHeading;
        std::string question = plainText(node);
        for (const Node block : numbered->second) {
            question.append(" ").append(askedText(block));
            m_askingBlocks.insert(block);
        }
        startQuestion(std::move(question), node);
        cmark_node_free(node);
        return;
    }
    if (m_layout.mode == Mode::Headings && m_layout.questionLevel > 0) {
        if (std::optional<std::string> question = headingQuestion(node, level)) {
            startQuestion(std::move(*question), node);
            cmark_node_free(node);
            return;
        }
        if (level > m_layout.questionLevel) {
            content(node);
            return;
        }
        if (level == m_layout.questionLevel) {
            // Before the first question, a part such as Introduction is the introduction.
            if (m_into != Into::Introduction) {
                m_faq.moved.push_back({lineOf(node), "the heading '" + plainText(node)
                                                         + "', which asks nothing, kept with what follows it in the answer before it"});
                m_into = m_question ? Into::Answer : Into::Nowhere;
                m_leftOutReported = true;
            }
            content(node);
            return;
        }
    } else if (m_into == Into::Answer && m_sectionLevel > 0 && level > m_sectionLevel) {
        content(node);
        return;
    }
    finishSection();
    m_section = Draft{ImportedEntry::Kind::Section, plainText(node), {}, lineOf(node), std::move(m_entryAnchors)};
    m_sectionLevel = level;
    m_sectionHasContent = false;
    // The introduction keeps a heading that no question follows; the section the first
    // question opens leaves it again.
    m_sectionInIntroduction.reset();
    m_sectionHeading = nullptr;
    if (m_into == Into::Introduction) {
        m_sectionInIntroduction = m_introduction.size();
        content(node);
        return;
    }
    m_into = Into::Nowhere;
    m_sectionHeading = node;
    m_leftOutReported = false;
}

// The pending section, once the next heading of its level or the end shows what it holds: a
// section still when nothing stands under it; a heading over prose alone stays where the
// prose went, in the introduction or left out.
void Reader::finishSection()
{
    if (!m_section || m_sectionHasContent)
        return;
    finishQuestion();
    if (m_sectionInIntroduction && *m_sectionInIntroduction < m_introduction.size()) {
        Piece &heading = m_introduction[*m_sectionInIntroduction];
        if (heading.node)
            cmark_node_free(heading.node);
        m_introduction.erase(m_introduction.begin() + std::ptrdiff_t(*m_sectionInIntroduction));
    }
    m_sectionInIntroduction.reset();
    if (!m_section->question.empty())
        m_faq.entries.push_back({ImportedEntry::Kind::Section, std::move(m_section->question), {}, m_section->sourceLine,
                                 std::move(m_section->anchors)});
    m_section.reset();
}

void Reader::startQuestion(std::string question, Node at)
{
    finishQuestion();
    m_sectionHasContent = false;
    finishSection();
    m_sectionHeading = nullptr;
    if (typeOf(at) == CMARK_NODE_HEADING && holdsMarkup(at) && m_questionsWithMarkup++ == 0)
        m_firstQuestionWithMarkup = lineOf(at);
    m_question = Draft{ImportedEntry::Kind::Question, std::move(question), {}, lineOf(at), std::move(m_entryAnchors)};
    m_entryAnchors.clear();
    m_leftOutReported = false;
    m_into = Into::Answer;
    m_inDetails = false;
}

// "**Question?** answer": the strong text asks, the rest of the paragraph answers.
void Reader::boldParagraph(Node paragraph, Node strong)
{
    startQuestion(plainText(strong), paragraph);
    cmark_node_free(strong);
    Node next = cmark_node_first_child(paragraph);
    while (next && (typeOf(next) == CMARK_NODE_SOFTBREAK || typeOf(next) == CMARK_NODE_LINEBREAK
                    || (typeOf(next) == CMARK_NODE_TEXT && literalOf(next).find_first_not_of(" \t:") == std::string_view::npos))) {
        cmark_node_free(next);
        next = cmark_node_first_child(paragraph);
    }
    if (next && typeOf(next) == CMARK_NODE_TEXT) {
        const std::string_view text = literalOf(next);
        const std::string rest(text.substr(std::min(text.size(), text.find_first_not_of(" \t:"))));
        cmark_node_set_literal(next, rest.c_str());
    }
    if (next)
        content(paragraph, Source::Changed);
    else
        cmark_node_free(paragraph);
}

// A list of bold questions: each item that opens with one is a question, its other blocks
// the answer; the items between belong to the answer before them.
void Reader::list(Node node)
{
    bool asks = false;
    for (Node item = cmark_node_first_child(node); item && !asks; item = cmark_node_next(item))
        asks = itemAsks(item);
    if (!asks) {
        content(node);
        return;
    }
    std::vector<Node> items;
    for (Node item = cmark_node_first_child(node); item; item = cmark_node_next(item))
        items.push_back(item);
    for (const Node item : items) {
        std::vector<Node> children;
        for (Node child = cmark_node_first_child(item); child; child = cmark_node_next(child))
            children.push_back(child);
        const bool wholeQuestion = itemAsks(item) && !leadingQuestion(children[0]);
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (i == 0 && wholeQuestion) {
                startQuestion(questionOverCode(children[0]), children[0]);
                cmark_node_free(children[0]);
            } else if (children[i] == m_questionCode) {
                m_questionCode = nullptr;
                cmark_node_free(children[i]);
            } else if (i == 0 && leadingQuestion(children[0])) {
                boldParagraph(children[0], leadingQuestion(children[0]));
            } else {
                content(children[i]);
            }
        }
    }
    cmark_node_free(node);
}

// "Q: question" up to a line that opens with "A:", which starts the answer.
void Reader::qParagraph(Node paragraph)
{
    Node answerStart = nullptr;
    for (Node child = cmark_node_first_child(paragraph); child; child = cmark_node_next(child)) {
        const cmark_node_type type = typeOf(child);
        Node next = cmark_node_next(child);
        if ((type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK) && next) {
            std::string text;
            if (typeOf(next) == CMARK_NODE_TEXT)
                text = literalOf(next);
            else
                appendPlainText(text, next);
            if (aMarker(text) > 0) {
                answerStart = child;
                break;
            }
        }
    }
    Node answer = nullptr;
    if (answerStart) {
        answer = cmark_node_new(CMARK_NODE_PARAGRAPH);
        for (Node next = cmark_node_next(answerStart); next; next = cmark_node_next(answerStart))
            cmark_node_append_child(answer, next);
        cmark_node_free(answerStart);
    }
    const std::string text = plainText(paragraph);
    startQuestion(tidiedQuestion(std::string_view(text).substr(qMarker(text))), paragraph);
    cmark_node_free(paragraph);
    if (answer)
        content(answer);
}

void Reader::details(Node node)
{
    const std::string_view html = literalOf(node);
    std::size_t after = 0;
    std::string question = summaryOf(html, after);
    startQuestion(std::move(question), node);
    std::string_view rest = html.substr(after);
    const std::size_t end = rest.find("</details>");
    m_inDetails = end == std::string_view::npos;
    raw(std::string(rest.substr(0, end)));
    if (!m_inDetails)
        m_into = Into::Nowhere;
    cmark_node_free(node);
}

// Takes node out of the document: kept in a piece, or freed when it goes nowhere. A block of
// the document itself keeps its source as it is; one taken out of a list item or changed is
// written back by cmark.
void Reader::content(Node node, Source source)
{
    const bool whole = source == Source::AsIs && cmark_node_parent(node) == m_document;
    const auto first = std::size_t(cmark_node_get_start_line(node));
    const auto last = std::size_t(cmark_node_get_end_line(node));
    cmark_node_unlink(node);
    std::vector<Piece> *pieces = m_into == Into::Answer ? &m_question->answer
        : m_into == Into::Introduction                 ? &m_introduction
                                                        : nullptr;
    if (pieces && whole && first >= 1 && first <= last && last <= m_lineStarts.size()) {
        const std::size_t end = last < m_lineStarts.size() ? m_lineStarts[last] : m_text.size();
        pieces->push_back({nullptr, std::string(m_text.substr(m_lineStarts[first - 1], end - m_lineStarts[first - 1]))});
        cmark_node_free(node);
    } else if (pieces) {
        pieces->push_back({node, {}});
    } else {
        keepStray(node);
    }
}

// Text that stands under no question, such as prose under a section's heading, is kept in the
// answer before it, with the heading, else in the introduction.
void Reader::keepStray(Node node)
{
    if (!m_leftOutReported) {
        m_faq.moved.push_back({lineOf(node), m_question ? "text under no question, kept in the answer before it"
                                                        : "text under no question, kept in the introduction"});
        m_leftOutReported = true;
    }
    const Into into = m_into;
    m_into = m_question ? Into::Answer : Into::Introduction;
    if (m_sectionHeading && m_section) {
        const Node heading = m_sectionHeading;
        m_sectionHeading = nullptr;
        content(heading);
    }
    content(node);
    m_into = into;
}

void Reader::raw(std::string text)
{
    const std::string_view kept = trimmedOf(text, isSpaceOrBreak);
    if (kept.empty() || m_into != Into::Answer)
        return;
    m_question->answer.push_back({nullptr, std::string(kept)});
}

} // namespace

ImportedFaq readMarkdown(std::string_view utf8, SourceAnchors anchors)
{
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    std::size_t lineOffset = 0;
    utf8.remove_prefix(frontMatterEnd(utf8, lineOffset));
    const bool frontMatter = lineOffset > 0;
    std::optional<Reader> reader;
    for (const std::string_view chunk : chunksOf(utf8)) {
        OwnedNode document = parseCommonMark(chunk, CMARK_OPT_DEFAULT);
        if (!document)
            return {};
        const bool first = chunk.data() == utf8.data();
        const std::optional<std::string> rewritten = withHtmlHeadings(document.get(), chunk);
        if (rewritten) {
            document = parseCommonMark(*rewritten, CMARK_OPT_DEFAULT);
            if (!document)
                return {};
        }
        // The first part decides the layout: all of a FAQ of common size.
        if (!reader)
            reader.emplace(layoutOf(document.get()), anchors);
        reader->read(document.get(), rewritten ? std::string_view(*rewritten) : chunk, lineOffset, first);
        lineOffset += std::size_t(std::count(chunk.begin(), chunk.end(), '\n'));
    }
    ImportedFaq faq = reader ? reader->finish() : ImportedFaq{};
    // Read after the front matter, which holds no line of the text.
    if (faq.title.empty())
        faq.title = firstLineTitle(utf8);
    if (frontMatter)
        faq.leftOut.insert(faq.leftOut.begin(), {1, "front matter"});
    return faq;
}

