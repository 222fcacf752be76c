// SPDX-License-Identifier: GPL-3.0-or-later
#include "htmlmarkdown.h"

#include "htmlnodes.h"

#include <algorithm>

namespace {

// Past this depth of lists and blockquotes their lines are no longer prefixed, which keeps a
// hostile page linear.
constexpr int MaxPrefixedNesting = 8;

// These tags stand as blocks of their own, and entering or leaving one owes a blank line
// (breakBlock(2)). Lists, blockquotes, list items and table rows are tested before this in
// enterBlock and leave.
bool isBlockTag(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_SECTION: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_MAIN:
    case GUMBO_TAG_ADDRESS: case GUMBO_TAG_CENTER: case GUMBO_TAG_DL: case GUMBO_TAG_DT: case GUMBO_TAG_DD:
    case GUMBO_TAG_DETAILS: case GUMBO_TAG_SUMMARY: case GUMBO_TAG_FIGURE: case GUMBO_TAG_FIGCAPTION:
    case GUMBO_TAG_FIELDSET: case GUMBO_TAG_FORM: case GUMBO_TAG_HR: case GUMBO_TAG_TABLE: case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5:
    case GUMBO_TAG_H6: case GUMBO_TAG_HEADER: case GUMBO_TAG_FOOTER: case GUMBO_TAG_ASIDE: case GUMBO_TAG_NAV:
    case GUMBO_TAG_BODY: case GUMBO_TAG_HTML:
        return true;
    default:
        return false;
    }
}

// Relies on H1 through H6 being consecutive values of GumboTag.
bool isHeading(GumboTag tag)
{
    return tag >= GUMBO_TAG_H1 && tag <= GUMBO_TAG_H6;
}

// Headings and dt count as strong, so they come out as bold paragraphs.
bool isStrong(GumboTag tag)
{
    return tag == GUMBO_TAG_STRONG || tag == GUMBO_TAG_B || isHeading(tag) || tag == GUMBO_TAG_DT;
}

bool isEmphasis(GumboTag tag)
{
    return tag == GUMBO_TAG_EM || tag == GUMBO_TAG_I || tag == GUMBO_TAG_CITE || tag == GUMBO_TAG_VAR;
}

bool isCode(GumboTag tag)
{
    return tag == GUMBO_TAG_CODE || tag == GUMBO_TAG_TT || tag == GUMBO_TAG_KBD || tag == GUMBO_TAG_SAMP;
}

// Only hrefs that lead somewhere other than this page become Markdown links; an empty href, a
// fragment or a javascript: address leaves just the link's text.
bool isLinkTarget(std::string_view href)
{
    return !href.empty() && !href.starts_with('#') && !href.starts_with("javascript:");
}

// The raw text below a node, white space kept.
std::string rawText(const GumboNode *node)
{
    std::string text;
    std::vector<const GumboNode *> pending{node};
    while (!pending.empty()) {
        const GumboNode *at = pending.back();
        pending.pop_back();
        if (isTextNode(at))
            text += at->v.text.text;
        else if (isElement(at, GUMBO_TAG_BR))
            text += '\n';
        else if (const GumboVector *children = childrenOf(at); children && !isHiddenElement(at))
            for (unsigned i = children->length; i > 0; --i)
                pending.push_back(static_cast<const GumboNode *>(children->data[i - 1]));
    }
    return text;
}

// The longest run of c in text.
std::size_t longestRun(std::string_view text, char c)
{
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char t : text) {
        run = t == c ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

bool isWordCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c & 0x80);
}

} // namespace

// A depth-first walk on m_open instead of recursion. Each Open remembers the index of its next
// child, and enter() may set next to ~0u to skip the children. leave() runs with the popped Open
// so that it can read start, ordinal and marked.
void MarkdownRenderer::render(const GumboNode *node)
{
    m_open.push_back({node});
    enter(m_open.back());
    while (!m_open.empty()) {
        Open &top = m_open.back();
        const GumboVector *children = childrenOf(top.node);
        if (top.next == ~0u || !children || top.next >= children->length) {
            const Open done = top;
            m_open.pop_back();
            leave(done);
            continue;
        }
        // next is advanced before push_back, because push_back can move the vector and invalidate
        // top.
        const auto *child = static_cast<const GumboNode *>(children->data[top.next++]);
        m_open.push_back({child});
        enter(m_open.back());
    }
}

// Clears the per-output state so the next render starts fresh; trailing newlines and spaces are
// cut, and leading ones never arise because breaks are only owed once output exists.
std::string MarkdownRenderer::take()
{
    std::string out = std::move(m_out);
    m_out.clear();
    m_pendingLines = 0;
    m_pendingSpace = false;
    m_itemStart = false;
    m_pendingCell.clear();
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// Owed breaks take the largest request, not the sum: breakBlock(1) then breakBlock(2) owes 2, one
// blank line. Nothing is owed at the very start of output, and an owed break replaces a pending
// space.
void MarkdownRenderer::breakBlock(int lines)
{
    if (!m_out.empty())
        m_pendingLines = std::max(m_pendingLines, lines);
    m_pendingSpace = false;
}

// Writes what is owed before visible output: line breaks, a table cell's separator, a blank.
void MarkdownRenderer::flush()
{
    // Just after a list marker, owed breaks are dropped so the item's first block starts on the
    // marker's line.
    if (m_itemStart) {
        m_pendingLines = 0;
        m_itemStart = false;
    } else if (m_pendingLines > 0 && !m_out.empty()) {
        // Newlines already at the end count toward the debt, so owing 2 when the output ends in
        // one '\n' appends one more.
        int present = 0;
        for (auto it = m_out.rbegin(); it != m_out.rend() && *it == '\n' && present < m_pendingLines; ++it)
            ++present;
        m_out.append(std::size_t(m_pendingLines - present), '\n');
        m_pendingSpace = false;
    }
    m_pendingLines = 0;
    // The cell separator is written only here, just before visible text, so an empty cell adds
    // none.
    if (!m_pendingCell.empty()) {
        m_out += m_pendingCell;
        m_pendingCell.clear();
        m_pendingSpace = false;
    }
    if (m_pendingSpace && !m_out.empty() && m_out.back() != '\n')
        m_out += ' ';
    m_pendingSpace = false;
}

void MarkdownRenderer::text(const char *text)
{
    for (const char *p = text; *p; ++p) {
        const char c = *p;
        // Any run of white space becomes one pending space, which flush() writes only before the
        // next visible character and never at the start of a line.
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f') {
            m_pendingSpace = true;
            continue;
        }
        // A no-break space, often all a spacer cell holds, counts as a blank.
        if (c == '\xC2' && p[1] == '\xA0') {
            m_pendingSpace = true;
            ++p;
            continue;
        }
        flush();
        // before is a blank at the start of output, so a leading '_' is escaped: "snake_case"
        // keeps its '_', while "_x" becomes "\_x".
        const char before = m_out.empty() ? ' ' : m_out.back();
        // Escapes only what would otherwise read as markup.
        if (c == '*' || c == '`' || c == '<' || c == '\\'
            || (c == '_' && (!isWordCharacter(before) || !isWordCharacter(p[1]))))
            m_out += '\\';
        m_out += c;
    }
}

// Writes pre or code from its raw text rather than through text(), so nothing inside is escaped.
void MarkdownRenderer::literal(const GumboNode *node)
{
    const std::string code = rawText(node);
    if (isElement(node, GUMBO_TAG_PRE)) {
        // The fence is at least three backticks and one longer than any run inside, so code
        // holding ``` gets a fence of four.
        const std::string fence(std::max<std::size_t>(3, longestRun(code, '`') + 1), '`');
        breakBlock(2);
        flush();
        std::string body = code;
        // One leading newline and all trailing newlines and spaces are dropped, so the fences sit
        // right against the code.
        if (body.starts_with('\n'))
            body.erase(0, 1);
        while (!body.empty() && (body.back() == '\n' || body.back() == ' '))
            body.pop_back();
        m_out += fence + "\n" + body + "\n" + fence;
        breakBlock(2);
        return;
    }
    // Inline code collapses white space to single spaces and drops it at both ends, so "  a \n b "
    // gives "a b".
    std::string inline_;
    bool space = false;
    for (const char c : code) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            space = !inline_.empty();
            continue;
        }
        if (space)
            inline_ += ' ';
        space = false;
        inline_ += c;
    }
    if (inline_.empty())
        return;
    flush();
    const std::string fence(longestRun(inline_, '`') + 1, '`');
    // A backtick at either end is padded with a space so it does not merge with the fence: "`x" is
    // written as "`` `x ``".
    const char *pad = inline_.front() == '`' || inline_.back() == '`' ? " " : "";
    m_out += fence + pad + inline_ + pad + fence;
}

void MarkdownRenderer::enter(Open &open)
{
    const GumboNode *node = open.node;
    if (isTextNode(node)) {
        text(node->v.text.text);
        return;
    }
    // Of the non-element, non-text nodes, the document descends into its children and any other,
    // comments among them, is skipped whole.
    if (node->type != GUMBO_NODE_ELEMENT) {
        open.next = node->type == GUMBO_NODE_DOCUMENT ? 0 : ~0u;
        return;
    }
    const GumboTag tag = node->v.element.tag;
    // The children of hidden elements, pre and code are never visited; pre and code are written
    // whole by literal().
    if (isHiddenElement(node) || tag == GUMBO_TAG_PRE || isCode(tag)) {
        if (!isHiddenElement(node))
            literal(node);
        open.next = ~0u;
    } else if (tag == GUMBO_TAG_BR) {
        breakBlock(1);
    } else if (tag == GUMBO_TAG_IMG) {
        text(std::string(attribute(node, "alt")).c_str());
    } else if (tag == GUMBO_TAG_LI) {
        listItem(open);
    } else if (tag == GUMBO_TAG_TD || tag == GUMBO_TAG_TH) {
        // A cell owes " | " only when its row, the nearest open tr, has written output since it
        // began, so a row's first cell, and a cell after empty ones, gets no leading separator.
        const auto row = std::find_if(m_open.rbegin() + 1, m_open.rend(),
                                      [](const Open &o) { return isElement(o.node, GUMBO_TAG_TR); });
        if (row != m_open.rend() && m_out.size() > row->start)
            m_pendingCell = " | ";
    } else if (isStrong(tag) || isEmphasis(tag) || (tag == GUMBO_TAG_A && isLinkTarget(attribute(node, "href")))) {
        if (isHeading(tag) || tag == GUMBO_TAG_DT)
            breakBlock(2);
        // Strong inside strong, or emphasis inside emphasis, adds nothing.
        int &depth = isEmphasis(tag) ? m_emphasis : m_strong;
        // Returning here leaves marked false, so leaveInline writes no closing marker either;
        // links are never skipped and add nothing to either count.
        if (tag != GUMBO_TAG_A && depth > 0)
            return;
        flush();
        // start is taken after flush(), so owed breaks and spaces come before the marker, and an
        // element that writes nothing can be cut back to this point.
        open.start = m_out.size();
        open.marked = true;
        depth += tag == GUMBO_TAG_A ? 0 : 1;
        m_out += tag == GUMBO_TAG_A ? "[" : isEmphasis(tag) ? "*" : "**";
    } else {
        enterBlock(node);
        open.start = m_out.size();
        // A list's numbering starts at its start attribute, with 1 as the floor: a missing,
        // non-numeric, zero or negative value gives 1, and start="5" gives 5., 6., and so on.
        open.ordinal = tag == GUMBO_TAG_OL ? std::max(1, std::atoi(std::string(attribute(node, "start")).c_str())) : 0;
    }
}

void MarkdownRenderer::enterBlock(const GumboNode *node)
{
    const GumboTag tag = node->v.element.tag;
    if (tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL || tag == GUMBO_TAG_MENU || tag == GUMBO_TAG_BLOCKQUOTE) {
        // A list inside an item stays tight.
        breakBlock(m_open.size() >= 2 && isElement(m_open[m_open.size() - 2].node, GUMBO_TAG_LI) ? 1 : 2);
        // m_nesting counts every open list and blockquote, even past MaxPrefixedNesting; leave()
        // checks that limit before prefixing.
        ++m_nesting;
        // Flushing here puts the owed breaks before open.start, which is recorded after this
        // returns, so they stay outside the '> ' prefixing.
        if (tag == GUMBO_TAG_BLOCKQUOTE) {
            // The prefix goes before every line from here, so owed breaks are written now.
            flush();
        }
    } else if (tag == GUMBO_TAG_TR) {
        breakBlock(1);
    } else if (isBlockTag(tag)) {
        breakBlock(2);
    }
}

// The item's number comes from the nearest open list, whose ordinal is incremented in place; an li
// outside any list gets a bullet.
void MarkdownRenderer::listItem(Open &open)
{
    const auto list = std::find_if(m_open.rbegin() + 1, m_open.rend(), [](const Open &o) {
        return isElement(o.node, GUMBO_TAG_UL) || isElement(o.node, GUMBO_TAG_OL) || isElement(o.node, GUMBO_TAG_MENU);
    });
    breakBlock(1);
    // Clearing these before flush() makes the item's own break get written even right after
    // another marker, so each item starts on a fresh line.
    m_itemStart = false;
    m_pendingSpace = false;
    flush();
    open.start = m_out.size();
    if (list != m_open.rend() && list->ordinal > 0)
        m_out += std::to_string(list->ordinal++) + ". ";
    else
        m_out += "- ";
    // Set after the marker so that the blank line owed by a first child such as a <p> is dropped
    // and its text follows "- " directly.
    m_itemStart = true;
}

void MarkdownRenderer::leaveInline(const Open &open)
{
    const GumboTag tag = open.node->v.element.tag;
    if (isHeading(tag) || tag == GUMBO_TAG_DT)
        breakBlock(2);
    if (!open.marked)
        return;
    if (tag != GUMBO_TAG_A)
        --(isEmphasis(tag) ? m_emphasis : m_strong);
    const std::string_view marker = tag == GUMBO_TAG_A ? "[" : isEmphasis(tag) ? "*" : "**";
    // When nothing was written after the marker, the output is cut back to start, marker included,
    // so "<b></b>" or an empty link leaves no trace.
    if (m_out.size() <= open.start + marker.size()) {
        m_out.resize(open.start);
    } else if (tag == GUMBO_TAG_A) {
        const std::string_view href = attribute(open.node, "href");
        // An href holding a space, parenthesis or angle bracket is put in angle brackets, so "a b"
        // gives "](<a b>)".
        const bool plain = href.find_first_of(" ()<>") == std::string_view::npos;
        m_out += plain ? "](" + std::string(href) + ")" : "](<" + std::string(href) + ">)";
    } else {
        m_out += marker;
    }
}

void MarkdownRenderer::leave(const Open &open)
{
    const GumboNode *node = open.node;
    // Elements that enter() wrote whole or skipped need nothing on leaving.
    if (node->type != GUMBO_NODE_ELEMENT || isHiddenElement(node))
        return;
    const GumboTag tag = node->v.element.tag;
    if (tag == GUMBO_TAG_PRE || isCode(tag) || tag == GUMBO_TAG_BR || tag == GUMBO_TAG_IMG)
        return;
    if (isStrong(tag) || isEmphasis(tag) || (tag == GUMBO_TAG_A && isLinkTarget(attribute(node, "href")))) {
        leaveInline(open);
    } else if (tag == GUMBO_TAG_LI) {
        m_itemStart = false;
        if (m_nesting <= MaxPrefixedNesting) {
            // Continuation lines of an item are indented by the marker's width. For "12. " the
            // space lies 3 past start, giving 4; with no space within 12 bytes the width is 2.
            const std::size_t space = m_out.find(' ', open.start);
            const std::size_t marker = space < open.start + 12 ? space - open.start + 1 : 2;
            prefixLines(open.start, "", std::string(marker, ' ').c_str());
        }
        breakBlock(1);
    } else if (tag == GUMBO_TAG_UL || tag == GUMBO_TAG_OL || tag == GUMBO_TAG_MENU || tag == GUMBO_TAG_BLOCKQUOTE) {
        // A blockquote prefixes all of its lines, the first included, and only when it wrote
        // something.
        if (tag == GUMBO_TAG_BLOCKQUOTE && m_nesting <= MaxPrefixedNesting && m_out.size() > open.start)
            prefixLines(open.start, "> ", "> ");
        --m_nesting;
        breakBlock(2);
    } else if (tag == GUMBO_TAG_TR) {
        breakBlock(1);
    } else if (isBlockTag(tag)) {
        breakBlock(2);
    }
}

// Puts first before the line at from and rest before each later line that has text; blank
// lines inside a blockquote keep its marker.
void MarkdownRenderer::prefixLines(std::size_t from, const char *first, const char *rest)
{
    const std::string_view restView(rest);
    std::string tail = first;
    tail.reserve(m_out.size() - from + 16);
    // The text from 'from' onward is rebuilt in tail and swapped in: "a\n\nb" with "> " becomes ">
    // a\n>\n> b", and a newline that ends the output gets no prefix.
    for (std::size_t i = from; i < m_out.size(); ++i) {
        tail += m_out[i];
        if (m_out[i] != '\n' || i + 1 == m_out.size())
            continue;
        if (m_out[i + 1] != '\n')
            tail += restView;
        else if (restView.starts_with('>'))
            tail += '>';
    }
    m_out.resize(from);
    m_out += tail;
}
