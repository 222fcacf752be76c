// SPDX-License-Identifier: GPL-3.0-or-later
#include "htmlquestions.h"

#include "htmlnodes.h"
#include "questiontext.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

namespace {

// The kinds of candidate; headings count one kind per level.
enum Kind { Heading1, Heading2, Heading3, Heading4, Heading5, Heading6, Term, Summary, Classed, ListLead,
            ParagraphLead, Row, KindCount };

struct Candidate
{
    Kind kind;
    const GumboNode *node;
    const GumboNode *container;
    std::string text;
    bool questionLike;
};

bool isHeadingKind(Kind kind)
{
    return kind <= Heading6;
}

const GumboNode *child(const GumboNode *node, unsigned i)
{
    return static_cast<const GumboNode *>(node->v.element.children.data[i]);
}

// The first child that is not blank text, or null.
const GumboNode *firstMeaningfulChild(const GumboNode *node)
{
    if (node->type != GUMBO_NODE_ELEMENT)
        return nullptr;
    for (unsigned i = 0; i < node->v.element.children.length; ++i) {
        const GumboNode *c = child(node, i);
        if (c->type != GUMBO_NODE_WHITESPACE && c->type != GUMBO_NODE_COMMENT)
            return c;
    }
    return nullptr;
}

bool isEmphasis(const GumboNode *node)
{
    return isElement(node, GUMBO_TAG_STRONG) || isElement(node, GUMBO_TAG_B) || isElement(node, GUMBO_TAG_EM)
        || isElement(node, GUMBO_TAG_I);
}

// The emphasised element an item or paragraph opens with, through one wrapping paragraph.
const GumboNode *leadEmphasis(const GumboNode *node)
{
    const GumboNode *first = firstMeaningfulChild(node);
    if (first && (isElement(first, GUMBO_TAG_P) || isElement(first, GUMBO_TAG_SPAN)))
        first = firstMeaningfulChild(first);
    return first && isEmphasis(first) ? first : nullptr;
}

bool namesQuestion(std::string_view classes)
{
    std::size_t at = 0;
    while (at < classes.size()) {
        const std::size_t end = std::min(classes.find(' ', at), classes.size());
        std::string token;
        for (const char c : classes.substr(at, end - at))
            token += char(std::tolower(static_cast<unsigned char>(c)));
        if (token.ends_with("question") || token.starts_with("question-") || token.starts_with("question_"))
            return true;
        at = end + 1;
    }
    return false;
}

bool hasAncestorIn(const GumboNode *node, const std::unordered_set<const GumboNode *> &set)
{
    for (const GumboNode *up = node->parent; up; up = up->parent) {
        if (set.count(up))
            return true;
    }
    return false;
}

bool isInside(const GumboNode *node, GumboTag tag)
{
    for (const GumboNode *up = node->parent; up; up = up->parent) {
        if (isElement(up, tag))
            return true;
    }
    return false;
}

// Rows of exactly two cells whose first cell asks.
const GumboNode *questionCell(const GumboNode *row)
{
    std::vector<const GumboNode *> cells;
    for (unsigned i = 0; i < row->v.element.children.length; ++i) {
        const GumboNode *c = child(row, i);
        if (isElement(c, GUMBO_TAG_TD) || isElement(c, GUMBO_TAG_TH))
            cells.push_back(c);
    }
    return cells.size() == 2 ? cells.front() : nullptr;
}

// A heading's text without the sign of the link to itself that page generators append.
std::string withoutPermalink(std::string text)
{
    for (const std::string_view sign : {"\xC2\xB6", "\xC2\xA7", "#", "\xF0\x9F\x94\x97"}) {
        if (text.size() > sign.size() && text.ends_with(sign)) {
            text.resize(text.size() - sign.size());
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
            break;
        }
    }
    return text;
}

void addCandidate(std::vector<Candidate> &out, Kind kind, const GumboNode *node, const GumboNode *container)
{
    std::string text = withoutPermalink(textContent(node));
    if (text.empty())
        return;
    const bool asks = readsAsQuestion(text);
    // Paragraph leads and rows are only candidates when they ask, or for a lead when it is
    // numbered as the questions of a series are ("(19) INSERT is slow"); a list item's lead
    // when an answer follows it.
    if (!asks && !(kind == ParagraphLead && opensWithNumber(text)) && (kind == ParagraphLead || kind == Row))
        return;
    if (kind == ListLead && textContent(container).size() <= text.size() + 1)
        return;
    out.push_back({kind, node, container, std::move(text), asks});
}

// Where each id and anchor name of the page starts.
using Anchors = std::unordered_map<std::string_view, unsigned>;

Anchors anchorsOf(const GumboNode *body)
{
    Anchors anchors;
    std::vector<const GumboNode *> pending{body};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT)
            continue;
        for (const char *name : {"id", "name"}) {
            if (const std::string_view value = attribute(node, name); !value.empty())
                anchors.emplace(value, node->v.element.start_pos.offset);
        }
        for (unsigned i = node->v.element.children.length; i > 0; --i)
            pending.push_back(child(node, i - 1));
    }
    return anchors;
}

// A heading that is wholly a link to a later place in the page: an entry of a contents list
// set as headings. A heading that links to itself is a heading, and so is one that links back
// to its entry in the contents above it.
bool isContentsHeading(const GumboNode *heading, const Anchors &anchors)
{
    const GumboNode *link = firstMeaningfulChild(heading);
    if (!link || !isElement(link, GUMBO_TAG_A) || link->parent->v.element.children.length > 1)
        return false;
    const std::string_view href = attribute(link, "href");
    if (!href.starts_with('#'))
        return false;
    const std::string_view target = href.substr(1);
    if (const auto at = anchors.find(target); at != anchors.end() && at->second < heading->v.element.start_pos.offset)
        return false;
    return target != attribute(heading, "id") && target != attribute(link, "id") && target != attribute(link, "name")
        && (!heading->parent || target != attribute(heading->parent, "id"));
}

void collectFrom(const GumboNode *node, const Anchors &anchors, std::vector<Candidate> &out)
{
    const GumboTag tag = node->v.element.tag;
    if (tag >= GUMBO_TAG_H1 && tag <= GUMBO_TAG_H6) {
        if (!isContentsHeading(node, anchors))
            addCandidate(out, Kind(Heading1 + (tag - GUMBO_TAG_H1)), node, nullptr);
    }
    else if (tag == GUMBO_TAG_DT)
        addCandidate(out, Term, node, node->parent);
    else if (tag == GUMBO_TAG_SUMMARY)
        addCandidate(out, Summary, node, node->parent);
    else if (namesQuestion(attribute(node, "class")))
        addCandidate(out, Classed, node, nullptr);
    else if (tag == GUMBO_TAG_LI) {
        if (const GumboNode *lead = leadEmphasis(node))
            addCandidate(out, ListLead, lead, node);
        else if (const GumboNode *first = firstMeaningfulChild(node);
                 first && isElement(first, GUMBO_TAG_P) && readsAsQuestion(textContent(first)))
            addCandidate(out, ListLead, first, node); // generated pages: <li><p>question</p><p>answer</p>
    } else if (tag == GUMBO_TAG_P && !isInside(node, GUMBO_TAG_LI)) {
        if (const GumboNode *lead = leadEmphasis(node))
            addCandidate(out, ParagraphLead, lead, nullptr);
    } else if (tag == GUMBO_TAG_TR) {
        if (const GumboNode *cell = questionCell(node))
            addCandidate(out, Row, cell, node);
    }
}

std::vector<Candidate> collectCandidates(const GumboNode *body)
{
    std::vector<Candidate> out;
    const Anchors anchors = anchorsOf(body);
    std::vector<const GumboNode *> pending{body};
    while (!pending.empty()) {
        const GumboNode *node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT || isHiddenElement(node) || isPageFurniture(node))
            continue;
        collectFrom(node, anchors, out);
        for (unsigned i = node->v.element.children.length; i > 0; --i)
            pending.push_back(child(node, i - 1));
    }
    return out;
}

struct Tally
{
    int all = 0;
    int asking = 0;
};

// The kind that holds the questions: the most question-like candidates, ties to the kind
// listed first; a page whose headings never ask uses its most frequent level from h2 to h4.
Kind questionKind(const std::array<Tally, KindCount> &tally)
{
    static constexpr std::array<Kind, KindCount> Preference = {
        Classed, Summary, Term, Heading2, Heading3, Heading4, Heading1, Heading5, Heading6, ListLead,
        ParagraphLead, Row};
    Kind best = KindCount;
    for (const Kind kind : Preference) {
        if (tally[kind].asking > 0 && (best == KindCount || tally[kind].asking > tally[best].asking))
            best = kind;
    }
    if (best != KindCount)
        return best;
    for (const Kind kind : {Heading2, Heading3, Heading4}) {
        if (tally[kind].all >= 2 && (best == KindCount || tally[kind].all > tally[best].all))
            best = kind;
    }
    return best;
}

// The heading level that holds sections: the nearest used level above the questions'.
int sectionLevel(Kind questions, const std::array<Tally, KindCount> &tally)
{
    if (!isHeadingKind(questions)) {
        return 7; // any heading outside a question may head a section
    }
    for (int kind = questions - 1; kind > Heading1; --kind) {
        if (tally[kind].all > 0)
            return kind + 1;
    }
    return tally[Heading1].all >= 2 && questions != Heading1 ? 1 : 0;
}

// Headings of a page's parts around its questions.
bool isPageSection(std::string_view text)
{
    static constexpr std::array<std::string_view, 14> Names = {
        "contents", "table of contents", "see also", "references", "license", "contact", "comments",
        "navigation", "related", "footnotes", "feedback", "related links", "share", "leave a reply"};
    std::string lower;
    for (const char c : text.substr(0, 40))
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    while (!lower.empty() && (lower.back() == ':' || lower.back() == ' '))
        lower.pop_back();
    return std::find(Names.begin(), Names.end(), lower) != Names.end();
}

bool namesFaq(std::string_view text)
{
    std::string lower;
    for (const char c : text)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("faq") != std::string::npos || lower.find("questions") != std::string::npos;
}

PageMark::Role roleOf(const Candidate &candidate, Kind questions, bool takeAll, int sections,
                      const std::unordered_set<const GumboNode *> &containers)
{
    if (candidate.kind == questions)
        return (takeAll && !isPageSection(candidate.text)) || candidate.questionLike ? PageMark::Role::Question
                                                                                    : PageMark::Role::Stop;
    if (!isHeadingKind(candidate.kind) || hasAncestorIn(candidate.node, containers))
        return PageMark::Role::Question; // not a mark at all: filtered by the caller
    const int level = candidate.kind - Heading1 + 1;
    if (isHeadingKind(questions) && level > questions - Heading1 + 1)
        return PageMark::Role::Question;
    if (sections == 7)
        return level >= 2 ? PageMark::Role::Section : PageMark::Role::Stop;
    return level == sections ? PageMark::Role::Section : PageMark::Role::Stop;
}

// Whether node holds nothing but links to places on the page, counting them.
bool onlyPageLinks(const GumboNode *node, int &links)
{
    if (node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_COMMENT)
        return true;
    if (node->type != GUMBO_NODE_ELEMENT)
        return false;
    if (node->v.element.tag == GUMBO_TAG_A) {
        links += attribute(node, "href").starts_with('#');
        return attribute(node, "href").starts_with('#');
    }
    for (unsigned i = 0; i < node->v.element.children.length; ++i) {
        if (!onlyPageLinks(child(node, i), links))
            return false;
    }
    return true;
}

// Whether all that stands under a heading, up to the next one, is links to places on the
// page: a contents list under a heading of its own, such as one per section.
bool headsOnlyContents(const GumboNode *heading)
{
    const GumboNode *parent = heading->parent;
    if (!parent || parent->type != GUMBO_NODE_ELEMENT)
        return false;
    int links = 0;
    for (unsigned i = heading->index_within_parent + 1; i < parent->v.element.children.length; ++i) {
        const GumboNode *node = child(parent, i);
        if (node->type == GUMBO_NODE_ELEMENT
            && ((node->v.element.tag >= GUMBO_TAG_H1 && node->v.element.tag <= GUMBO_TAG_H6) || node->v.element.tag == GUMBO_TAG_HR))
            break;
        if (!onlyPageLinks(node, links))
            return false;
    }
    return links >= 2;
}

bool isDescendant(const GumboNode *node, const GumboNode *ancestor)
{
    for (const GumboNode *up = node->parent; up; up = up->parent) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// A second kind of question on the same page, such as a list of questions and then terms
// that ask further on: one that is no heading, asks at least twice, and stands wholly before
// or after the questions of the main kind.
Kind secondKind(const std::vector<Candidate> &candidates, Kind questions, const std::array<Tally, KindCount> &tally)
{
    if (isHeadingKind(questions))
        return KindCount;
    for (const Kind kind : {Term, Summary, Classed, ListLead, ParagraphLead}) {
        if (kind == questions || tally[kind].asking < 2)
            continue;
        // Where each kind's questions start and end in the page's order.
        std::size_t first[2] = {candidates.size(), candidates.size()};
        std::size_t last[2] = {0, 0};
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const int which = candidates[i].kind == questions ? 0 : candidates[i].kind == kind ? 1 : -1;
            if (which < 0 || !candidates[i].questionLike)
                continue;
            first[which] = std::min(first[which], i);
            last[which] = i;
        }
        if (last[1] < first[0] || first[1] > last[0])
            return kind;
    }
    return KindCount;
}

// Questions at the level of the page's own title: the first such heading that does not ask,
// or one whose class says so, is the title.
const Candidate *titleAmongQuestions(const std::vector<Candidate> &candidates)
{
    const auto first = std::find_if(candidates.begin(), candidates.end(), [](const Candidate &c) { return c.kind == Heading1; });
    const auto named = std::find_if(candidates.begin(), candidates.end(), [](const Candidate &c) {
        return c.kind == Heading1 && attribute(c.node, "class") == "title";
    });
    return named != candidates.end() ? &*named : first != candidates.end() && !first->questionLike ? &*first : nullptr;
}

void settleSections(std::vector<PageMark> &marks)
{
    // A section heads at least one question; otherwise its heading only ends an answer.
    std::size_t sectionCount = 0;
    PageMark *firstSection = nullptr;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i].role == PageMark::Role::Section
            && (i + 1 == marks.size() || marks[i + 1].role != PageMark::Role::Question))
            marks[i].role = PageMark::Role::Stop;
        if (marks[i].role == PageMark::Role::Section && sectionCount++ == 0)
            firstSection = &marks[i];
    }
    // One section over every question, named for the page, is the page's own heading.
    const auto question = std::find_if(marks.begin(), marks.end(),
                                       [](const PageMark &m) { return m.role == PageMark::Role::Question; });
    if (sectionCount == 1 && question != marks.end() && firstSection < &*question && namesFaq(firstSection->text))
        firstSection->role = PageMark::Role::Stop;
}

} // namespace

std::vector<PageMark> findPageMarks(const GumboNode *body)
{
    const std::vector<Candidate> candidates = collectCandidates(body);
    std::array<Tally, KindCount> tally{};
    for (const Candidate &c : candidates) {
        ++tally[c.kind].all;
        tally[c.kind].asking += c.questionLike ? 1 : 0;
    }
    const Kind questions = questionKind(tally);
    if (questions == KindCount)
        return {};
    // Headings, terms, summaries, question classes and list leads hold statements worded as
    // questions too; elsewhere most of the kind must ask.
    const bool takeAll = questions != ParagraphLead && questions != Row
        ? true : tally[questions].asking * 5 >= tally[questions].all * 3;
    const int sections = sectionLevel(questions, tally);
    const Kind second = secondKind(candidates, questions, tally);
    std::unordered_set<const GumboNode *> containers;
    for (const Candidate &c : candidates) {
        if (c.kind == questions && c.container)
            containers.insert(c.container);
    }
    // The second kind's questions stand outside the main kind's answers, and their own
    // answers hold no section.
    const std::unordered_set<const GumboNode *> mainContainers = containers;
    for (const Candidate &c : candidates) {
        if (c.kind == second && c.container)
            containers.insert(c.container);
    }
    std::vector<PageMark> marks;
    const Candidate *title = questions == Heading1 ? titleAmongQuestions(candidates) : nullptr;
    for (const Candidate &c : candidates) {
        const bool heading = isHeadingKind(c.kind);
        if (c.kind == second && c.questionLike && !hasAncestorIn(c.node, mainContainers)) {
            marks.push_back({PageMark::Role::Question, c.node, c.container, c.text});
            continue;
        }
        if (c.kind != questions && !heading)
            continue;
        PageMark::Role role = &c == title ? PageMark::Role::Stop : roleOf(c, questions, takeAll, sections, containers);
        if (c.kind != questions && role == PageMark::Role::Question)
            continue;
        if (heading && role == PageMark::Role::Question && headsOnlyContents(c.node))
            role = PageMark::Role::Stop;
        if (!marks.empty() && isDescendant(c.node, marks.back().node))
            continue;
        marks.push_back({role, c.node, c.container, c.text});
    }
    settleSections(marks);
    return marks;
}
