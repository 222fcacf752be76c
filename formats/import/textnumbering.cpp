// SPDX-License-Identifier: GPL-3.0-or-later
#include "textnumbering.h"

#include "document/asciitext.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

namespace textfaq {

std::vector<Line> splitLines(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            end = text.size();
        Line line{text.substr(at, end - at)};
        std::size_t i = 0;
        for (; i < line.text.size() && isSpaceOrTab(line.text[i]); ++i)
            line.indent = line.text[i] == '\t' ? (line.indent / 8 + 1) * 8 : line.indent + 1;
        line.blank = trimmedInLine(line.text).empty();
        lines.push_back(line);
        at = end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2
                                                                                                     : end + 1;
    }
    return lines;
}

std::size_t readKey(std::string_view text, std::vector<int> &key)
{
    std::size_t i = 0;
    // "A1)", "E10)": a letter names the part the number counts in.
    if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && isAsciiDigit(text[1])) {
        key.push_back(text[0] - 'A' + 1);
        ++i;
    }
    while (i < text.size() && isAsciiDigit(text[i])) {
        int n = 0;
        std::size_t digits = 0;
        for (; i < text.size() && isAsciiDigit(text[i]) && digits < 6; ++i, ++digits)
            n = n * 10 + (text[i] - '0');
        key.push_back(n);
        if (i + 1 < text.size() && text[i] == '.' && isAsciiDigit(text[i + 1]))
            ++i;
        else
            break;
    }
    if (!key.empty() && i < text.size() && text[i] >= 'a' && text[i] <= 'z'
        && (i + 1 == text.size() || !std::isalpha(static_cast<unsigned char>(text[i + 1]))))
        key.push_back(text[i++] - 'a' + 1);
    return key.size() > 3 ? 0 : i;
}

bool endsWithQuestionMark(std::string_view text)
{
    text = trimmedInLine(text);
    return text.ends_with('?') || text.ends_with("?)") || text.ends_with("?\"") || text.ends_with("\xEF\xBC\x9F");
}

// The numbering marker at text: "1.", "1.2)", "1.2.3", "(12)", "[3]", "4b."; its length, 0 if
// none. weak: a bare number, which counts only above its first child.
std::size_t numberMarker(std::string_view text, std::vector<int> &key, bool &weak)
{
    std::size_t i = 0;
    const bool bracketed = !text.empty() && (text[0] == '(' || text[0] == '[');
    if (bracketed)
        ++i;
    const std::size_t length = readKey(text.substr(i), key);
    if (length == 0)
        return 0;
    i += length;
    // Full-width marks ("1，", "2．", "3、") need no blank after them.
    for (const std::string_view mark : {"\xEF\xBC\x8C", "\xEF\xBC\x8E", "\xE3\x80\x81", "\xEF\xBC\x89", "\xEF\xBC\x9A"}) {
        if (!bracketed && text.substr(i).starts_with(mark))
            return i + mark.size() < text.size() ? i + mark.size() : 0;
    }
    if (bracketed) {
        if (i >= text.size() || (text[i] != ')' && text[i] != ']'))
            return 0;
        ++i;
    } else if (i < text.size() && (text[i] == '.' || text[i] == ')' || text[i] == ':' || text[i] == ',')) {
        ++i;
        if (i < text.size() && text[i] == ')')
            ++i;
    } else if (text[0] >= 'A' && text[0] <= 'Z') {
        return 0;
    } else if (key.size() < 2) {
        // "2 Keyboard" may head the part numbered "2.1", "2.2"; "2000 people" heads nothing.
        weak = true;
    }
    return i < text.size() && isSpaceOrTab(text[i]) ? i : 0;
}

// "Q:", "Q.", "Q)", "Question:", "Q1:", "Q 1.", "Q.1": the length of the marker and its key.
std::size_t askedMarker(std::string_view text, std::vector<int> &key)
{
    std::size_t i = startsWithCaseless(text, "question") ? 8 : (!text.empty() && (text[0] == 'Q' || text[0] == 'q')) ? 1 : 0;
    if (i == 0)
        return 0;
    if (i < text.size() && (text[i] == ' ' || text[i] == '.') && i + 1 < text.size() && isAsciiDigit(text[i + 1]))
        ++i;
    if (i < text.size() && isAsciiDigit(text[i]))
        i += readKey(text.substr(i), key);
    if (i >= text.size() || (text[i] != ':' && text[i] != '.' && text[i] != ')' && !(key.size() && text[i] == ' ')))
        return 0;
    ++i;
    return i < text.size() && isSpaceOrTab(text[i]) ? i : 0;
}

namespace {

// The length of an answer marker ("A:", "A.", "A)", "A4:", "Answer:") that opens text, else 0.
std::size_t answerMarkerLength(std::string_view text)
{
    if (startsWithCaseless(text, "answer:"))
        return 7;
    if (text.empty() || (text[0] != 'A' && text[0] != 'a'))
        return 0;
    std::size_t i = 1;
    while (i < text.size() && i < 4 && isAsciiDigit(text[i]))
        ++i;
    const bool marked = i + 1 < text.size() && (text[i] == ':' || text[i] == '.' || text[i] == ')')
        && (text[i + 1] == ' ' || text[i + 1] == '\t');
    return marked ? i + 1 : 0;
}

} // namespace

bool isAnswerMarker(std::string_view text)
{
    return answerMarkerLength(text) > 0;
}

std::string_view afterAnswerMarker(std::string_view text)
{
    return trimmedInLine(text.substr(answerMarkerLength(text)));
}

bool hasLetter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); });
}

// Whether a line opens an entry of its own: a numbering or a "Q:" marker.
bool opensEntry(std::string_view text)
{
    std::vector<int> key;
    bool weak = false;
    text = trimmedInLine(text);
    return numberMarker(text, key, weak) > 0 || askedMarker(text, key) > 0 || startsWithCaseless(text, "subject:");
}

bool endsSentence(std::string_view text)
{
    text = trimmedInLine(text);
    return !text.empty() && std::string_view(".?!:)").find(text.back()) != std::string_view::npos;
}

// The line after a question that starts at index, with the lines it wraps onto: up to the
// line with its question mark, or a line or two that end a sentence before a blank line.
std::size_t wrappedEnd(const std::vector<Line> &lines, std::size_t index, bool &asks)
{
    // Past three lines only a sentence still running reaches its question mark.
    for (std::size_t i = index + 1; !asks && i < lines.size() && i <= index + 6 && !lines[i].blank; ++i) {
        if (opensEntry(lines[i].text) || (i > index + 3 && endsSentence(lines[i - 1].text)))
            break;
        if (endsWithQuestionMark(lines[i].text)) {
            asks = true;
            return i + 1;
        }
    }
    if (asks || endsSentence(lines[index].text))
        return index + 1;
    for (std::size_t i = index + 1; i < lines.size() && i <= index + 2 && !lines[i].blank; ++i) {
        if (opensEntry(lines[i].text))
            break;
        if (endsSentence(lines[i].text) && (i + 1 == lines.size() || lines[i + 1].blank))
            return i + 1;
    }
    return index + 1;
}

namespace {

// A question marked "Q:" runs, wrapped and perhaps past a blank line, up to its answer's marker
// when one follows within a few lines.
std::optional<std::size_t> answerMarkerAfter(const std::vector<Line> &lines, std::size_t index)
{
    std::size_t end = index + 1;
    for (std::size_t i = index + 1; i < lines.size() && i <= index + 6; ++i) {
        if (lines[i].blank)
            continue;
        const std::string_view text = trimmedInLine(lines[i].text);
        if (isAnswerMarker(text))
            return end;
        if (opensEntry(text) || (i > end && lines[i - 1].blank))
            return std::nullopt;
        end = i + 1;
    }
    return std::nullopt;
}

// Lines right under a question at its text's column wrap it, when the answer past the blank
// line below them stands further right ("13. The time is wrong.\n    It was right.\n\n\tA bug.").
std::size_t hangingEnd(const std::vector<Line> &lines, const Candidate &c)
{
    std::size_t i = c.end;
    while (i < lines.size() && i < c.end + 3 && !lines[i].blank && lines[i].indent == c.column && !opensEntry(lines[i].text))
        ++i;
    if (i == c.end || i >= lines.size() || !lines[i].blank)
        return c.end;
    std::size_t answer = i;
    while (answer < lines.size() && lines[answer].blank)
        ++answer;
    return answer < lines.size() && lines[answer].indent > c.column ? i : c.end;
}

// A question that ends with a colon over an indented block, the error it asks about, holds
// the block when its answer follows at the question's own indentation.
std::size_t codeEnd(const std::vector<Line> &lines, const Candidate &c)
{
    const std::string_view last = trimmedInLine(lines[c.end - 1].text);
    if (last.empty() || last.back() != ':')
        return c.end;
    const std::size_t first = c.end < lines.size() && lines[c.end].blank ? c.end + 1 : c.end;
    std::size_t end = first;
    for (std::size_t i = first; i < lines.size() && i < first + 12; ++i) {
        if (lines[i].blank)
            continue;
        if (lines[i].indent <= c.indent)
            break;
        end = i + 1;
    }
    std::size_t answer = end;
    while (answer < lines.size() && lines[answer].blank)
        ++answer;
    if (end == first || answer == lines.size() || lines[answer].indent > c.indent || opensEntry(lines[answer].text))
        return c.end;
    return end;
}

} // namespace

std::optional<Candidate> candidateAt(const std::vector<Line> &lines, std::size_t index)
{
    const std::string_view text = trimmedInLine(lines[index].text);
    Candidate c;
    c.line = index;
    std::size_t marker = 0;
    if (startsWithCaseless(text, "subject:")) {
        c.style = Style::Subject;
        marker = 8;
    } else if ((marker = askedMarker(text, c.key)) > 0) {
        c.style = c.key.empty() ? Style::Asked : Style::Lettered;
    } else if ((marker = numberMarker(text, c.key, c.weak)) > 0) {
        c.style = Style::Numbered;
    } else {
        return std::nullopt;
    }
    c.text = trimmedInLine(text.substr(marker));
    c.indent = lines[index].indent;
    c.column = c.indent + std::size_t(c.text.data() - text.data());
    c.shape = text[0] == '(' || text[0] == '[' ? '(' : text[marker - 1];
    c.question = c.style == Style::Numbered ? text : c.text;
    if (c.style == Style::Lettered)
        c.question = text; // "Q1: ..." keeps its numbering
    if (!hasLetter(c.text))
        return std::nullopt;
    c.asks = endsWithQuestionMark(c.text);
    c.end = wrappedEnd(lines, index, c.asks);
    if (c.style == Style::Asked || c.style == Style::Lettered) {
        if (const std::optional<std::size_t> end = answerMarkerAfter(lines, index)) {
            c.end = *end;
            c.asks = true;
        }
    }
    c.end = hangingEnd(lines, c);
    c.end = codeEnd(lines, c);
    return c;
}

std::vector<std::string> words(std::string_view text, std::size_t most)
{
    std::vector<std::string> out;
    std::string word;
    for (std::size_t i = 0; i <= text.size() && out.size() < most; ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80)) {
            word += asciiLower(c);
        } else if (!word.empty()) {
            out.push_back(std::move(word));
            word.clear();
        }
    }
    return out;
}

// Whether two wordings of a question are near enough: half their first words shared.
bool similar(std::string_view a, std::string_view b)
{
    const auto x = words(a, 10);
    const auto y = words(b, 10);
    std::size_t shared = 0;
    for (const auto &w : x)
        shared += std::find(y.begin(), y.end(), w) != y.end() ? 1 : 0;
    return !x.empty() && shared * 2 >= std::max(x.size(), y.size());
}

// A table of contents: numbered lines at the top, close together, whose first key comes again
// later with a similar wording. Its candidates are dropped.
void dropContents(std::vector<Candidate> &numbered, const std::vector<Line> &lines)
{
    if (numbered.empty())
        return;
    const Candidate &first = numbered.front();
    std::size_t again = 1;
    while (again < numbered.size() && !(numbered[again].key == first.key && similar(numbered[again].text, first.text)))
        ++again;
    if (again == numbered.size())
        return;
    std::size_t text = 0;
    for (std::size_t i = first.line; i < numbered[again].line; ++i)
        text += lines[i].blank ? 0 : 1;
    // Entries of a contents list are a line or two each; answers are longer.
    if (text > again * 3)
        return;
    // Only numbers the contents name once: parts that each number their questions from 1
    // list the same number many times.
    std::map<std::vector<int>, std::string_view> listed;
    std::set<std::vector<int>> repeated;
    for (std::size_t i = 0; i < again; ++i) {
        if (!listed.emplace(numbered[i].key, numbered[i].text).second)
            repeated.insert(numbered[i].key);
    }
    for (const std::vector<int> &key : repeated)
        listed.erase(key);
    numbered.erase(numbered.begin(), numbered.begin() + std::ptrdiff_t(again));
    // A number the contents name, worded otherwise where another below has their wording, is
    // an item of a list inside an answer ("3. To enable it, ..." before "3. Usage").
    std::set<std::vector<int>> found;
    for (const Candidate &c : numbered) {
        if (const auto entry = listed.find(c.key); entry != listed.end() && similar(c.text, entry->second))
            found.insert(c.key);
    }
    std::erase_if(numbered, [&](const Candidate &c) {
        const auto entry = listed.find(c.key);
        return entry != listed.end() && found.contains(c.key) && !similar(c.text, entry->second);
    });
}

// Whether next plausibly continues a numbering whose last accepted key is last: the next
// number at some level (a gap of up to three, more for a line that asks), or a first child.
bool follows(const std::vector<int> &last, const std::vector<int> &next, int gap)
{
    const auto small = [&next](std::size_t from) {
        return std::all_of(next.begin() + std::ptrdiff_t(from), next.end(), [](int n) { return n <= 2; });
    };
    if (last.empty())
        return gap > 3 || small(next.size() - 1);
    std::size_t p = 0;
    while (p < last.size() && p < next.size() && last[p] == next[p])
        ++p;
    if (p == next.size())
        return false; // a repeat, or a parent again
    if (p == last.size())
        return small(p);
    return next[p] > last[p] && next[p] - last[p] <= gap && small(p + 1);
}

// One level of numbering: where its markers or texts stand, and its last accepted key.
struct Level
{
    std::size_t indent;
    std::size_t column;
    char shape;
    std::vector<int> last;
};

// Keeps the numbered candidates that continue a numbering, in one pass. A numbering indented
// further than the one above it starts afresh, but only right below its parent (a list inside
// an answer comes after text).
struct Filter
{
    bool mustAsk = false;          // nearly every question asks, so others must be parents
    std::size_t deepest = ~std::size_t(0); // numbers with text further right belong to answers
};

void acceptSequence(std::vector<Candidate> &numbered, const std::vector<Line> &lines, const Filter &filter)
{
    std::vector<Level> levels;
    std::size_t textAfterLast = 0; // the first line with text after the last accepted number
    for (std::size_t i = 0; i < numbered.size(); ++i) {
        Candidate &c = numbered[i];
        while (!levels.empty() && c.indent < levels.back().indent && c.column < levels.back().column)
            levels.pop_back();
        const bool sameLevel = !levels.empty() && (c.indent == levels.back().indent || c.column == levels.back().column);
        // Right under its parent, a numbering goes on in the parent's shape, or extends its
        // number ("1. Philosophy", then "  1.1 What is it?").
        const bool extendsParent = !levels.empty() && c.key.size() > levels.back().last.size()
            && std::equal(levels.back().last.begin(), levels.back().last.end(), c.key.begin());
        const bool directlyBelow = !levels.empty() && !sameLevel && textAfterLast == c.line
            && (c.shape == levels.back().shape || extendsParent);
        const bool parent = i + 1 < numbered.size() && (numbered[i + 1].column > c.column + 1
            || (numbered[i + 1].key.size() > c.key.size() && std::equal(c.key.begin(), c.key.end(), numbered[i + 1].key.begin())));
        // A number after a blank line or a rule, or standing left of the line before it, opens
        // something new.
        const bool blankBefore = c.line == 0 || lines[c.line - 1].blank || isRule(lines[c.line - 1].text)
            || lines[c.line - 1].indent > c.indent;
        const int gap = blankBefore && c.asks ? 50 : 3;
        // A shorter number where a child numbering stands belongs to the parent's level: a
        // list inside an answer ("2. edit the file" after "1.15 How do I port it?").
        const bool upward = sameLevel && levels.size() > 1 && c.key.size() < levels.back().last.size();
        const bool inSequence = sameLevel ? !upward && follows(levels.back().last, c.key, gap)
                                          : (levels.empty() || directlyBelow || extendsParent) && follows({}, c.key, gap);
        c.accepted = inSequence && (blankBefore || c.asks || directlyBelow) && (!filter.mustAsk || c.asks || parent)
            && c.column <= filter.deepest;
        if (!c.accepted)
            continue;
        if (sameLevel)
            levels.back().last = c.key;
        else
            levels.push_back({c.indent, c.column, c.shape, c.key});
        textAfterLast = c.end;
        while (textAfterLast < lines.size() && lines[textAfterLast].blank)
            ++textAfterLast;
    }
}

// The column at which most accepted numbers have their text.
std::size_t usualColumn(const std::vector<Candidate> &numbered)
{
    std::vector<std::size_t> columns;
    for (const Candidate &c : numbered) {
        if (c.accepted)
            columns.push_back(c.column);
    }
    std::sort(columns.begin(), columns.end());
    std::size_t usual = 0;
    std::size_t best = 0;
    for (std::size_t i = 0, run = 0; i < columns.size(); ++i) {
        run = i > 0 && columns[i] == columns[i - 1] ? run + 1 : 1;
        if (run > best) {
            best = run;
            usual = columns[i];
        }
    }
    return usual;
}

void acceptNumbered(std::vector<Candidate> &numbered, const std::vector<Line> &lines)
{
    acceptSequence(numbered, lines, {});
    std::size_t asking = 0;
    std::size_t accepted = 0;
    for (const Candidate &c : numbered) {
        asking += c.accepted && c.asks ? 1 : 0;
        accepted += c.accepted ? 1 : 0;
    }
    if (accepted == 0)
        return;
    // Numbers right of where most stand are lists inside answers.
    acceptSequence(numbered, lines, {asking * 10 >= accepted * 9, usualColumn(numbered) + 3});
    // A number with accepted numbers below it, past blank lines or a rule, heads a section;
    // so does one that asks nothing over numbers that extend its own, past an introduction
    // of its part ("6. License Issues", a paragraph, "6.1 Can I use it?").
    Candidate *previous = nullptr;
    for (Candidate &c : numbered) {
        if (!c.accepted)
            continue;
        const bool extends = previous && c.key.size() > previous->key.size()
            && std::equal(previous->key.begin(), previous->key.end(), c.key.begin());
        const bool child = previous && (c.column > previous->column + 1 || extends);
        if (child && ((extends && !previous->asks)
                      || std::all_of(lines.begin() + std::ptrdiff_t(std::min(previous->end, c.line)), lines.begin() + std::ptrdiff_t(c.line),
                                     [](const Line &l) { return l.blank || isRule(l.text); })))
            previous->section = true;
        previous = &c;
    }
}

bool isRule(std::string_view text)
{
    text = trimmedInLine(text);
    return text.size() >= 3 && text.find_first_not_of(text[0]) == std::string_view::npos
        && std::string_view("-=_*#~+").find(text[0]) != std::string_view::npos;
}

// A bare number stays only where its first child follows after blank lines.
void dropWeak(std::vector<Candidate> &numbered, const std::vector<Line> &lines)
{
    std::vector<Candidate> kept;
    for (std::size_t i = 0; i < numbered.size(); ++i) {
        const Candidate &c = numbered[i];
        if (c.weak) {
            const Candidate *next = i + 1 < numbered.size() ? &numbered[i + 1] : nullptr;
            if (!next || next->key.size() != 2 || next->key[0] != c.key[0] || next->key[1] > 1
                || !std::all_of(lines.begin() + std::ptrdiff_t(c.line) + 1, lines.begin() + std::ptrdiff_t(next->line),
                                [](const Line &l) { return l.blank; }))
                continue;
        }
        kept.push_back(c);
    }
    numbered = std::move(kept);
}

void dropListedQuestions(std::vector<Candidate> &asked, const std::vector<Line> &lines)
{
    // Listed questions follow each other with nothing between; the list ends where the first
    // of them comes again.
    std::size_t listed = 0;
    while (listed + 1 < asked.size()) {
        std::size_t next = asked[listed].end;
        while (next < lines.size() && lines[next].blank)
            ++next;
        if (next != asked[listed + 1].line)
            break;
        ++listed;
    }
    // Two questions in a row may share an answer: a list is longer, and its first two come again.
    for (std::size_t again = listed; again <= listed + 1 && again + 1 < asked.size() && listed >= 2; ++again) {
        if (similar(asked[0].text, asked[again].text) && similar(asked[1].text, asked[again + 1].text)) {
            asked.erase(asked.begin(), asked.begin() + std::ptrdiff_t(again));
            return;
        }
    }
}

} // namespace textfaq
