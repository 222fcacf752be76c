// SPDX-License-Identifier: GPL-3.0-or-later
#include "htmlnodes.h"

#include "document/asciitext.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace {

// The blank-separated words of an attribute's value, in order.
std::vector<std::string_view> wordsOf(std::string_view list)
{
    // Splits on ' ' only, skipping empty words, so "a  b" yields "a" and "b".
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = std::min(list.find(' ', at), list.size());
        if (end > at)
            words.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

bool joinedBy(char c) { return c == '-' || c == '_'; }

// Whether a word of list is token, or holds it joined by '-' or '_' at either end ("toc-list",
// "page_toc").
bool hasToken(std::string_view list, std::string_view token)
{
    for (const std::string_view word : wordsOf(list)) {
        if (word == token)
            return true;
        // A token at the start needs '-' or '_' right after it, and one at the end needs it right
        // before, so "toc" matches "toc-list" and "page_toc" but not "tocs" or "protoc".
        if (word.size() > token.size()
            && ((word.starts_with(token) && joinedBy(word[token.size()]))
                || (word.ends_with(token) && joinedBy(word[word.size() - token.size() - 1]))))
            return true;
    }
    return false;
}

bool isMarkedContents(const GumboNode *node)
{
    // Checks both id and class: token matches, then three whole words; after both comes
    // role="navigation". All comparisons are case-sensitive.
    for (const char *name : {"id", "class"}) {
        const std::string_view value = attribute(node, name);
        if (hasToken(value, "toc") || hasToken(value, "table-of-contents") || hasToken(value, "breadcrumb")
            || hasToken(value, "navbar") || hasToken(value, "sidebar"))
            return true;
        for (const std::string_view word : wordsOf(value)) {
            if (word == "contents" || word == "shortcontents" || word == "toctree-wrapper")
                return true;
        }
    }
    return attribute(node, "role") == "navigation";
}

// Whether an item holds a link into the page within its first levels.
bool linksIntoPage(const GumboNode *item)
{
    std::vector<std::pair<const GumboNode *, int>> pending{{item, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (isElement(node, GUMBO_TAG_A) && attribute(node, "href").starts_with("#"))
            return true;
        const GumboVector *children = childrenOf(node);
        // The item is at depth 0 and the children of depth-3 nodes are not visited, so li > p >
        // span > a is found but a link one level deeper is not.
        if (!children || depth == 3)
            continue;
        for (unsigned i = 0; i < children->length; ++i)
            pending.push_back({static_cast<const GumboNode *>(children->data[i]), depth + 1});
    }
    return false;
}

// A list whose items nearly all link into the page: a table of contents.
bool isContentsList(const GumboNode *list)
{
    const GumboVector &children = list->v.element.children;
    unsigned items = 0;
    unsigned links = 0;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children.data[i]);
        if (isElement(child, GUMBO_TAG_LI) || isElement(child, GUMBO_TAG_DT)) {
            ++items;
            links += linksIntoPage(child) ? 1 : 0;
        }
    }
    // Needs at least two items with four in five of them linking, in integers: 4 of 5 passes (20
    // >= 20) and 3 of 4 fails (15 < 16). Only direct li or dt children count.
    return items >= 2 && links * 5 >= items * 4;
}

// A header or footer inside one of these belongs to the content around it rather than to the page.
bool hasSectioningAncestor(const GumboNode *node)
{
    for (const GumboNode *up = node->parent; up; up = up->parent) {
        if (up->type == GUMBO_NODE_ELEMENT) {
            switch (up->v.element.tag) {
            case GUMBO_TAG_ARTICLE: case GUMBO_TAG_SECTION: case GUMBO_TAG_LI: case GUMBO_TAG_DETAILS:
            case GUMBO_TAG_DD:
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

} // namespace

// Comments count as hidden, and the listed elements hold no readable text. Any other element is
// hidden by a hidden attribute, whatever its value, or by aria-hidden="true".
bool isHiddenElement(const GumboNode *node)
{
    if (node->type != GUMBO_NODE_ELEMENT)
        return node->type == GUMBO_NODE_COMMENT;
    switch (node->v.element.tag) {
    case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEMPLATE: case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_HEAD: case GUMBO_TAG_INPUT: case GUMBO_TAG_SELECT:
    case GUMBO_TAG_TEXTAREA: case GUMBO_TAG_SVG: case GUMBO_TAG_MATH: case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_OBJECT: case GUMBO_TAG_CANVAS:
        return true;
    default:
        return attribute(node, "hidden").data() != nullptr || attribute(node, "aria-hidden") == "true";
    }
}

// nav and aside always count. header and footer count only with no sectioning ancestor, lists when
// marked or made mostly of in-page links, and div, section and table only when marked.
bool isPageFurniture(const GumboNode *node)
{
    if (node->type != GUMBO_NODE_ELEMENT)
        return false;
    switch (node->v.element.tag) {
    case GUMBO_TAG_NAV: case GUMBO_TAG_ASIDE:
        return true;
    case GUMBO_TAG_HEADER: case GUMBO_TAG_FOOTER:
        return !hasSectioningAncestor(node);
    case GUMBO_TAG_UL: case GUMBO_TAG_OL: case GUMBO_TAG_DL:
        return isMarkedContents(node) || isContentsList(node);
    case GUMBO_TAG_DIV: case GUMBO_TAG_SECTION: case GUMBO_TAG_TABLE:
        return isMarkedContents(node);
    default:
        return false;
    }
}

namespace {

// Elements whose text never runs on into the text before them.
bool separatesWords(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_PRE: case GUMBO_TAG_LI: case GUMBO_TAG_TD:
    case GUMBO_TAG_TH: case GUMBO_TAG_TR: case GUMBO_TAG_DT: case GUMBO_TAG_DD: case GUMBO_TAG_BLOCKQUOTE:
    case GUMBO_TAG_UL: case GUMBO_TAG_OL: case GUMBO_TAG_TABLE: case GUMBO_TAG_H1: case GUMBO_TAG_H2:
    case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
        return true;
    default:
        return false;
    }
}

} // namespace

// Gives the text below a node as one line. Every run of blanks or no-break spaces, each br and
// each boundary of a word-separating element becomes a single space, with none at either end, and
// hidden elements are skipped: "<p>a</p><p>b</p>" gives "a b".
std::string textContent(const GumboNode *node)
{
    std::string text;
    bool space = false;
    std::vector<const GumboNode *> pending{node};
    while (!pending.empty()) {
        const GumboNode *at = pending.back();
        pending.pop_back();
        if (isTextNode(at)) {
            for (const char *p = at->v.text.text; *p; ++p) {
                const bool noBreak = *p == '\xC2' && p[1] == '\xA0';
                // A no-break space is two bytes; p steps past the first here, so the loop's ++p
                // moves past both.
                p += noBreak ? 1 : 0;
                const bool blank = noBreak || *p == ' ' || *p == '\n' || *p == '\t' || *p == '\r' || *p == '\f';
                if (blank) {
                    space = !text.empty();
                } else {
                    if (space)
                        text += ' ';
                    space = false;
                    text += *p;
                }
            }
        } else if (isElement(at, GUMBO_TAG_BR)) {
            space = !text.empty();
        } else if (const GumboVector *children = childrenOf(at); children && !isHiddenElement(at)) {
            if (at->type == GUMBO_NODE_ELEMENT && separatesWords(at->v.element.tag))
                space = !text.empty();
            for (unsigned i = children->length; i > 0; --i)
                pending.push_back(static_cast<const GumboNode *>(children->data[i - 1]));
        }
    }
    return text;
}

namespace {

// Skips leading digits, '.', ')', '(', ':' and spaces, so "1.2) How" gives "How".
std::string_view withoutNumbering(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.' || text[i] == ')'
                               || text[i] == '(' || text[i] == ' ' || text[i] == ':'))
        ++i;
    return text.substr(i);
}

} // namespace

bool readsAsQuestion(std::string_view text)
{
    // Trailing spaces, quotes, ')' and '*' are cut first, so "**Why not?**" still ends in '?'.
    while (!text.empty() && (text.back() == ' ' || text.back() == '"' || text.back() == ')' || text.back() == '*'))
        text.remove_suffix(1);
    if (text.ends_with('?') || text.ends_with("\xEF\xBC\x9F"))
        return true;
    // Matches a "Q:", "Q.", "Q)", or Q followed by a digit at the start, as long as more text
    // follows.
    if (text.size() > 2 && (text[0] == 'Q' || text[0] == 'q')
        && (text[1] == ':' || text[1] == '.' || text[1] == ')' || std::isdigit(static_cast<unsigned char>(text[1]))))
        return true;
    static constexpr std::array<std::string_view, 26> Words = {
        "how", "what", "why", "when", "where", "which", "who", "whose", "can", "could", "should", "would",
        "will", "is", "are", "does", "do", "did", "has", "have", "may", "am", "was", "were", "shall", "must"};
    // The first word after any numbering must be in Words once lowercased, and text with no space
    // never matches, so "3. How do I" reads as a question while a bare "How" does not.
    const std::string_view body = withoutNumbering(text);
    const std::size_t end = body.find(' ');
    if (end == std::string_view::npos)
        return false;
    const std::string word = asciiLowered(body.substr(0, end));
    return std::find(Words.begin(), Words.end(), word) != Words.end();
}
