// SPDX-License-Identifier: GPL-3.0-or-later
#include "importhtml.h"

#include "htmlmarkdown.h"
#include "htmlnodes.h"
#include "htmlprepare.h"
#include "htmlquestions.h"
#include "importtext.h"
#include "jsonld.h"

#include <memory>
#include <optional>

namespace {

// Deeper, and more attributes to a tag, than any page meant for reading has; they bound the
// parser's time (see limitHtml).
constexpr HtmlLimits Limits{.depth = 256, .attributes = 1000};

// A page parsed where it lies, or in the text it owns (a decoded or limited copy).
struct Parsed
{
    std::string owned;
    std::string_view html;
    GumboOutput *output = nullptr;

    Parsed(std::string_view page, LimitedHtml limited, std::optional<std::string> decoded = std::nullopt)
        : owned(!limited.unchanged ? std::move(limited.html) : decoded ? std::move(*decoded) : std::string())
        , html(!limited.unchanged || decoded ? std::string_view(owned) : page)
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
    Parsed fragment(html, limitHtml(html, Limits));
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
    Parsed fragment(html, limitHtml(html, Limits));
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

// Names the parts of the page that no answer renders: navigation, contents lists, comments.
void reportFurniture(ImportedFaq &faq, const GumboNode *body)
{
    std::vector<const GumboNode *> pending{body};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        if (node->type == GUMBO_NODE_COMMENT) {
            faq.leftOut.push_back({node->v.text.start_pos.line, "a comment"});
            continue;
        }
        if (node->type != GUMBO_NODE_ELEMENT || isHiddenElement(node))
            continue;
        if (isPageFurniture(node)) {
            const GumboTag tag = node->v.element.tag;
            faq.leftOut.push_back({lineOf(node), tag == GUMBO_TAG_NAV || tag == GUMBO_TAG_ASIDE ? "navigation"
                                                     : tag == GUMBO_TAG_HEADER || tag == GUMBO_TAG_FOOTER
                                                         ? "the page's header or footer"
                                                         : "a contents list"});
            continue;
        }
        const GumboVector &children = node->v.element.children;
        for (unsigned i = children.length; i > 0; --i)
            pending.push_back(static_cast<const GumboNode *>(children.data[i - 1]));
    }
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
std::string renderUpTo(const GumboNode *node, const std::vector<const GumboNode *> &path, const GumboNode *before,
                       const GumboNode *container)
{
    std::size_t down = 0;
    bool started = false; // something of the answer came already
    MarkdownRenderer renderer;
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

std::string answerBetween(const GumboNode *after, const GumboNode *before, const GumboNode *container)
{
    return renderUpTo(following(after, container), before ? pathDownTo(after, before) : std::vector<const GumboNode *>(),
                      before, container);
}

// What the page says before its first question (null: the whole page).
std::string introductionBefore(const GumboNode *body, const GumboNode *before)
{
    const GumboVector *children = childrenOf(body);
    if (!children || children->length == 0)
        return {};
    return renderUpTo(static_cast<const GumboNode *>(children->data[0]),
                      before ? pathDownTo(body, before) : std::vector<const GumboNode *>(), before, body);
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

const GumboNode *firstElementChild(const GumboNode *node)
{
    const GumboVector *children = childrenOf(node);
    for (unsigned i = 0; children && i < children->length; ++i) {
        const auto *child = static_cast<const GumboNode *>(children->data[i]);
        if (child->type == GUMBO_NODE_ELEMENT)
            return child;
    }
    return nullptr;
}

// The element just before node among its siblings, or null.
const GumboNode *previousElement(const GumboNode *node)
{
    const GumboVector *siblings = node->parent ? childrenOf(node->parent) : nullptr;
    for (unsigned i = unsigned(node->index_within_parent); siblings && i > 0; --i) {
        const auto *sibling = static_cast<const GumboNode *>(siblings->data[i - 1]);
        if (sibling->type == GUMBO_NODE_ELEMENT)
            return sibling;
    }
    return nullptr;
}

bool isWithin(const GumboNode *node, const GumboNode *ancestor)
{
    for (; node; node = node->parent) {
        if (node == ancestor)
            return true;
    }
    return false;
}

// What follows a mark that ends answers without opening one (a heading that asks nothing),
// or an answer's container, up to the next mark: kept, the heading with it.
std::string strayAfter(const GumboNode *from, const GumboNode *next, const GumboNode *body)
{
    if (!from)
        return {};
    std::vector<const GumboNode *> path = next ? pathDownTo(from, next) : std::vector<const GumboNode *>();
    // When the next mark lies inside from, the walk goes down into from too.
    if (next && next != from && isWithin(next, from))
        path.insert(path.begin(), from);
    return renderUpTo(from, path, next, body);
}

void addAnchorsOf(const GumboNode *node, std::vector<std::string> &anchors)
{
    for (const char *name : {"id", "name"}) {
        if (const std::string_view value = attribute(node, name); !value.empty())
            anchors.emplace_back(value);
    }
}

// The anchors links reach a question by: those on its element and inside it, on the
// elements it opens (a list item, a section), and on empty anchors
// just before it.
std::vector<std::string> anchorsOfMark(const GumboNode *mark)
{
    std::vector<std::string> anchors;
    for (const GumboNode *up = mark; up && up->type == GUMBO_NODE_ELEMENT && !isElement(up, GUMBO_TAG_BODY); up = up->parent) {
        const bool list = isElement(up, GUMBO_TAG_UL) || isElement(up, GUMBO_TAG_OL) || isElement(up, GUMBO_TAG_DL)
            || isElement(up, GUMBO_TAG_TABLE) || isElement(up, GUMBO_TAG_MAIN);
        if (up != mark && (list || !isWithin(mark, firstElementChild(up))))
            break;
        addAnchorsOf(up, anchors);
    }
    std::vector<const GumboNode *> pending{mark};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        if (node != mark && node->type == GUMBO_NODE_ELEMENT)
            addAnchorsOf(node, anchors);
        if (const GumboVector *children = childrenOf(node))
            for (unsigned i = children->length; i > 0; --i)
                pending.push_back(static_cast<const GumboNode *>(children->data[i - 1]));
    }
    for (const GumboNode *before = previousElement(mark); before && isElement(before, GUMBO_TAG_A) && textContent(before).empty();
         before = previousElement(before))
        addAnchorsOf(before, anchors);
    return anchors;
}

// The entries of the marks; text that stands under none of them is kept in the answer
// before it, else in the introduction, and named.
void addShapeEntries(ImportedFaq &faq, const GumboNode *body, const std::vector<PageMark> &marks)
{
    const auto keep = [&faq](std::string stray, const GumboNode *at) {
        if (stray.find_first_not_of(" \t\n") == std::string::npos)
            return;
        const bool answered = !faq.entries.empty() && faq.entries.back().kind == ImportedEntry::Kind::Question;
        if (!faq.entries.empty())
            faq.moved.push_back({lineOf(at), answered ? "text under no question, kept in the answer before it"
                                                      : "text under no question, kept in the introduction"});
        std::string &into = answered ? faq.entries.back().answer : faq.introduction;
        into += (into.empty() ? "" : "\n\n") + stray;
    };
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const PageMark &mark = marks[i];
        const GumboNode *next = i + 1 < marks.size() ? marks[i + 1].node : nullptr;
        if (mark.role == PageMark::Role::Stop) {
            keep(strayAfter(mark.node, next, body), mark.node);
            continue;
        }
        ImportedEntry entry{ImportedEntry::Kind::Question, mark.text, {}, lineOf(mark.node), anchorsOfMark(mark.node)};
        if (mark.role == PageMark::Role::Section) {
            keep(strayAfter(following(mark.node, body), next, body), mark.node);
            entry.kind = ImportedEntry::Kind::Section;
            faq.entries.push_back(std::move(entry));
            continue;
        }
        entry.answer = withoutAnswerMarker(answerBetween(mark.node, next, mark.container));
        faq.entries.push_back(std::move(entry));
        if (mark.container && !isWithin(next, mark.container))
            keep(strayAfter(following(mark.container, body), next, body), mark.container);
    }
}

} // namespace

ImportedFaq readHtml(std::string_view bytes)
{
    // A page in UTF-8 already, within the limits, is parsed where it lies: no copy of it
    // stands beside the parser's tree.
    std::optional<std::string> decoded;
    if (!isUtf8AsIs(bytes))
        decoded = decodeHtmlBytes(bytes);
    const std::string_view source = decoded ? std::string_view(*decoded) : bytes;
    LimitedHtml limited = limitHtml(source, Limits);
    ImportedFaq faq;
    faq.leftOut = std::move(limited.leftOut);
    Parsed page(source, std::move(limited), std::move(decoded));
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
    if (!faq.entries.empty())
        return faq;
    if (!body)
        body = root;
    reportFurniture(faq, body);
    const std::vector<PageMark> marks = findPageMarks(body);
    if (!marks.empty())
        faq.introduction = introductionBefore(body, marks.front().node);
    addShapeEntries(faq, body, marks);
    if (!faq.entries.empty())
        return faq;
    faq.introduction.clear();
    // A page that only wraps a plain-text FAQ, in <pre> or paragraphs, reads as that text.
    ImportedFaq text = readPlainText(pageText(body));
    faq.entries = std::move(text.entries);
    faq.introduction = faq.entries.empty() ? introductionBefore(body, nullptr) : std::move(text.introduction);
    return faq;
}
