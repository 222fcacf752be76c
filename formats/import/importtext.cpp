// SPDX-License-Identifier: GPL-3.0-or-later
#include "importtext.h"

#include "questiontext.h"
#include "textnumbering.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <vector>

using namespace textfaq;

namespace {

// Whether a line opens a mail header ("From: ...", "Newsgroups: ...").
bool isHeaderLine(std::string_view text)
{
    static constexpr std::array<std::string_view, 16> Names = {
        "from:", "newsgroups:", "date:", "message-id:", "archive-name:", "organization:", "followup-to:",
        "reply-to:", "summary:", "keywords:", "expires:", "approved:", "path:", "references:", "last-modified:",
        "posting-frequency:"};
    return std::any_of(Names.begin(), Names.end(), [text](std::string_view n) { return startsWithCaseless(text, n); });
}

// The lines of the mail header a digest may open with: its first paragraph, when it has one.
std::size_t headerEnd(const std::vector<Line> &lines)
{
    std::size_t i = 0;
    while (i < lines.size() && lines[i].blank)
        ++i;
    const std::size_t first = i;
    bool header = false;
    for (; i < lines.size() && !lines[i].blank; ++i)
        header = header || isHeaderLine(trimmedInLine(lines[i].text));
    return header ? i : first;
}

// Questions on lines of their own, without a marker: a line that asks after a blank line,
// its answer indented further; all at the indentation the first of them has.
std::vector<Candidate> bareQuestions(const std::vector<Line> &lines, std::size_t from)
{
    std::vector<Candidate> bare;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].blank || (i > 0 && !lines[i - 1].blank) || (!bare.empty() && lines[i].indent != lines[bare.front().line].indent))
            continue;
        Candidate c;
        c.line = i;
        c.asks = endsWithQuestionMark(lines[i].text);
        c.end = wrappedEnd(lines, i, c.asks);
        std::size_t answer = c.end;
        while (answer < lines.size() && lines[answer].blank)
            ++answer;
        if (!c.asks || answer == lines.size() || lines[answer].indent <= lines[i].indent)
            continue;
        c.question = trimmedInLine(lines[i].text);
        bare.push_back(c);
    }
    return bare;
}

struct Mark
{
    std::size_t line;
    std::size_t end;
    ImportedEntry::Kind kind;
};

// Marks of the style the text uses most: digest parts, "Q:" markers, numbers, bare lines.
std::vector<Mark> styleMarks(const std::vector<Line> &lines, std::size_t from)
{
    std::vector<Candidate> numbered, asked, subjects;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lines[i].blank)
            continue;
        if (std::optional<Candidate> c = candidateAt(lines, i)) {
            auto &group = c->style == Style::Numbered ? numbered : c->style == Style::Subject ? subjects : asked;
            group.push_back(*c);
        }
    }
    dropListedQuestions(asked, lines);
    dropWeak(numbered, lines);
    dropContents(numbered, lines);
    acceptNumbered(numbered, lines);
    const auto questionCount = std::count_if(numbered.begin(), numbered.end(),
                                             [](const Candidate &c) { return c.accepted && !c.section; });
    const std::vector<Candidate> *chosen = &numbered;
    if (subjects.size() >= 2 && std::ptrdiff_t(subjects.size()) >= questionCount / 2)
        chosen = &subjects;
    else if (!asked.empty() && std::ptrdiff_t(asked.size()) >= std::max<std::ptrdiff_t>(questionCount, 1))
        chosen = &asked;
    const std::vector<Candidate> bare = questionCount < 2 && asked.size() < 2 && subjects.size() < 2
        ? bareQuestions(lines, from) : std::vector<Candidate>();
    if (bare.size() >= 2)
        chosen = &bare;
    std::vector<Mark> marks;
    for (const Candidate &c : *chosen) {
        if (chosen != &numbered || c.accepted)
            marks.push_back({c.line, c.section ? c.line + 1 : c.end,
                             c.section ? ImportedEntry::Kind::Section : ImportedEntry::Kind::Question});
    }
    return marks;
}

// An anchor on a line of its own, as AsciiDoc writes it: "[[name]]".
bool isAnchorLine(std::string_view text)
{
    text = trimmedInLine(text);
    return text.size() > 4 && text.starts_with("[[") && text.ends_with("]]");
}

// Underlined lines ("Installation" above "============") head sections; when asked for, those
// that ask are questions, and so are those that do not under the same kind of rule where most
// of them ask: statements in a series of questions.
void addUnderlined(const std::vector<Line> &lines, std::size_t from, bool asking, std::vector<Mark> &marks)
{
    struct Underlined
    {
        std::size_t line;
        char rule;
        bool asks;
    };
    std::vector<Underlined> found;
    for (std::size_t i = std::max<std::size_t>(from, 1); i + 1 < lines.size(); ++i) {
        const std::string_view text = trimmedInLine(lines[i].text);
        const std::string_view rule = trimmedInLine(lines[i + 1].text);
        // "1. INSTALLATION" may underline its name alone, from the name's column.
        const std::size_t skip = lines[i + 1].indent > lines[i].indent ? lines[i + 1].indent - lines[i].indent : 0;
        const std::size_t shown = text.size() - std::min(skip, text.size());
        if (lines[i].blank || !(lines[i - 1].blank || isAnchorLine(lines[i - 1].text)) || !isRule(rule)
            || isRule(text) || !hasLetter(text) || rule.size() + 2 < shown || rule.size() > shown + 4
            || text.size() >= 200)
            continue;
        found.push_back({i, rule[0], asking && endsWithQuestionMark(text)});
    }
    std::array<int, 256> all{}, asked{};
    for (const Underlined &u : found) {
        ++all[static_cast<unsigned char>(u.rule)];
        asked[static_cast<unsigned char>(u.rule)] += u.asks;
    }
    for (const Underlined &u : found) {
        const auto rule = static_cast<unsigned char>(u.rule);
        const bool question = u.asks || (asking && 2 * asked[rule] > all[rule]);
        marks.push_back({u.line, u.line + 2, question ? ImportedEntry::Kind::Question : ImportedEntry::Kind::Section});
    }
}

// "Section A:  The Basics", "Chapter 2: Usage": named parts head sections.
void addNamedSections(const std::vector<Line> &lines, std::size_t from, std::vector<Mark> &marks)
{
    for (std::size_t i = from; i < lines.size(); ++i) {
        const std::string_view text = trimmedInLine(lines[i].text);
        for (const std::string_view word : {"section ", "part ", "chapter "}) {
            if (!startsWithCaseless(text, word) || lines[i].indent > 0)
                continue;
            const std::size_t name = text.find_first_of(".:", word.size());
            if (name != std::string_view::npos && name <= word.size() + 4 && hasLetter(text.substr(name)))
                marks.push_back({i, i + 1, ImportedEntry::Kind::Section});
        }
    }
}

// Entries between rules of one kind ("********"): the first paragraph after each rule asks.
std::vector<Mark> ruledMarks(const std::vector<Line> &lines, std::size_t from)
{
    std::vector<std::size_t> rules;
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (isRule(lines[i].text) && (rules.empty() || trimmedInLine(lines[i].text) == trimmedInLine(lines[rules[0]].text)))
            rules.push_back(i);
    }
    std::vector<Mark> marks;
    for (std::size_t r = 0; rules.size() >= 3 && r < rules.size(); ++r) {
        std::size_t first = rules[r] + 1;
        const std::size_t limit = r + 1 < rules.size() ? rules[r + 1] : lines.size();
        while (first < limit && lines[first].blank)
            ++first;
        std::size_t end = first;
        while (end < limit && !lines[end].blank && end < first + 3)
            ++end;
        if (first < limit && (end == limit || lines[end].blank))
            marks.push_back({first, end, ImportedEntry::Kind::Question});
    }
    return marks;
}

// Marks of the style the text uses most; else underlined questions; else ruled entries.
std::vector<Mark> findMarks(const std::vector<Line> &lines, std::size_t from)
{
    const auto questions = [](const std::vector<Mark> &marks) {
        return std::count_if(marks.begin(), marks.end(), [](const Mark &m) { return m.kind == ImportedEntry::Kind::Question; });
    };
    std::vector<Mark> marks = styleMarks(lines, from);
    std::size_t title = from;
    while (title < lines.size() && lines[title].blank)
        ++title;
    if (questions(marks) >= 2) {
        // Underlined parts head sections, those above the first question too; the title's
        // own underline heads none.
        addUnderlined(lines, std::min(title + 1, marks.front().line), false, marks);
        // A named part just above the first question heads it too.
        addNamedSections(lines, marks.front().line > 3 ? marks.front().line - 3 : 0, marks);
    } else {
        std::vector<Mark> underlined;
        addUnderlined(lines, title + 1, true, underlined);
        if (questions(underlined) > 0)
            marks = std::move(underlined);
        else if (questions(marks) == 0)
            marks = ruledMarks(lines, from);
    }
    // A line marked both as a question and as a section is a question.
    std::sort(marks.begin(), marks.end(), [](const Mark &a, const Mark &b) {
        return a.line < b.line || (a.line == b.line && a.kind == ImportedEntry::Kind::Question && b.kind != a.kind);
    });
    marks.erase(std::unique(marks.begin(), marks.end(), [](const Mark &a, const Mark &b) { return a.line == b.line; }),
                marks.end());
    return marks;
}

// The question's lines joined, its marker ("Q:", "Subject:") left out.
std::string questionText(const std::vector<Line> &lines, const Mark &mark)
{
    const std::optional<Candidate> c = candidateAt(lines, mark.line);
    std::string joined(c ? c->question : trimmedInLine(lines[mark.line].text));
    for (std::size_t i = mark.line + 1; i < mark.end && !isRule(lines[i].text); ++i) {
        joined += ' ';
        joined += trimmedInLine(lines[i].text);
    }
    // Runs of blanks, from alignment or wrapping, as one.
    std::string text;
    for (const char ch : joined) {
        const bool blank = isSpaceOrTab(ch);
        if (!blank || (!text.empty() && text.back() != ' '))
            text += blank ? ' ' : ch;
    }
    return text;
}

std::string expandedIndent(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    for (; i < text.size() && isSpaceOrTab(text[i]); ++i)
        out.append(text[i] == '\t' ? 8 - out.size() % 8 : 1, ' ');
    out += text.substr(i);
    return out;
}

// The answer's lines as they stand, without their common indentation, an "A:" marker, the
// blank lines around them or a rule that closes them.
std::string answerText(const std::vector<Line> &lines, std::size_t first, std::size_t end)
{
    while (first < end && lines[first].blank)
        ++first;
    while (end > first && (lines[end - 1].blank || isRule(lines[end - 1].text)))
        --end;
    std::size_t indent = std::string_view::npos;
    const bool marked = first < end && isAnswerMarker(trimmedInLine(lines[first].text));
    for (std::size_t i = marked ? first + 1 : first; i < end; ++i) {
        if (!lines[i].blank)
            indent = std::min(indent, lines[i].indent);
    }
    std::string answer;
    for (std::size_t i = first; i < end; ++i) {
        if (i == first) {
            const std::string_view text = trimmedInLine(lines[i].text);
            answer += isAnswerMarker(text) ? afterAnswerMarker(text) : text;
        } else if (!lines[i].blank) {
            answer += '\n';
            answer += std::string_view(expandedIndent(lines[i].text)).substr(std::min(indent, lines[i].indent));
        } else {
            answer += '\n';
        }
    }
    return answer;
}

// Text under a section's heading before its first question: kept in the answer before it,
// else in the introduction.
void keepUnderSection(ImportedFaq &faq, std::string text, std::size_t sourceLine)
{
    if (text.find_first_not_of(" \t\n") == std::string::npos)
        return;
    const auto question = std::find_if(faq.entries.rbegin(), faq.entries.rend(),
                                       [](const ImportedEntry &e) { return e.kind == ImportedEntry::Kind::Question; });
    if (!faq.entries.empty())
        faq.moved.push_back({sourceLine, question != faq.entries.rend() ? "text under no question, kept in the answer before it"
                                                                         : "text under no question, kept in the introduction"});
    std::string &into = question != faq.entries.rend() ? question->answer : faq.introduction;
    into += (into.empty() ? "" : "\n\n") + text;
}

void addEntries(ImportedFaq &faq, const std::vector<Line> &lines, const std::vector<Mark> &marks)
{
    // Markers taken off questions ("Q:") and answers ("A:"), named once for the document.
    std::array<std::size_t, 2> marked{};
    std::array<std::size_t, 2> firstMarked{};
    for (std::size_t m = 0; m < marks.size(); ++m) {
        const std::size_t next = m + 1 < marks.size() ? marks[m + 1].line : lines.size();
        ImportedEntry entry{marks[m].kind, questionText(lines, marks[m]), {}, marks[m].line + 1};
        if (qMarker(trimmedInLine(lines[marks[m].line].text)) > 0 && qMarker(entry.question) == 0 && marked[0]++ == 0)
            firstMarked[0] = marks[m].line + 1;
        if (const std::size_t line = marks[m].line; line > 0 && isAnchorLine(lines[line - 1].text)) {
            const std::string_view anchor = trimmedInLine(lines[line - 1].text);
            entry.anchors.emplace_back(anchor.substr(2, anchor.find_first_of(",]") - 2));
        }
        std::size_t answer = std::min(marks[m].end, next);
        // A question's underline belongs to it, never to its answer.
        if (answer < next && answer == marks[m].line + 1 && isRule(lines[answer].text))
            ++answer;
        std::size_t opening = answer;
        while (opening < next && lines[opening].blank)
            ++opening;
        if (marks[m].kind == ImportedEntry::Kind::Question && opening < next && isAnswerMarker(trimmedInLine(lines[opening].text))
            && marked[1]++ == 0)
            firstMarked[1] = opening + 1;
        if (marks[m].kind == ImportedEntry::Kind::Question)
            entry.answer = answerText(lines, answer, next);
        else
            keepUnderSection(faq, answerText(lines, answer, next), answer + 1);
        faq.entries.push_back(std::move(entry));
    }
    if (marked[0] > 0)
        faq.moved.push_back({firstMarked[0], takenOffNote("the question marker (Q:, Question:)", marked[0], "question")});
    if (marked[1] > 0)
        faq.moved.push_back({firstMarked[1], takenOffNote("the answer marker (A:, Answer:)", marked[1], "answer")});
}

} // namespace

std::string firstLineTitle(std::string_view utf8)
{
    // Cut where a character starts, so that the title is whole UTF-8.
    std::size_t cut = std::min<std::size_t>(utf8.size(), 4096);
    while (cut > 0 && cut < utf8.size() && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    const std::string_view text = utf8.substr(0, cut);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::size_t first = text.find_first_not_of(" \t#", start);
        if (first < end)
            return std::string(text.substr(first, end - first));
        start = end + 1;
    }
    return {};
}

ImportedFaq readPlainText(std::string_view utf8)
{
    const std::vector<Line> lines = splitLines(utf8);
    ImportedFaq faq;
    const std::size_t start = headerEnd(lines);
    std::size_t introduction = start;
    for (std::size_t i = 0; i < lines.size() && faq.title.empty(); ++i) {
        const std::string_view text = trimmedInLine(lines[i].text);
        if (i < start && startsWithCaseless(text, "subject:")) {
            faq.title = trimmedInLine(text.substr(8));
        } else if (i >= start && !lines[i].blank) {
            faq.title = text;
            introduction = i + 1;
        }
    }
    if (faq.title.empty())
        faq.title = firstLineTitle(utf8);
    if (start > 0)
        faq.leftOut.push_back({1, "a mail header"});
    const std::vector<Mark> marks = findMarks(lines, start);
    // What comes before the first question is nobody's answer, but it is the author's text.
    const std::size_t first = marks.empty() ? lines.size() : marks.front().line;
    if (introduction < first)
        faq.introduction = answerText(lines, introduction, first);
    addEntries(faq, lines, marks);
    return faq;
}
