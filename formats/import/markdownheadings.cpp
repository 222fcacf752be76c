// SPDX-License-Identifier: GPL-3.0-or-later
#include "markdownheadings.h"

#include "importanchors.h"
#include "questiontext.h"

#include "document/asciitext.h"

#include <algorithm>

namespace {

// "<hN attributes>text</hN>" alone in an HTML block: N, the attributes and the text.
struct HtmlHeading
{
    int level = 0;
    std::string_view attributes;
    std::string_view text;
};

std::optional<HtmlHeading> htmlHeading(std::string_view html)
{
    html = trimmedOf(html, isSpaceOrBreak);
    if (html.size() < 9 || html[0] != '<' || (html[1] != 'h' && html[1] != 'H') || html[2] < '1' || html[2] > '6'
        || (html[3] != '>' && html[3] != ' ' && html[3] != '\t' && html[3] != '\n'))
        return std::nullopt;
    const std::size_t open = html.find('>');
    const std::string close = std::string("</h") + html[2] + '>';
    if (html.size() < open + 1 + close.size()
        || asciiLowered(html.substr(html.size() - close.size())) != close)
        return std::nullopt;
    const std::string_view text = trimmedOf(html.substr(open + 1, html.size() - close.size() - open - 1), isSpaceOrBreak);
    // One heading and nothing else: another heading or a paragraph inside makes it a page's layout.
    const std::string lowered = asciiLowered(text);
    if (text.empty() || lowered.find("<h") != std::string::npos || lowered.find("<p") != std::string::npos
        || lowered.find("<div") != std::string::npos)
        return std::nullopt;
    return HtmlHeading{html[2] - '0', html.substr(3, open - 3), text};
}

} // namespace

std::optional<std::string> withHtmlHeadings(Node document, std::string_view text)
{
    // Lines (1-based) that start a heading, with what replaces them, and the lines to blank.
    std::vector<std::pair<std::size_t, std::string>> headings;
    std::vector<std::pair<std::size_t, std::size_t>> blanked;
    for (Node node = cmark_node_first_child(document); node; node = cmark_node_next(node)) {
        if (typeOf(node) != CMARK_NODE_HTML_BLOCK)
            continue;
        const std::optional<HtmlHeading> heading = htmlHeading(literalOf(node));
        if (!heading)
            continue;
        std::string line(std::size_t(heading->level), '#');
        line += ' ';
        for (const char c : heading->text)
            line += c == '\n' || c == '\r' ? ' ' : c;
        // The heading's own anchors stay with it, as those of <a> tags inside a heading do.
        if (!htmlAnchors(heading->attributes).empty())
            line.append(" <a").append(heading->attributes).append("></a>");
        headings.emplace_back(std::size_t(cmark_node_get_start_line(node)), std::move(line));
        blanked.emplace_back(std::size_t(cmark_node_get_start_line(node)), std::size_t(cmark_node_get_end_line(node)));
    }
    if (headings.empty())
        return std::nullopt;
    std::string out;
    out.reserve(text.size());
    std::size_t lineNumber = 1;
    std::size_t next = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        while (next < blanked.size() && blanked[next].second < lineNumber)
            ++next;
        if (next < blanked.size() && lineNumber == blanked[next].first)
            out += headings[next].second;
        else if (next >= blanked.size() || lineNumber < blanked[next].first)
            out += text.substr(at, end - at);
        if (end < text.size())
            out += '\n';
        at = end + 1;
        ++lineNumber;
    }
    return out;
}

namespace {

bool namesFaqPart(std::string_view text)
{
    const std::string lowered = asciiLowered(text);
    return lowered.find("faq") != std::string::npos || lowered.find("frequently asked") != std::string::npos
        || lowered == "questions" || lowered == "questions and answers" || lowered == "q&a";
}

} // namespace

// Headings above the questions' level that answer a question of their own with text right
// under them, and head no questions, are questions too when most of their level do so:
// statements in a flat series ("# Can't install it", then "## It runs twice"). The
// document's first heading is its title, which names a FAQ; one over a question that has text
// of its own asks too; one that heads questions without text is a section.
std::vector<bool> questionsAbove(const std::vector<std::pair<Node, bool>> &headings, int level, bool anyAsks)
{
    std::vector<bool> above(headings.size(), false);
    // Only in a document titled as a FAQ: one with a part named for its questions below its
    // title is a README or a manual with a FAQ in it, whose other parts are no questions.
    const auto faqPart = std::find_if(headings.begin() + std::ptrdiff_t(std::min<std::size_t>(1, headings.size())), headings.end(),
                                      [](const auto &heading) { return namesFaqPart(plainText(heading.first)); });
    if (!anyAsks || headings.empty() || !namesFaqPart(plainText(headings.front().first)) || faqPart != headings.end())
        return above;
    std::map<int, std::pair<int, int>> leavesOf; // level -> headings with text and no questions under, all
    std::vector<bool> withText(headings.size(), false);
    for (std::size_t i = 1; i < headings.size(); ++i) {
        const Node node = headings[i].first;
        const int own = cmark_node_get_heading_level(node);
        if (own >= level || isPlainHeading(plainText(node)))
            continue;
        const Node next = cmark_node_next(node);
        withText[i] = next && typeOf(next) != CMARK_NODE_HEADING;
        const bool headsQuestions = i + 1 < headings.size() && cmark_node_get_heading_level(headings[i + 1].first) > own;
        auto &[leaves, all] = leavesOf[own];
        leaves += withText[i] && !headsQuestions;
        ++all;
    }
    for (std::size_t i = 1; i < headings.size(); ++i) {
        const auto found = leavesOf.find(cmark_node_get_heading_level(headings[i].first));
        above[i] = withText[i] && found != leavesOf.end() && found->second.first >= 2
            && 2 * found->second.first >= found->second.second;
    }
    return above;
}

namespace {

// "Q8", "12", "Question 3:", "1.2.": a number and nothing else.
bool isNumberOnly(std::string_view text)
{
    text = trimmedOf(text, isSpaceOrBreak);
    if (startsWithCaseless(text, "question"))
        text.remove_prefix(8);
    else if (!text.empty() && (text[0] == 'Q' || text[0] == 'q'))
        text.remove_prefix(1);
    text = trimmedOf(text, isSpaceOrBreak);
    while (!text.empty() && (text.back() == '.' || text.back() == ':' || text.back() == ')'))
        text.remove_suffix(1);
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))
        && text.find_first_not_of("0123456789.") == std::string_view::npos;
}

// The blocks under a number heading that ask: up to an answer marker within a few blocks.
std::vector<Node> askingBlocks(Node heading)
{
    std::vector<Node> blocks;
    for (Node node = cmark_node_next(heading); node && blocks.size() < 6 && typeOf(node) != CMARK_NODE_HEADING;
         node = cmark_node_next(node)) {
        if (typeOf(node) == CMARK_NODE_PARAGRAPH && aMarker(plainText(node)) > 0)
            return blocks;
        blocks.push_back(node);
    }
    const Node first = cmark_node_next(heading);
    return first && typeOf(first) == CMARK_NODE_PARAGRAPH ? std::vector<Node>{first} : std::vector<Node>{};
}

} // namespace

std::map<Node, std::vector<Node>> numberQuestions(Node document)
{
    std::map<int, std::pair<int, int>> levels; // level -> number headings, all headings
    std::vector<Node> numberHeadings;
    for (Node node = cmark_node_first_child(document); node; node = cmark_node_next(node)) {
        if (typeOf(node) != CMARK_NODE_HEADING)
            continue;
        auto &[numbers, all] = levels[cmark_node_get_heading_level(node)];
        if (isNumberOnly(plainText(node))) {
            ++numbers;
            numberHeadings.push_back(node);
        }
        ++all;
    }
    std::map<Node, std::vector<Node>> questions;
    for (const Node node : numberHeadings) {
        const auto &[numbers, all] = levels[cmark_node_get_heading_level(node)];
        if (numbers < 2 || 2 * numbers < all)
            continue;
        if (std::vector<Node> asking = askingBlocks(node); !asking.empty())
            questions.emplace(node, std::move(asking));
    }
    return questions;
}

std::string askedText(Node block)
{
    if (typeOf(block) != CMARK_NODE_CODE_BLOCK)
        return plainText(block);
    std::string text;
    for (const char c : trimmedOf(literalOf(block), isSpaceOrBreak))
        text += c == '\n' ? ' ' : c;
    return text;
}

Node titleHeading(Node document, const Layout &layout)
{
    std::map<int, int> levels;
    Node first = nullptr;
    for (Node node = cmark_node_first_child(document); node; node = cmark_node_next(node)) {
        if (typeOf(node) != CMARK_NODE_HEADING)
            continue;
        ++levels[cmark_node_get_heading_level(node)];
        if (!first)
            first = node;
    }
    if (!first || levels[cmark_node_get_heading_level(first)] != 1 || asksQuestion(plainText(first)))
        return nullptr;
    if (layout.mode == Mode::Headings && layout.questionLevel > 0 && cmark_node_get_heading_level(first) >= layout.questionLevel)
        return nullptr;
    return first;
}
