// SPDX-License-Identifier: GPL-3.0-or-later
#include "markdownparts.h"

#include "importanchors.h"
#include "questiontext.h"

#include "document/asciitext.h"

#include <algorithm>
#include <map>

std::string_view literalOf(Node node)
{
    const char *literal = cmark_node_get_literal(node);
    return literal ? std::string_view(literal) : std::string_view();
}

namespace {

// A code span as written, so that a question keeps the marks that tell code from prose.
void appendCodeSpan(std::string &out, std::string_view code)
{
    std::string fence = "`";
    while (code.find(fence) != std::string_view::npos)
        fence += '`';
    const bool pad = code.starts_with('`') || code.ends_with('`');
    out += fence;
    out += pad ? " " : "";
    out += code;
    out += pad ? " " : "";
    out += fence;
}

} // namespace

// The text a reader sees in inline content (code spans keep their backticks): markup, anchors and images left out, a <br> as a
// line break.
void appendPlainText(std::string &out, Node node)
{
    for (Node child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        switch (typeOf(child)) {
        case CMARK_NODE_TEXT:
            out += literalOf(child);
            break;
        case CMARK_NODE_CODE:
            appendCodeSpan(out, literalOf(child));
            break;
        case CMARK_NODE_SOFTBREAK:
            out += ' ';
            break;
        case CMARK_NODE_LINEBREAK:
            out += '\n';
            break;
        case CMARK_NODE_HTML_INLINE:
            if (literalOf(child).starts_with("<br"))
                out += '\n';
            break;
        case CMARK_NODE_IMAGE:
            break;
        default:
            appendPlainText(out, child);
        }
    }
}

// Without a trailing attribute block such as {#anchor} that some Markdown dialects add.
std::string plainText(Node node)
{
    std::string text;
    appendPlainText(text, node);
    if (text.ends_with('}')) {
        const std::size_t open = text.rfind(" {");
        if (open != std::string::npos && (text[open + 2] == '#' || text[open + 2] == '.'))
            text.erase(open);
    }
    return tidiedQuestion(text);
}

// Front matter: a first line "---" and everything up to the next "---" or "...".
std::size_t frontMatterEnd(std::string_view text, std::size_t &lines)
{
    lines = 0;
    if (!text.starts_with("---\n") && !text.starts_with("---\r\n"))
        return 0;
    std::size_t start = text.find('\n') + 1;
    for (std::size_t count = 1; start < text.size(); ++count) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end;
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line == "---" || line == "...") {
            lines = count + 1;
            return std::min(end + 1, text.size());
        }
        start = end + 1;
    }
    return 0;
}

namespace {

bool isLinkToHeading(Node paragraph)
{
    bool link = false;
    for (Node child = cmark_node_first_child(paragraph); child; child = cmark_node_next(child)) {
        const cmark_node_type type = typeOf(child);
        if (type == CMARK_NODE_LINK && !link) {
            const char *url = cmark_node_get_url(child);
            link = url && url[0] == '#';
            if (!link)
                return false;
        } else if (type != CMARK_NODE_TEXT || literalOf(child).find_first_not_of(" \t") != std::string_view::npos) {
            return false;
        }
    }
    return link;
}

} // namespace

// A list whose every item is a link to a heading of the page, with lists of the same below.
bool isContentsList(Node list)
{
    bool any = false;
    for (Node item = cmark_node_first_child(list); item; item = cmark_node_next(item)) {
        for (Node child = cmark_node_first_child(item); child; child = cmark_node_next(child)) {
            const cmark_node_type type = typeOf(child);
            if (type == CMARK_NODE_PARAGRAPH && isLinkToHeading(child))
                any = true;
            else if (type != CMARK_NODE_LIST || !isContentsList(child))
                return false;
        }
    }
    return any;
}

bool isComment(Node node)
{
    return typeOf(node) == CMARK_NODE_HTML_BLOCK && literalOf(node).starts_with("<!--");
}

namespace {

// Whether html is a run of <a> tags that name a place without linking anywhere, and blanks.
bool onlyAnchorTags(std::string_view html)
{
    bool any = false;
    for (std::size_t at = html.find_first_not_of(" \t\r\n"); at != std::string_view::npos;
         at = html.find_first_not_of(" \t\r\n", at)) {
        const std::size_t end = html.find('>', at);
        if (end == std::string_view::npos)
            return false;
        const std::string_view tag = html.substr(at, end + 1 - at);
        const bool closing = tag == "</a>";
        const bool opening = (tag.starts_with("<a ") || tag.starts_with("<a\t"))
            && (tag.find(" id=") != std::string_view::npos || tag.find(" name=") != std::string_view::npos)
            && tag.find("href") == std::string_view::npos;
        if (!closing && !opening)
            return false;
        any = any || opening;
        at = end + 1;
    }
    return any;
}

} // namespace

bool isAnchorOnly(Node node)
{
    if (typeOf(node) == CMARK_NODE_HTML_BLOCK)
        return onlyAnchorTags(literalOf(node));
    if (typeOf(node) != CMARK_NODE_PARAGRAPH)
        return false;
    std::string html;
    for (Node child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        const cmark_node_type type = typeOf(child);
        if (type == CMARK_NODE_HTML_INLINE || (type == CMARK_NODE_TEXT && literalOf(child).find_first_not_of(" \t") == std::string_view::npos))
            html += literalOf(child);
        else if (type != CMARK_NODE_SOFTBREAK && type != CMARK_NODE_LINEBREAK)
            return false;
        html += ' ';
    }
    return onlyAnchorTags(html);
}

// The strong or emphasised text leading a paragraph, when it asks something.
Node leadingQuestion(Node paragraph)
{
    if (!paragraph || typeOf(paragraph) != CMARK_NODE_PARAGRAPH)
        return nullptr;
    Node first = cmark_node_first_child(paragraph);
    if (!first || (typeOf(first) != CMARK_NODE_STRONG && typeOf(first) != CMARK_NODE_EMPH))
        return nullptr;
    return asksQuestion(plainText(first)) ? first : nullptr;
}

Node numberedLead(Node paragraph)
{
    if (!paragraph || typeOf(paragraph) != CMARK_NODE_PARAGRAPH)
        return nullptr;
    Node first = cmark_node_first_child(paragraph);
    if (!first || (typeOf(first) != CMARK_NODE_STRONG && typeOf(first) != CMARK_NODE_EMPH))
        return nullptr;
    return opensWithNumber(plainText(first)) ? first : nullptr;
}

// A paragraph of one short line that asks, and nothing else.
bool isQuestionParagraph(Node node)
{
    if (typeOf(node) != CMARK_NODE_PARAGRAPH || cmark_node_get_start_line(node) != cmark_node_get_end_line(node))
        return false;
    const std::string text = plainText(node);
    return text.size() <= 300 && asksQuestion(text);
}

// A list item that opens with a bold question, or with a line that asks or a paragraph marked
// "Q:", and then answers.
bool itemAsks(Node item)
{
    Node first = cmark_node_first_child(item);
    return first && (leadingQuestion(first) || ((isQuestionParagraph(first) || opensWithQ(first)) && cmark_node_next(first)));
}

// A paragraph that opens with "Q:" (or "Q." or "Question:"), markup aside.
bool opensWithQ(Node paragraph)
{
    return typeOf(paragraph) == CMARK_NODE_PARAGRAPH && qMarker(plainText(paragraph)) > 0;
}

std::string summaryOf(std::string_view html, std::size_t &after)
{
    const std::size_t open = html.find("<summary");
    const std::size_t start = html.find('>', open);
    const std::size_t close = html.find("</summary>", start);
    if (open == std::string_view::npos || start == std::string_view::npos || close == std::string_view::npos)
        return {};
    after = close + 10;
    return tidiedQuestion(htmlText(html.substr(start + 1, close - start - 1)));
}

Summary detailsSummary(Node node)
{
    if (typeOf(node) != CMARK_NODE_HTML_BLOCK || isComment(node))
        return Summary::None;
    std::size_t after = 0;
    const std::string summary = summaryOf(literalOf(node), after);
    if (summary.empty())
        return Summary::None;
    return asksQuestion(summary) || soundsLikeQuestion(summary) ? Summary::Asks : Summary::Names;
}


namespace {

// A long document is parsed in parts of about this size, so that a tree of cmark's nodes,
// many times the size of its text, never holds more than one part.
constexpr std::size_t ChunkBytes = 256 * 1024;

bool startsFence(std::string_view line, std::string_view &fence)
{
    const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
    if (indent > 3 || indent == line.size() || (line[indent] != '`' && line[indent] != '~'))
        return false;
    const std::size_t end = std::min(line.find_first_not_of(line[indent], indent), line.size());
    if (end - indent < 3)
        return false;
    fence = line.substr(indent, end - indent);
    return true;
}

} // namespace

// Parts that each start with an ATX heading outside code and comments, where every block
// parses as it does in the whole. A document with link reference definitions stays whole:
// a link may use one defined in another part.
std::vector<std::string_view> chunksOf(std::string_view text)
{
    std::vector<std::string_view> chunks;
    if (text.size() <= ChunkBytes || text.find("]:") != std::string_view::npos) {
        chunks.push_back(text);
        return chunks;
    }
    std::size_t chunkStart = 0;
    std::string_view fence;
    bool comment = false;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (!fence.empty()) {
            std::string_view closing;
            if (startsFence(line, closing) && closing[0] == fence[0] && closing.size() >= fence.size())
                fence = {};
        } else if (comment) {
            comment = line.find("-->") == std::string_view::npos;
        } else {
            const std::size_t hashes = std::min(line.find_first_not_of('#'), line.size());
            if (start - chunkStart >= ChunkBytes && hashes >= 1 && hashes <= 6
                && (hashes == line.size() || isSpaceOrTab(line[hashes]))) {
                chunks.push_back(text.substr(chunkStart, start - chunkStart));
                chunkStart = start;
            }
            if (!startsFence(line, fence)) {
                const std::size_t open = line.rfind("<!--");
                comment = open != std::string_view::npos && line.find("-->", open) == std::string_view::npos;
            }
        }
        start = end + 1;
    }
    chunks.push_back(text.substr(chunkStart));
    return chunks;
}




namespace {

struct Counts
{
    std::map<int, int> strong; // heading level -> headings that ask
    std::map<int, int> weak;
    int bold = 0;
    int details = 0; // with a summary that asks
    int namingDetails = 0;
    int qanda = 0;
    int paragraphs = 0;
    // Paragraphs led by numbered strong or emphasised text ("**1.2 Warnings**").
    int numberedAsking = 0;
    int numberedStating = 0;
};

Counts count(Node document)
{
    Counts counts;
    for (Node node = cmark_node_first_child(document); node; node = cmark_node_next(node)) {
        const cmark_node_type type = typeOf(node);
        if (type == CMARK_NODE_HEADING) {
            const std::string text = plainText(node);
            const int level = cmark_node_get_heading_level(node);
            if (asksQuestion(text))
                ++counts.strong[level];
            else if (soundsLikeQuestion(text))
                ++counts.weak[level];
        } else if (type == CMARK_NODE_PARAGRAPH) {
            const bool asks = leadingQuestion(node) != nullptr;
            counts.bold += asks;
            if (numberedLead(node))
                ++(asks ? counts.numberedAsking : counts.numberedStating);
            counts.qanda += opensWithQ(node);
            counts.paragraphs += isQuestionParagraph(node);
        } else if (type == CMARK_NODE_LIST && !isContentsList(node)) {
            for (Node item = cmark_node_first_child(node); item; item = cmark_node_next(item))
                counts.bold += itemAsks(item);
        } else if (const Summary summary = detailsSummary(node); summary != Summary::None) {
            ++(summary == Summary::Asks ? counts.details : counts.namingDetails);
        }
    }
    return counts;
}

} // namespace

Layout layoutOf(Node document)
{
    Counts counts = count(document);
    Layout layout;
    // Numbered lead-ins that state, in a series of them of which some ask, are questions too.
    layout.numberedLeads = counts.numberedAsking > 0 && counts.numberedAsking + counts.numberedStating >= 3;
    if (layout.numberedLeads)
        counts.bold += counts.numberedStating;
    int best = 0;
    int bestStrong = 0;
    for (int level = 1; level <= 6; ++level) {
        const auto strong = counts.strong.find(level);
        const auto weak = counts.weak.find(level);
        const int s = strong == counts.strong.end() ? 0 : strong->second;
        const int score = 2 * s + (weak == counts.weak.end() ? 0 : weak->second);
        if (score > 0 && score >= best) {
            best = score;
            bestStrong = s;
            layout.questionLevel = level;
        }
    }
    layout.everyDetails = counts.details >= counts.namingDetails;
    const int others = std::max({counts.bold, counts.details, counts.qanda});
    if (layout.questionLevel > 0 && (bestStrong >= others || (others == 0 && best >= 4)))
        return layout;
    if (others == 0)
        return {counts.paragraphs >= 2 ? Mode::Paragraphs : Mode::Headings, 0, false};
    if (counts.details == others)
        layout.mode = Mode::Details;
    else if (counts.bold == others)
        layout.mode = Mode::Bold;
    else
        layout.mode = Mode::QandA;
    return layout;
}

std::vector<std::string> anchorsIn(Node node)
{
    std::string html;
    if (typeOf(node) == CMARK_NODE_HTML_BLOCK)
        html = literalOf(node);
    for (Node child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        if (typeOf(child) == CMARK_NODE_HTML_INLINE)
            html.append(literalOf(child)).append(" ");
    }
    return htmlAnchors(html);
}

std::string attributeAnchor(Node heading)
{
    const Node last = cmark_node_last_child(heading);
    const std::string_view text = last && typeOf(last) == CMARK_NODE_TEXT ? literalOf(last) : std::string_view();
    const std::size_t open = text.rfind("{#");
    if (open == std::string_view::npos || !text.ends_with('}'))
        return {};
    const std::string_view id = text.substr(open + 2, text.size() - open - 3);
    return std::string(id.substr(0, id.find_first_of(" \t")));
}

bool holdsMarkup(Node node)
{
    for (Node child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        switch (typeOf(child)) {
        case CMARK_NODE_TEXT: case CMARK_NODE_CODE: case CMARK_NODE_SOFTBREAK: case CMARK_NODE_LINEBREAK:
            break;
        default:
            return true;
        }
    }
    return false;
}
