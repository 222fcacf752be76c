// SPDX-License-Identifier: GPL-3.0-or-later
#include "importhtml.h"

#include "htmlmarkdown.h"
#include "htmlnodes.h"
#include "htmlprepare.h"
#include "htmlquestions.h"
#include "importtext.h"
#include "jsonld.h"

#include <memory>

namespace {

// Deeper, and more attributes to a tag, than any page meant for reading has; they bound the
// parser's time (see limitHtml).
constexpr HtmlLimits Limits{.depth = 256, .attributes = 1000};

struct Parsed
{
    std::string html;
    GumboOutput *output = nullptr;

    explicit Parsed(std::string text) : html(std::move(text))
    {
        GumboOptions options = kGumboDefaultOptions;
        options.max_errors = 0;
        output = gumbo_parse_with_options(&options, html.data(), html.size());
    }
    ~Parsed() { gumbo_destroy_output(&kGumboDefaultOptions, output); }
    Parsed(const Parsed &) = delete;
    Parsed &operator=(const Parsed &) = delete;
};

// The first element of a tag in document order, or null.
const GumboNode *firstElement(const GumboNode *root, GumboTag tag)
{
    std::vector<const GumboNode *> pending{root};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        if (isElement(node, tag))
            return node;
        if (const GumboVector *children = childrenOf(node); children && !isElement(node, GUMBO_TAG_TEMPLATE)) {
            for (unsigned i = children->length; i > 0; --i)
                pending.push_back(static_cast<const GumboNode *>(children->data[i - 1]));
        }
    }
    return nullptr;
}

std::size_t lineOf(const GumboNode *node)
{
    return node->type == GUMBO_NODE_ELEMENT ? node->v.element.start_pos.line : 0;
}

std::string markdownOfHtml(const std::string &html)
{
    Parsed fragment(limitHtml(html, Limits).html);
    MarkdownRenderer renderer;
    if (const GumboNode *body = firstElement(fragment.output->root, GUMBO_TAG_BODY)) {
        const GumboVector &children = body->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            renderer.render(static_cast<const GumboNode *>(children.data[i]));
    }
    return renderer.take();
}

std::string textOfHtml(const std::string &html)
{
    Parsed fragment(limitHtml(html, Limits).html);
    return textContent(fragment.output->root);
}

// Elements below root for which keep() holds, in document order, not looking inside them.
template<typename Keep>
std::vector<const GumboNode *> elementsWhere(const GumboNode *root, Keep keep)
{
    std::vector<const GumboNode *> found;
    std::vector<const GumboNode *> pending{root};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_DOCUMENT)
            continue;
        if (node != root && keep(node)) {
            found.push_back(node);
            continue;
        }
        const GumboVector *children = childrenOf(node);
        for (unsigned i = children->length; i > 0; --i)
            pending.push_back(static_cast<const GumboNode *>(children->data[i - 1]));
    }
    return found;
}

bool isJsonLd(const GumboNode *node)
{
    return isElement(node, GUMBO_TAG_SCRIPT) && attribute(node, "type").find("ld+json") != std::string_view::npos;
}

bool isMicrodataQuestion(const GumboNode *node)
{
    return attribute(node, "itemtype").ends_with("schema.org/Question");
}

std::vector<ImportedEntry> jsonLdEntries(const std::vector<const GumboNode *> &scripts)
{
    std::vector<ImportedEntry> entries;
    for (const GumboNode *script : scripts) {
        const GumboVector &children = script->v.element.children;
        if (!isJsonLd(script) || children.length == 0)
            continue;
        const auto *text = static_cast<const GumboNode *>(children.data[0]);
        if (!isTextNode(text))
            continue;
        for (StructuredQuestion &q : jsonLdQuestions(text->v.text.text))
            entries.push_back({ImportedEntry::Kind::Question, textOfHtml(q.name), markdownOfHtml(q.answer),
                               lineOf(script)});
    }
    return entries;
}

bool hasItemProperty(const GumboNode *node, std::string_view name)
{
    const std::string_view list = attribute(node, "itemprop");
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t end = std::min(list.find(' ', at), list.size());
        if (list.substr(at, end - at) == name)
            return true;
        at = end + 1;
    }
    return false;
}

const GumboNode *firstProperty(const GumboNode *root, std::string_view name)
{
    const auto found = elementsWhere(root, [name](const GumboNode *n) { return hasItemProperty(n, name); });
    return found.empty() ? nullptr : found.front();
}

std::vector<ImportedEntry> microdataEntries(const std::vector<const GumboNode *> &items)
{
    std::vector<ImportedEntry> entries;
    for (const GumboNode *item : items) {
        if (!isMicrodataQuestion(item))
            continue;
        const GumboNode *name = firstProperty(item, "name");
        if (!name)
            continue;
        std::string question = attribute(name, "content").empty() ? textContent(name)
                                                                   : std::string(attribute(name, "content"));
        std::string answer;
        if (const GumboNode *accepted = firstProperty(item, "acceptedAnswer")) {
            const GumboNode *text = firstProperty(accepted, "text");
            MarkdownRenderer renderer;
            renderer.render(text ? text : accepted);
            answer = renderer.take();
        }
        if (!question.empty())
            entries.push_back({ImportedEntry::Kind::Question, std::move(question), std::move(answer), lineOf(item)});
    }
    return entries;
}

const GumboNode *nextSibling(const GumboNode *node)
{
    const GumboNode *parent = node->parent;
    if (!parent)
        return nullptr;
    const GumboVector *siblings = childrenOf(parent);
    const unsigned next = unsigned(node->index_within_parent) + 1;
    return siblings && next < siblings->length ? static_cast<const GumboNode *>(siblings->data[next]) : nullptr;
}

// The next node after node and all below it, not leaving container.
const GumboNode *following(const GumboNode *node, const GumboNode *container)
{
    for (; node && node != container; node = node->parent) {
        if (const GumboNode *next = nextSibling(node))
            return next;
    }
    return nullptr;
}

std::size_t depthOf(const GumboNode *node)
{
    std::size_t depth = 0;
    for (; node->parent; node = node->parent)
        ++depth;
    return depth;
}

// The ancestors of before that are not ancestors of after, outermost first.
std::vector<const GumboNode *> pathDownTo(const GumboNode *after, const GumboNode *before)
{
    std::vector<const GumboNode *> path;
    std::size_t a = depthOf(after);
    std::size_t b = depthOf(before);
    for (; a > b; --a)
        after = after->parent;
    for (; b > a; --b) {
        before = before->parent;
        path.push_back(before);
    }
    while (after != before && after && before) {
        after = after->parent;
        before = before->parent;
        path.push_back(before);
    }
    if (!path.empty())
        path.pop_back(); // the common ancestor
    return {path.rbegin(), path.rend()};
}

// Renders what lies between the end of after and the start of before (null: the end of the
// page), inside container when there is one. Each node is looked at once: the walk climbs out
// of after and descends only along the path to before.
std::string answerBetween(const GumboNode *after, const GumboNode *before, const GumboNode *container)
{
    const std::vector<const GumboNode *> path = before ? pathDownTo(after, before) : std::vector<const GumboNode *>();
    std::size_t down = 0;
    bool started = false; // something of the answer came already
    MarkdownRenderer renderer;
    const GumboNode *node = following(after, container);
    while (node && node != before) {
        if (down < path.size() && node == path[down]) {
            ++down;
            const GumboVector *children = childrenOf(node);
            node = children && children->length > 0 ? static_cast<const GumboNode *>(children->data[0])
                                                     : following(node, container);
            continue;
        }
        if (isElement(node, GUMBO_TAG_BLOCKQUOTE) && !started) {
            // Old pages indent whole answers with a blockquote; its content is the answer.
            const GumboVector &children = node->v.element.children;
            for (unsigned i = 0; i < children.length; ++i)
                renderer.render(static_cast<const GumboNode *>(children.data[i]));
        } else if (!isPageFurniture(node)) {
            renderer.render(node);
        }
        started = started || node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEXT;
        node = following(node, container);
    }
    return renderer.take();
}

// The page's text as lines: text nodes as they stand, a line break at each block element.
std::string pageText(const GumboNode *root)
{
    std::string text;
    std::vector<const GumboNode *> pending{root};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        if (isTextNode(node)) {
            text += node->v.text.text;
            continue;
        }
        if (node->type != GUMBO_NODE_ELEMENT || isHiddenElement(node) || isPageFurniture(node))
            continue;
        switch (node->v.element.tag) {
        case GUMBO_TAG_BR: case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_PRE: case GUMBO_TAG_LI:
        case GUMBO_TAG_TR: case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4:
        case GUMBO_TAG_H5: case GUMBO_TAG_H6: case GUMBO_TAG_HR: case GUMBO_TAG_DT: case GUMBO_TAG_DD:
            text += '\n';
            break;
        default:
            break;
        }
        const GumboVector &children = node->v.element.children;
        for (unsigned i = children.length; i > 0; --i)
            pending.push_back(static_cast<const GumboNode *>(children.data[i - 1]));
    }
    return text;
}

// An answer without the "A:" that some pages put before it.
std::string withoutAnswerMarker(std::string answer)
{
    for (const std::string_view marker : {"A:", "A.", "Answer:", "**A:**"}) {
        if (answer.starts_with(marker) && answer.size() > marker.size() && answer[marker.size()] == ' ')
            return answer.substr(answer.find_first_not_of(' ', marker.size()));
    }
    return answer;
}

std::vector<ImportedEntry> shapeEntries(const GumboNode *body)
{
    const std::vector<PageMark> marks = findPageMarks(body);
    std::vector<ImportedEntry> entries;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const PageMark &mark = marks[i];
        if (mark.role == PageMark::Role::Stop)
            continue;
        ImportedEntry entry;
        entry.question = mark.text;
        entry.sourceLine = lineOf(mark.node);
        if (mark.role == PageMark::Role::Section)
            entry.kind = ImportedEntry::Kind::Section;
        else
            entry.answer = withoutAnswerMarker(
                answerBetween(mark.node, i + 1 < marks.size() ? marks[i + 1].node : nullptr, mark.container));
        entries.push_back(std::move(entry));
    }
    return entries;
}


} // namespace

ImportedFaq readHtml(std::string_view bytes)
{
    LimitedHtml limited = limitHtml(decodeHtmlBytes(bytes), Limits);
    ImportedFaq faq;
    faq.leftOut = std::move(limited.leftOut);
    Parsed page(std::move(limited.html));
    const GumboNode *root = page.output->root;
    const GumboNode *body = firstElement(root, GUMBO_TAG_BODY);
    if (const GumboNode *title = firstElement(root, GUMBO_TAG_TITLE))
        faq.title = textContent(title);
    if (faq.title.empty()) {
        if (const GumboNode *heading = firstElement(root, GUMBO_TAG_H1))
            faq.title = textContent(heading);
    }
    // The page's text, not its markup.
    if (faq.title.empty())
        faq.title = firstLineTitle(pageText(body ? body : root));
    // One walk finds both kinds of structured data.
    const auto structured = elementsWhere(root, [](const GumboNode *n) { return isJsonLd(n) || isMicrodataQuestion(n); });
    faq.entries = jsonLdEntries(structured);
    if (faq.entries.empty())
        faq.entries = microdataEntries(structured);
    if (faq.entries.empty()) {
        faq.entries = shapeEntries(body ? body : root);
        // A page that only wraps a plain-text FAQ, in <pre> or paragraphs, reads as that text.
        if (faq.entries.empty())
            faq.entries = readPlainText(pageText(body ? body : root)).entries;
    }
    return faq;
}
