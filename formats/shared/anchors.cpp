// SPDX-License-Identifier: GPL-3.0-or-later
#include "anchors.h"

#include "anchormatch.h"

#include "document/asciitext.h"
#include "document/codepage.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

// The code point at text[i], advancing i; a byte that starts no sequence reads as itself.
char32_t nextCharacter(std::string_view text, std::size_t &i)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data()) + i;
    if (p[0] < 0x80) {
        ++i;
        return p[0];
    }
    char32_t code = 0;
    const std::size_t length = utf8SequenceAt(p, text.size() - i, code);
    if (length == 0) {
        ++i;
        return p[0];
    }
    i += length;
    return code;
}

bool inRange(char32_t c, char32_t first, char32_t last)
{
    return c >= first && c <= last;
}

// Letters and digits of any script, and the marks that combine with them. Without the
// Unicode tables this is the other way round: everything past Latin-1's symbols except the
// blocks of spaces, punctuation, symbols, emoji and private use, and the few punctuation
// marks that scripts keep among their letters.
bool isWordCharacter(char32_t c)
{
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (c < 0xC0 || c == 0xD7 || c == 0xF7)
        return false;
    static constexpr char32_t Punctuation[] = {0x037E, 0x0387, 0x055C, 0x055D, 0x055E, 0x0589,
                                               0x05BE, 0x05C0, 0x05C3, 0x060C, 0x061B, 0x061F,
                                               0x066A, 0x06D4, 0x0964, 0x0965, 0x1680, 0x180E};
    if (std::find(std::begin(Punctuation), std::end(Punctuation), c) != std::end(Punctuation))
        return false;
    return !(inRange(c, 0x2000, 0x2BFF) || inRange(c, 0x2E00, 0x2E7F) || inRange(c, 0x3000, 0x303F)
             || inRange(c, 0xD800, 0xF8FF) || inRange(c, 0xFDD0, 0xFDEF) || inRange(c, 0xFE10, 0xFE1F)
             || inRange(c, 0xFE30, 0xFE6F) || inRange(c, 0xFF00, 0xFF0F) || inRange(c, 0xFF1A, 0xFF20)
             || inRange(c, 0xFF3B, 0xFF40) || inRange(c, 0xFF5B, 0xFF65) || inRange(c, 0xFFF0, 0xFFFF)
             || inRange(c, 0x1F000, 0x1FAFF) || c >= 0xF0000 || (c & 0xFFFE) == 0xFFFE);
}

// Lower case for the alphabets that have it in their first blocks: Latin, Greek, Cyrillic,
// Armenian.
char32_t lowerCase(char32_t c)
{
    if (inRange(c, 'A', 'Z') || (inRange(c, 0xC0, 0xDE) && c != 0xD7))
        return c + 0x20;
    if (inRange(c, 0x100, 0x137) || inRange(c, 0x14A, 0x177))
        return c | 1;
    if (inRange(c, 0x139, 0x148) || inRange(c, 0x179, 0x17E))
        return (c & 1) ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    if (inRange(c, 0x391, 0x3AB) && c != 0x3A2)
        return c + 0x20;
    if (c == 0x386)
        return 0x3AC;
    if (inRange(c, 0x388, 0x38A))
        return c + 0x25;
    if (c == 0x38C)
        return 0x3CC;
    if (inRange(c, 0x38E, 0x38F))
        return c + 0x3F;
    if (inRange(c, 0x410, 0x42F))
        return c + 0x20;
    if (inRange(c, 0x400, 0x40F))
        return c + 0x50;
    if (inRange(c, 0x460, 0x481) || inRange(c, 0x48A, 0x4BF) || inRange(c, 0x4D0, 0x52F))
        return c | 1;
    if (inRange(c, 0x531, 0x556))
        return c + 0x30;
    return c;
}

// Where the question starts after a leading number: "Q3:", "q12", "3.", "1.2)", "1.2",
// "12:", "(4)", each followed by a blank or the end. A number that is part of the question
// ("3D printers?", "2024 results") stays.
std::size_t afterNumber(std::string_view q)
{
    std::size_t i = 0;
    while (i < q.size() && isSpaceOrTab(q[i]))
        ++i;
    const std::size_t start = i;
    const bool prefixed = i < q.size() && (q[i] == 'Q' || q[i] == 'q');
    const bool parenthesised = !prefixed && i < q.size() && q[i] == '(';
    if (prefixed || parenthesised)
        ++i;
    const std::size_t digits = i;
    int groups = 0;
    while (i < q.size() && isAsciiDigit(q[i])) {
        while (i < q.size() && isAsciiDigit(q[i]))
            ++i;
        ++groups;
        if (i + 1 < q.size() && q[i] == '.' && isAsciiDigit(q[i + 1]))
            ++i;
        else
            break;
    }
    if (i == digits)
        return start;
    bool marked = false;
    if (parenthesised) {
        if (i == q.size() || q[i] != ')')
            return start;
        ++i;
        marked = true;
    } else if (i < q.size() && (q[i] == '.' || q[i] == ')' || q[i] == ':')) {
        ++i;
        marked = true;
    }
    if (!marked && !prefixed && groups < 2)
        return start;
    if (i < q.size() && !isSpaceOrTab(q[i]))
        return start;
    return i;
}

constexpr std::size_t AnchorLength = 60;


std::vector<std::string_view> splitWords(std::string_view words)
{
    std::vector<std::string_view> list;
    for (std::size_t start = 0; start < words.size();) {
        std::size_t end = words.find(' ', start);
        if (end == std::string_view::npos)
            end = words.size();
        if (end > start)
            list.push_back(words.substr(start, end - start));
        start = end + 1;
    }
    return list;
}

bool isApostrophe(char32_t c)
{
    return c == '\'' || c == 0x2019;
}

} // namespace

std::string questionWords(std::string_view question)
{
    std::string words;
    bool between = false;
    std::size_t i = afterNumber(question);
    while (i < question.size()) {
        const char32_t c = nextCharacter(question, i);
        if (isApostrophe(c) && !between && !words.empty() && i < question.size()) {
            std::size_t next = i;
            if (isWordCharacter(nextCharacter(question, next)))
                continue;
        }
        if (isWordCharacter(c)) {
            if (between && !words.empty())
                words += ' ';
            between = false;
            appendUtf8(words, lowerCase(c));
        } else {
            between = true;
        }
    }
    return words;
}

std::string anchorBase(std::string_view words)
{
    std::string anchor;
    for (const std::string_view w : splitWords(words)) {
        if (!anchor.empty() && anchor.size() + 1 + w.size() > AnchorLength)
            break;
        if (!anchor.empty())
            anchor += '-';
        anchor += w;
    }
    if (anchor.size() > AnchorLength) {
        // One long word: cut it at a character's start.
        std::size_t cut = AnchorLength;
        while (cut > 0 && (static_cast<unsigned char>(anchor[cut]) & 0xC0) == 0x80)
            --cut;
        anchor.resize(cut);
    }
    return anchor.empty() ? "question" : anchor;
}


std::uint64_t answerHash(std::string_view answer, std::uint64_t hash)
{
    for (const char c : answer) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::uint64_t textPrint(std::string_view text, std::uint64_t hash)
{
    for (const char c : text) {
        if (!isAsciiSpace(c)) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 0x100000001b3ULL;
        }
    }
    return hash;
}

std::string questionTitle(std::string_view question)
{
    std::string title;
    bool between = false;
    for (std::size_t i = afterNumber(question); i < question.size(); ++i) {
        if (isAsciiSpace(question[i])) {
            between = true;
            continue;
        }
        if (between && !title.empty())
            title += ' ';
        between = false;
        title += question[i];
    }
    return title;
}

namespace {

// k when anchor is base followed by "-k", k a number from 2; else 0.
std::size_t suffixOf(std::string_view anchor, std::string_view base)
{
    if (anchor.size() < base.size() + 2 || !anchor.starts_with(base) || anchor[base.size()] != '-')
        return 0;
    const std::string_view digits = anchor.substr(base.size() + 1);
    if (digits.size() > 9 || digits.front() == '0' || !std::all_of(digits.begin(), digits.end(), [](char c) { return isAsciiDigit(c); }))
        return 0;
    const std::size_t k = std::stoul(std::string(digits));
    return k >= 2 ? k : 0;
}

// Names anchors no one has: the base, else the base with the next free number, so that many
// questions of one base cost one look each.
class AnchorNames
{
public:
    bool isUsed(const std::string &anchor) const { return m_used.contains(anchor); }
    void use(const std::string &anchor) { m_used.insert(anchor); }
    std::string fresh(const std::string &base)
    {
        if (!m_used.contains(base))
            return base;
        std::size_t &k = m_next.try_emplace(base, 2).first->second;
        std::string anchor = base + '-' + std::to_string(k);
        while (m_used.contains(anchor))
            anchor = base + '-' + std::to_string(++k);
        ++k;
        return anchor;
    }

private:
    std::unordered_set<std::string> m_used;
    std::unordered_map<std::string, std::size_t> m_next;
};

// Every anchor ever published stays where it led; new ones avoid them all.
AnchorNames takenNames(const std::vector<AnchorRecord> &earlier, const std::vector<std::string> &reserved)
{
    AnchorNames names;
    for (const std::string &anchor : reserved)
        names.use(anchor);
    for (const AnchorRecord &record : earlier) {
        for (const std::string &anchor : record.anchors)
            names.use(anchor);
    }
    return names;
}

// Whether a question's title repeats within its own section, told on the first asking: most
// exports never ask.
class SectionRepeats
{
public:
    explicit SectionRepeats(const std::vector<AnchorQuestion> &questions) : m_questions(questions) {}
    const AnchorQuestion &question(std::size_t q) const { return m_questions[q]; }
    bool inItsSection(std::size_t q, const std::string &base)
    {
        if (m_counts.empty()) {
            for (const AnchorQuestion &question : m_questions) {
                if (!question.isSection)
                    ++m_counts[question.section + '\n' + anchorBase(question.words)];
            }
        }
        return m_counts[m_questions[q].section + '\n' + base] > 1;
    }

private:
    const std::vector<AnchorQuestion> &m_questions;
    std::unordered_map<std::string, int> m_counts;
};

// A new anchor for question q: its base while free; a title that repeats one elsewhere gets
// its section's words in front ("unix-debugging"), so that the anchor says where it leads; one
// repeated in its own section, or outside any, a number ("debugging-2").
std::string newAnchor(std::size_t q, const std::string &base, AnchorNames &names, SectionRepeats &repeats)
{
    const AnchorQuestion &question = repeats.question(q);
    if (names.isUsed(base) && !question.section.empty() && !repeats.inItsSection(q, base))
        return names.fresh(anchorBase(question.section + ' ' + question.words));
    return names.fresh(base);
}

// Of the record's anchors, the one the base names (itself, else with the lowest number), so that
// a question keeps its anchor while its words give the same base; "" when none does.
std::string ownAnchor(const AnchorRecord &record, const std::string &base,
                      const std::unordered_set<std::string> &reserved)
{
    std::string own;
    std::size_t lowest = 0;
    for (const std::string &anchor : record.anchors) {
        if (reserved.contains(anchor))
            continue;
        if (anchor == base)
            return anchor;
        const std::size_t k = suffixOf(anchor, base);
        if (k != 0 && (lowest == 0 || k < lowest)) {
            lowest = k;
            own = anchor;
        }
    }
    return own;
}

// Adds the record's anchors to a question's, but those reserved.
void keepAnchors(std::vector<std::string> &anchors, const AnchorRecord *record,
                 const std::unordered_set<std::string> &reserved)
{
    if (record == nullptr)
        return;
    for (const std::string &old : record->anchors) {
        if (old != anchors.front() && !reserved.contains(old))
            anchors.push_back(old);
    }
}

// Two changes on one day read as one.
Change together(Change earlier, Change now)
{
    if (earlier == Change::Added || earlier == now || earlier == Change::None || earlier == Change::Removed)
        return earlier == Change::Added ? earlier : now;
    return Change::Rewritten;
}

// The dates of question q's record: carried from the record it matched (or one with the same
// text), and today's when it changed. A move is no change, nor an edit of white space alone.
void date(AnchorRecord &kept, const AnchorQuestion &q, const AnchorRecord *record, std::string_view today,
          bool firstPublish)
{
    if (record == nullptr) {
        kept.firstPublished = kept.lastChanged = std::string(today);
        kept.change = firstPublish ? Change::None : Change::Added;
        return;
    }
    kept.firstPublished = record->firstPublished;
    Change now = Change::Added;
    if (!record->removed) {
        // An older record knows only the words: a new answer cannot be told from new white space.
        const bool reworded = record->answerPrint ? textPrint(q.title) != textPrint(record->title)
                                                  : q.words != record->words;
        const bool answered = record->answerPrint && *record->answerPrint != q.answerPrint;
        now = reworded && answered ? Change::Rewritten
            : reworded             ? Change::Reworded
            : answered             ? Change::AnswerChanged
                                   : Change::None;
    }
    if (now == Change::None) {
        kept.lastChanged = record->lastChanged;
        kept.change = record->change;
        return;
    }
    kept.change = record->lastChanged == today ? together(record->change, now) : now;
    kept.lastChanged = std::string(today);
}

struct PrintKey
{
    std::uint64_t title = 0;
    std::uint64_t answer = 0;
    friend bool operator==(const PrintKey &, const PrintKey &) = default;
};

struct PrintKeyHash
{
    std::size_t operator()(const PrintKey &key) const { return key.title ^ (key.answer * 0x9E3779B97F4A7C15ULL); }
};

// For each unmatched question, a record of the last page with the same text, if any: exact
// duplicates match no anchor, yet one of them is no news. Nor is a copy removed while another
// copy of it stays: its record is twinned too.
std::vector<const AnchorRecord *> textTwins(const std::vector<AnchorQuestion> &questions,
                                            const std::vector<AnchorRecord> &earlier,
                                            const std::vector<std::size_t> &recordOf, std::vector<bool> &twinned)
{
    std::vector<bool> matched(earlier.size(), false);
    for (const std::size_t r : recordOf) {
        if (r != NoRecord)
            matched[r] = true;
    }
    std::unordered_map<PrintKey, std::vector<std::size_t>, PrintKeyHash> byText;
    for (std::size_t r = earlier.size(); r-- > 0;) {
        if (!matched[r] && !earlier[r].removed && earlier[r].answerPrint)
            byText[{textPrint(earlier[r].title), *earlier[r].answerPrint}].push_back(r);
    }
    std::vector<const AnchorRecord *> twins(questions.size(), nullptr);
    for (std::size_t q = 0; q < questions.size() && !byText.empty(); ++q) {
        if (recordOf[q] != NoRecord)
            continue;
        const auto it = byText.find({textPrint(questions[q].title), questions[q].answerPrint});
        if (it == byText.end() || it->second.empty())
            continue;
        twins[q] = &earlier[it->second.back()];
        twinned[it->second.back()] = true;
        it->second.pop_back();
    }
    for (std::size_t q = 0; q < questions.size() && !byText.empty(); ++q) {
        if (const auto it = byText.find({textPrint(questions[q].title), questions[q].answerPrint}); it != byText.end()) {
            for (const std::size_t r : it->second)
                twinned[r] = true;
            byText.erase(it);
        }
    }
    return twins;
}

// The records whose question is gone, their anchors leading to the contents; those gone since
// the last page dated today, unless a copy of their question is still there.
void keepRemoved(Anchors &result, const std::vector<AnchorRecord> &earlier, const std::vector<bool> &taken,
                 const std::vector<bool> &twinned, const std::unordered_set<std::string> &reserved,
                 std::string_view today)
{
    for (std::size_t r = 0; r < earlier.size(); ++r) {
        if (taken[r])
            continue;
        AnchorRecord gone = earlier[r];
        if (!gone.removed && !twinned[r]) {
            gone.lastChanged = std::string(today);
            gone.change = Change::Removed;
        }
        gone.removed = true;
        std::erase_if(gone.anchors, [&](const std::string &anchor) { return reserved.contains(anchor); });
        if (gone.anchors.empty())
            continue;
        result.removed.insert(result.removed.end(), gone.anchors.begin(), gone.anchors.end());
        result.manifest.push_back(std::move(gone));
    }
}

} // namespace

Anchors assignAnchors(std::vector<AnchorQuestion> questions, const std::vector<AnchorRecord> &earlier,
                      const std::vector<std::string> &reserved, std::string_view today)
{
    const std::size_t n = questions.size();
    const RecordMatch match = matchRecords(questions, earlier);
    const std::vector<std::size_t> &recordOf = match.recordOf;
    std::vector<bool> twinned(earlier.size(), false);
    const std::vector<const AnchorRecord *> twins = textTwins(questions, earlier, recordOf, twinned);

    const std::unordered_set<std::string> reservedSet(reserved.begin(), reserved.end());
    AnchorNames names = takenNames(earlier, reserved);

    std::vector<std::vector<std::size_t>> copiesOf(n);
    for (std::size_t r = 0; r < earlier.size(); ++r) {
        if (match.copyOf[r] != NoRecord)
            copiesOf[match.copyOf[r]].push_back(r);
    }
    Anchors result;
    result.primary.resize(n);
    result.aliases.resize(n);
    std::vector<bool> taken(earlier.size(), false);
    SectionRepeats repeats(questions);
    for (std::size_t q = 0; q < n; ++q) {
        const std::string base = anchorBase(questions[q].words);
        const AnchorRecord *record = recordOf[q] != NoRecord ? &earlier[recordOf[q]] : nullptr;
        std::string anchor = record ? ownAnchor(*record, base, reservedSet) : std::string();
        if (anchor.empty() && record && !questions[q].section.empty())
            anchor = ownAnchor(*record, anchorBase(questions[q].section + ' ' + questions[q].words), reservedSet);
        if (anchor.empty())
            anchor = newAnchor(q, base, names, repeats);
        names.use(anchor);
        AnchorRecord kept;
        kept.anchors.push_back(anchor);
        if (record)
            taken[recordOf[q]] = true;
        keepAnchors(kept.anchors, record, reservedSet);
        for (const std::size_t r : copiesOf[q]) {
            taken[r] = true;
            keepAnchors(kept.anchors, &earlier[r], reservedSet);
        }
        result.aliases[q].assign(kept.anchors.begin() + 1, kept.anchors.end());
        date(kept, questions[q], record ? record : twins[q], today, earlier.empty());
        kept.answerHash = questions[q].answerHash;
        kept.answerPrint = questions[q].answerPrint;
        kept.title = std::move(questions[q].title);
        kept.isSection = questions[q].isSection;
        result.manifest.push_back(std::move(kept));
        result.primary[q] = std::move(anchor);
    }
    // Only now: new anchors read every question's words and section.
    for (std::size_t q = 0; q < n; ++q) {
        result.manifest[q].words = std::move(questions[q].words);
        result.manifest[q].section = std::move(questions[q].section);
    }
    keepRemoved(result, earlier, taken, twinned, reservedSet, today);
    return result;
}
