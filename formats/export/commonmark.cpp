// SPDX-License-Identifier: GPL-3.0-or-later
#include "commonmark.h"

#include "htmltext.h"

#include "document/asciitext.h"
#include "formats/shared/cmarktree.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct IterFree
{
    void operator()(cmark_iter *iter) const { cmark_iter_free(iter); }
};

int optionsFor(RawHtml raw)
{
    return CMARK_OPT_FOOTNOTES | (raw == RawHtml::Kept ? CMARK_OPT_UNSAFE : CMARK_OPT_DEFAULT);
}

OwnedNode parse(std::string_view text, RawHtml raw)
{
    return parseCommonMark(text, optionsFor(raw));
}

// Every node of the tree once, as its walk enters it.
template<typename Visit>
void forEachNode(cmark_node *root, Visit visit)
{
    const std::unique_ptr<cmark_iter, IterFree> iter(cmark_iter_new(root));
    for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
        if (event == CMARK_EVENT_ENTER)
            visit(cmark_iter_get_node(iter.get()));
    }
}

// Puts a node's children in its place, so a link or an image becomes its text.
void unwrap(cmark_node *node)
{
    while (cmark_node *child = cmark_node_first_child(node))
        cmark_node_insert_before(node, child);
    cmark_node_free(node);
}

// Unwraps the nodes of root that keep pick. Collected first: unlinking while walking would cut
// the walk short.
template<typename Pick>
void unwrapAll(cmark_node *root, Pick pick)
{
    std::vector<cmark_node *> picked;
    forEachNode(root, [&](cmark_node *node) {
        if (pick(node))
            picked.push_back(node);
    });
    for (cmark_node *node : picked)
        unwrap(node);
}

// The addresses libcmark's safe mode empties, which leave a link to nowhere or an image that
// is no valid HTML: shown as their text instead.
bool isUnsafeUrl(std::string_view url)
{
    for (const std::string_view image : {"data:image/png", "data:image/gif", "data:image/jpeg", "data:image/webp"}) {
        if (startsWithCaseless(url, image))
            return false;
    }
    for (const std::string_view scheme : {"javascript:", "vbscript:", "file:", "data:"}) {
        if (startsWithCaseless(url, scheme))
            return true;
    }
    return false;
}

bool isUnsafe(cmark_node *node, RawHtml raw)
{
    const char *url = cmark_node_get_url(node);
    const std::string_view address = url != nullptr ? url : "";
    return (cmark_node_get_type(node) == CMARK_NODE_IMAGE && address.empty())
        || (raw == RawHtml::Dropped && isUnsafeUrl(address));
}

void unwrapUnsafe(cmark_node *root, RawHtml raw)
{
    unwrapAll(root, [raw](cmark_node *node) {
        const cmark_node_type type = cmark_node_get_type(node);
        return (type == CMARK_NODE_LINK || type == CMARK_NODE_IMAGE) && isUnsafe(node, raw);
    });
}

void appendRendered(std::string &out, cmark_node *node, RawHtml raw, std::size_t trimFront = 0,
                    std::size_t trimBack = 0)
{
    const std::unique_ptr<char, decltype(&std::free)> html(cmark_render_html(node, optionsFor(raw), markdownExtensions()), &std::free);
    std::string_view text(html.get());
    text = text.substr(std::min(trimFront, text.size()));
    text.remove_suffix(std::min(trimBack, text.size()));
    // A line wider than a phone scrolls, and tabindex lets the keyboard scroll it too; a void
    // element's closing slash means nothing in HTML.
    constexpr std::string_view Pre = "<pre>";
    constexpr std::string_view Slash = " />";
    std::size_t done = 0;
    std::size_t pre = text.find(Pre);
    std::size_t slash = text.find(Slash);
    while (pre != std::string_view::npos || slash != std::string_view::npos) {
        const bool isPre = pre < slash;
        const std::size_t at = isPre ? pre : slash;
        appendHtmlStandIns(out, text.substr(done, at - done));
        out += isPre ? "<pre tabindex=\"0\">" : ">";
        done = at + (isPre ? Pre.size() : Slash.size());
        (isPre ? pre : slash) = text.find(isPre ? Pre : Slash, done);
    }
    text.remove_prefix(done);
    appendHtmlStandIns(out, text);
}

// A line CommonMark reads as itself: it opens no block and holds nothing inline would read as
// markup, as most questions. Its blanks at the end are dropped, as a paragraph's are.
bool readsAsItself(std::string_view text)
{
    if (text.empty())
        return false;
    const auto first = static_cast<unsigned char>(text.front());
    const bool opensText = (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first >= 0x80;
    return opensText && text.find_first_of("\\`*_[]<>&!\n\r\t") == std::string_view::npos;
}

std::string_view withoutTrailingBlanks(std::string_view text)
{
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

} // namespace

void appendCommonMarkHtml(std::string &out, std::string_view text, int headingLevel, RawHtml raw)
{
    const OwnedNode root = parse(text, raw);
    // Never more than one level below the heading before, so the page's outline skips none.
    // One walk: links and images are unwrapped after it, which would cut it short.
    int previous = headingLevel;
    std::vector<cmark_node *> unsafe;
    forEachNode(root.get(), [&](cmark_node *node) {
        const cmark_node_type type = cmark_node_get_type(node);
        if (type == CMARK_NODE_HEADING) {
            previous = std::min({6, cmark_node_get_heading_level(node) + headingLevel, previous + 1});
            cmark_node_set_heading_level(node, previous);
        } else if ((type == CMARK_NODE_LINK || type == CMARK_NODE_IMAGE) && isUnsafe(node, raw)) {
            unsafe.push_back(node);
        }
    });
    for (cmark_node *node : unsafe)
        unwrap(node);
    appendRendered(out, root.get(), raw);
}

bool appendCommonMarkPhrasing(std::string &out, std::string_view text, RawHtml raw)
{
    if (const std::string_view line = text.substr(0, text.size() - text.ends_with('\n')); readsAsItself(line)) {
        appendHtmlEscaped(out, withoutTrailingBlanks(line));
        return true;
    }
    const OwnedNode root = parse(text, raw);
    cmark_node *paragraph = cmark_node_first_child(root.get());
    if (paragraph == nullptr || cmark_node_get_type(paragraph) != CMARK_NODE_PARAGRAPH
        || cmark_node_next(paragraph) != nullptr)
        return false;
    unwrapUnsafe(paragraph, raw);
    unwrapAll(paragraph, [](cmark_node *node) { return cmark_node_get_type(node) == CMARK_NODE_LINK; });
    constexpr std::string_view Open = "<p>";
    constexpr std::string_view Close = "</p>\n";
    appendRendered(out, paragraph, raw, Open.size(), Close.size());
    return true;
}

namespace {

bool isUnderline(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos || first > 3 || (line[first] != '=' && line[first] != '-'))
        return false;
    const std::size_t end = std::min(line.find_first_not_of(line[first], first), line.size());
    return line.find_first_not_of(" \t\r", end) == std::string_view::npos;
}

} // namespace

std::string commonMarkHeadingsBelow(std::string_view text, int headingLevel)
{
    if (text.find_first_of("#=-") == std::string_view::npos)
        return std::string(text);
    const OwnedNode root = parse(text, RawHtml::Dropped);
    // The new level of each heading, by its first line.
    std::vector<std::pair<std::size_t, int>> headings;
    int previous = headingLevel;
    for (cmark_node *node = cmark_node_first_child(root.get()); node; node = cmark_node_next(node)) {
        if (cmark_node_get_type(node) != CMARK_NODE_HEADING)
            continue;
        previous = std::min({6, cmark_node_get_heading_level(node) + headingLevel, previous + 1});
        headings.emplace_back(std::size_t(cmark_node_get_start_line(node)) - 1, previous);
    }
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    std::string out;
    auto heading = headings.begin();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (heading != headings.end() && heading->first == i) {
            out.append(std::size_t((heading++)->second), '#');
            const std::string_view line = lines[i];
            const std::size_t hashes = std::min(line.find_first_not_of(' '), line.size());
            const std::size_t afterHashes = std::min(line.find_first_not_of('#', hashes), line.size());
            if (afterHashes > hashes && afterHashes - hashes <= 6
                && (afterHashes == line.size() || isSpaceOrTab(line[afterHashes]))) {
                // ATX: its own hashes give way to the new ones.
                out += line.substr(afterHashes);
            } else {
                // Setext: its lines joined on one, its underline, the first line of only '='
                // or '-', dropped.
                for (; i < lines.size() && !isUnderline(lines[i]); ++i)
                    out.append(" ").append(lines[i].substr(std::min(lines[i].find_first_not_of(" \t"), lines[i].size())));
            }
        } else {
            out += lines[i];
        }
        if (i + 1 < lines.size())
            out += '\n';
    }
    return out;
}

std::string commonMarkPlainText(std::string_view text)
{
    if (readsAsItself(text))
        return std::string(withoutTrailingBlanks(text));
    const OwnedNode root = parse(text, RawHtml::Dropped);
    std::string plain;
    forEachNode(root.get(), [&](cmark_node *node) {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
        case CMARK_NODE_CODE_BLOCK:
            plain += cmark_node_get_literal(node);
            break;
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK:
            plain += ' ';
            break;
        default:
            break;
        }
    });
    return plain;
}
