// SPDX-License-Identifier: GPL-3.0-or-later
#include "commonmark.h"

#include "htmltext.h"

#include "document/asciitext.h"
#include "formats/shared/cmarktree.h"

#include <algorithm>
#include <array>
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
    // Alignment as a style: HTML has no align attribute on table cells any more.
    return CMARK_OPT_FOOTNOTES | CMARK_OPT_TABLE_PREFER_STYLE_ATTRIBUTES
        | (raw == RawHtml::Kept ? CMARK_OPT_UNSAFE : CMARK_OPT_DEFAULT);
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

// A web address whose host no browser could reach, such as one GitHub's autolinks took from
// text holding control characters: no valid HTML as a link.
bool hasBadHost(std::string_view url)
{
    std::size_t start = std::string_view::npos;
    for (const std::string_view scheme : {"http://", "https://", "ftp://"}) {
        if (startsWithCaseless(url, scheme))
            start = scheme.size();
    }
    if (start == std::string_view::npos)
        return false;
    std::string_view host = url.substr(start, url.find_first_of("/?#", start) - start);
    host.remove_prefix(std::min(host.size(), host.find('@') + 1));
    host = host.substr(0, host.find(':'));
    // Labels of letters, digits and inner hyphens.
    std::string dotted(1, '.');
    dotted.append(host).push_back('.');
    return host.empty() || dotted.find("..") != std::string::npos || dotted.find(".-") != std::string::npos
        || dotted.find("-.") != std::string::npos || !std::all_of(host.begin(), host.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'
                   || c == '.';
           });
}

bool isUnsafe(cmark_node *node, RawHtml raw)
{
    const char *url = cmark_node_get_url(node);
    const std::string_view address = url != nullptr ? url : "";
    return (cmark_node_get_type(node) == CMARK_NODE_IMAGE && address.empty()) || hasBadHost(address)
        || (raw == RawHtml::Dropped && isUnsafeUrl(address));
}

// The address as HTML takes it: a '%' that starts no escape, a second '#', encoded.
void encodeUrl(cmark_node *node)
{
    if (const char *url = cmark_node_get_url(node))
        cmark_node_set_url(node, encodedUrl(url).c_str());
}

void unwrapUnsafe(cmark_node *root, RawHtml raw)
{
    const auto isLink = [](cmark_node *node) {
        const cmark_node_type type = cmark_node_get_type(node);
        return type == CMARK_NODE_LINK || type == CMARK_NODE_IMAGE;
    };
    unwrapAll(root, [&](cmark_node *node) { return isLink(node) && isUnsafe(node, raw); });
    forEachNode(root, [&](cmark_node *node) {
        if (isLink(node))
            encodeUrl(node);
    });
}

// Stands in for the literal of a highlighted code block until its HTML replaces it.
constexpr std::string_view CodeMark = "\x01\x02code\x02\x01";

// cmark-gfm's HTML made the page's: each of what comes first, in place of what follows.
constexpr std::pair<std::string_view, std::string_view> Tidy[] = {
    // A line wider than a phone scrolls, and tabindex lets the keyboard scroll it too.
    {"<pre>", "<pre tabindex=\"0\">"},
    // A void element's closing slash means nothing in HTML.
    {" />", ">"},
    {"<th>", "<th scope=\"col\">"},
    {"<th style", "<th scope=\"col\" style"},
    {" disabled=\"\"", " disabled"},
    {"<input type=\"checkbox\"", "<input type=\"checkbox\" aria-label=\""},
    // Footnotes' ids, before which goes the text's prefix.
    {" id=\"fn-", " id=\""},
    {" href=\"#fn-", " href=\"#"},
    {" id=\"fnref-", " id=\""},
    {" href=\"#fnref-", " href=\"#"},
    {CodeMark, ""},
    // Footnotes hold no heading: a section without one is for an outline, not a list.
    {"<section class=\"footnotes\" data-footnotes>", "<div class=\"footnotes\" data-footnotes>"},
    // cmark-gfm names a footnote's way back in English.
    {" data-footnote-backref aria-label=\"Back to content\"", " data-footnote-backref aria-label=\""},
};

// What replaces Tidy's entry at index: the ones that need the text's own words in full.
void appendTidied(std::string &out, std::size_t index, const MarkdownHtml &how, std::vector<std::string> &codes,
                  std::size_t &code)
{
    out += Tidy[index].second;
    switch (index) {
    case 5:
        appendHtmlEscaped(out, how.taskName);
        out += '"';
        break;
    case 6:
    case 7:
    case 8:
    case 9:
        out += how.idPrefix;
        out += Tidy[index].first.substr(Tidy[index].second.size());
        break;
    case 10:
        if (code < codes.size())
            out += codes[code++];
        break;
    case 12:
        appendHtmlEscaped(out, how.footnoteBack);
        out += '"';
        break;
    default:
        break;
    }
}

void appendRendered(std::string &out, cmark_node *node, const MarkdownHtml &how, std::vector<std::string> codes = {},
                    std::size_t trimFront = 0, std::size_t trimBack = 0)
{
    const std::unique_ptr<char, decltype(&std::free)> html(
        cmark_render_html(node, optionsFor(how.raw), markdownExtensions()), &std::free);
    std::string_view text(html.get());
    text = text.substr(std::min(trimFront, text.size()));
    text.remove_suffix(std::min(trimBack, text.size()));
    std::string tidied;
    tidied.reserve(text.size());
    std::size_t code = 0;
    bool footnotes = false;
    std::array<std::size_t, std::size(Tidy)> next{};
    for (std::size_t t = 0; t < std::size(Tidy); ++t)
        next[t] = text.find(Tidy[t].first);
    for (std::size_t done = 0;;) {
        // Each entry's next place found again only once passed, so the text is read once.
        for (std::size_t t = 0; t < std::size(Tidy); ++t) {
            if (next[t] < done)
                next[t] = text.find(Tidy[t].first, done);
        }
        const std::size_t which = std::size_t(std::min_element(next.begin(), next.end()) - next.begin());
        const std::size_t at = next[which];
        tidied.append(text.substr(done, at - done));
        if (at == std::string_view::npos)
            break;
        appendTidied(tidied, which, how, codes, code);
        footnotes = footnotes || which == std::size(Tidy) - 1;
        done = at + Tidy[which].first.size();
    }
    // The footnotes come last, and close last.
    constexpr std::string_view Close = "</section>\n";
    if (footnotes && tidied.ends_with(Close))
        tidied.replace(tidied.size() - Close.size(), Close.size(), "</div>\n");
    appendHtmlStandIns(out, tidied);
}

// A fenced block in a language the highlighter knows gets its HTML in codes, and the mark
// that stands in for it until the block is rendered.
void highlight(cmark_node *code, std::vector<std::string> &codes)
{
    const char *info = cmark_node_get_fence_info(code);
    const std::string_view fence = info != nullptr ? info : "";
    const std::string_view language = fence.substr(0, fence.find_first_of(" \t"));
    std::string html;
    if (language.empty() || !appendHighlightedCode(html, cmark_node_get_literal(code), language))
        return;
    codes.push_back(std::move(html));
    cmark_node_set_literal(code, std::string(CodeMark).c_str());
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

void appendCommonMarkHtml(std::string &out, std::string_view text, int headingLevel, const MarkdownHtml &how)
{
    const OwnedNode root = parse(text, how.raw);
    // Never more than one level below the heading before, so the page's outline skips none.
    // One walk: links and images are unwrapped after it, which would cut it short.
    int previous = headingLevel;
    std::vector<cmark_node *> unsafe;
    std::vector<std::string> codes;
    forEachNode(root.get(), [&](cmark_node *node) {
        const cmark_node_type type = cmark_node_get_type(node);
        if (type == CMARK_NODE_HEADING) {
            previous = std::min({6, cmark_node_get_heading_level(node) + headingLevel, previous + 1});
            cmark_node_set_heading_level(node, previous);
        } else if (type == CMARK_NODE_LINK || type == CMARK_NODE_IMAGE) {
            if (isUnsafe(node, how.raw))
                unsafe.push_back(node);
            else
                encodeUrl(node);
        } else if (type == CMARK_NODE_CODE_BLOCK && how.highlight == CodeHighlight::On) {
            highlight(node, codes);
        }
    });
    for (cmark_node *node : unsafe)
        unwrap(node);
    appendRendered(out, root.get(), how, std::move(codes));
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
    appendRendered(out, paragraph, MarkdownHtml{.raw = raw, .highlight = CodeHighlight::Off, .idPrefix = {}, .taskName = {}}, {},
                   Open.size(), Close.size());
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
