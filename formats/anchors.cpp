/*
 * Gives each FAQ question a link anchor that survives rewording, moving and removal.
 * questionWords() reduces a question to lower-case words without a leading number, anchorBase()
 * joins them with hyphens, and answerHash() hashes its answer. assignAnchors() pairs the current
 * questions with the records of the last export by looser and looser rules, keeps each pair's old
 * anchors as aliases, and returns every record left unpaired as removed. formatManifest() and
 * parseManifest() write and read those records as tab-separated lines, so the manifest one export
 * writes is what the next one reads.
 */
#include "anchors.h"

#include "document/codepage.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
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
    // A zero length means no valid sequence starts here; the lead byte is then taken as the code
    // point and only one byte is consumed.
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
    // ASCII counts only letters and digits, so apostrophes, hyphens and underscores split words.
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (c < 0xC0 || c == 0xD7 || c == 0xF7)
        return false;
    static constexpr char32_t Punctuation[] = {0x037E, 0x0387, 0x055C, 0x055D, 0x055E, 0x0589,
                                               0x05BE, 0x05C0, 0x05C3, 0x060C, 0x061B, 0x061F,
                                               0x066A, 0x06D4, 0x0964, 0x0965, 0x1680, 0x180E};
    if (std::find(std::begin(Punctuation), std::end(Punctuation), c) != std::end(Punctuation))
        return false;
    // The last test drops the two code points at the end of every plane, whose low 16 bits are
    // FFFE or FFFF.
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
    // Example: 'Q' becomes 'q' by adding 0x20. Where capitals and small letters alternate,
    // capitals sit on even code points (c | 1) or odd ones (c + 1); anything unlisted comes back
    // unchanged.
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

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Where the question starts after a leading number: "Q3:", "q12", "3.", "1.2)", "1.2",
// "12:", "(4)", each followed by a blank or the end. A number that is part of the question
// ("3D printers?", "2024 results") stays.
std::size_t afterNumber(std::string_view q)
{
    // Examples: "Q3: Why" returns the blank after ':'; "2024 results", "3D printers", "quick" (a Q
    // with no digits) and "(4 " without its ')' return start, the first index past leading blanks.
    std::size_t i = 0;
    while (i < q.size() && isBlank(q[i]))
        ++i;
    const std::size_t start = i;
    const bool prefixed = i < q.size() && (q[i] == 'Q' || q[i] == 'q');
    const bool parenthesised = !prefixed && i < q.size() && q[i] == '(';
    if (prefixed || parenthesised)
        ++i;
    const std::size_t digits = i;
    int groups = 0;
    while (i < q.size() && isDigit(q[i])) {
        while (i < q.size() && isDigit(q[i]))
            ++i;
        ++groups;
        if (i + 1 < q.size() && q[i] == '.' && isDigit(q[i + 1]))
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
    // An unmarked number is dropped only after a Q or when it has a dotted part, as in "1.2
    // Setup".
    if (!marked && !prefixed && groups < 2)
        return start;
    // The number must end at a blank or at the end, so "3.5mm", two groups and unmarked, stays.
    if (i < q.size() && !isBlank(q[i]))
        return start;
    return i;
}

constexpr std::size_t AnchorLength = 60;

// Runs of spaces give no empty word.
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

// Dice's coefficient of the two word lists, as multisets, at least 60 %.
bool nearlySame(std::string_view a, std::string_view b)
{
    std::vector<std::string_view> x = splitWords(a);
    std::vector<std::string_view> y = splitWords(b);
    if (x.empty() || y.empty())
        return false;
    std::sort(x.begin(), x.end());
    std::sort(y.begin(), y.end());
    std::size_t common = 0;
    for (std::size_t i = 0, j = 0; i < x.size() && j < y.size();) {
        if (x[i] == y[j]) {
            ++common;
            ++i;
            ++j;
        } else if (x[i] < y[j]) {
            ++i;
        } else {
            ++j;
        }
    }
    // 2 * common / (|x| + |y|) >= 0.6 in integers: 4 and 5 words sharing 3 give 60 >= 54, a pair.
    return 20 * common >= 6 * (x.size() + y.size());
}

} // namespace

// Example: "Q3: What's new?" gives "what s new"; each run of non-word characters becomes one
// space, and none leads or trails.
std::string questionWords(std::string_view question)
{
    std::string words;
    bool between = false;
    std::size_t i = afterNumber(question);
    while (i < question.size()) {
        const char32_t c = nextCharacter(question, i);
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
        // Stops before the first word that would carry the anchor past 60 bytes; the first word is
        // always taken.
        if (!anchor.empty() && anchor.size() + 1 + w.size() > AnchorLength)
            break;
        if (!anchor.empty())
            anchor += '-';
        anchor += w;
    }
    if (anchor.size() > AnchorLength) {
        // One long word: cut it at a character's start.
        std::size_t cut = AnchorLength;
        // Steps back over UTF-8 continuation bytes so that the cut falls on a character's first
        // byte.
        while (cut > 0 && (static_cast<unsigned char>(anchor[cut]) & 0xC0) == 0x80)
            --cut;
        anchor.resize(cut);
    }
    return anchor.empty() ? "question" : anchor;
}

// Xors in each byte, then multiplies by a fixed odd constant; the result can be passed back as
// hash to go on over the next piece of an answer.
std::uint64_t answerHash(std::string_view answer, std::uint64_t hash)
{
    for (const char c : answer) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

Anchors assignAnchors(std::vector<AnchorQuestion> questions,
                      const std::vector<AnchorRecord> &earlier,
                      const std::vector<std::string> &reserved)
{
    // Four rules run in turn, each only on questions still unpaired: same words and answer, same
    // answer, same words, then nearlySame() words. A record marked removed is paired like any
    // other, so a question that comes back gets its anchors again.
    const std::size_t n = questions.size();
    constexpr std::size_t None = std::size_t(-1);
    std::vector<std::size_t> recordOf(n, None);
    std::vector<bool> taken(earlier.size(), false);

    // Each rule pairs, in document order, a question with the first record it matches.
    const auto pairBy = [&](auto keyOfQuestion, auto keyOfRecord) {
        std::map<std::string, std::vector<std::size_t>> byKey;
        // Records go in last to first, so the back of each list is the earliest one left.
        for (std::size_t r = earlier.size(); r-- > 0;) {
            if (!taken[r]) {
                if (auto key = keyOfRecord(earlier[r]))
                    byKey[*key].push_back(r);
            }
        }
        for (std::size_t q = 0; q < n; ++q) {
            if (recordOf[q] != None)
                continue;
            const auto key = keyOfQuestion(questions[q]);
            if (!key)
                continue;
            auto it = byKey.find(*key);
            if (it == byKey.end())
                continue;
            while (!it->second.empty() && taken[it->second.back()])
                it->second.pop_back();
            if (it->second.empty())
                continue;
            recordOf[q] = it->second.back();
            taken[it->second.back()] = true;
            it->second.pop_back();
        }
    };
    using Key = std::optional<std::string>;
    const auto hashKey = [](std::uint64_t hash) { return std::to_string(hash); };
    // The '\n' keeps the key unambiguous, since neither the words nor the decimal hash hold a line
    // break.
    pairBy([&](const AnchorQuestion &q) -> Key { return q.words + '\n' + hashKey(q.answerHash); },
           [&](const AnchorRecord &r) -> Key { return r.words + '\n' + hashKey(r.answerHash); });
    const std::uint64_t noAnswer = EmptyAnswerHash;
    // Questions without an answer, and records with the empty answer's hash, sit out this rule, so
    // that empty answers pair no unrelated questions.
    pairBy([&](const AnchorQuestion &q) -> Key { return q.hasAnswer ? Key(hashKey(q.answerHash)) : Key(); },
           [&](const AnchorRecord &r) -> Key {
               return r.answerHash != noAnswer ? Key(hashKey(r.answerHash)) : Key();
           });
    pairBy([&](const AnchorQuestion &q) -> Key { return q.words.empty() ? Key() : Key(q.words); },
           [&](const AnchorRecord &r) -> Key { return r.words.empty() ? Key() : Key(r.words); });
    for (std::size_t q = 0; q < n; ++q) {
        if (recordOf[q] != None)
            continue;
        // Scans records in file order and takes the first one close enough; the cost grows with
        // questions times records.
        for (std::size_t r = 0; r < earlier.size(); ++r) {
            if (!taken[r] && nearlySame(questions[q].words, earlier[r].words)) {
                recordOf[q] = r;
                taken[r] = true;
                break;
            }
        }
    }

    // Every anchor ever published stays where it led; new ones avoid them all.
    std::unordered_set<std::string> used(reserved.begin(), reserved.end());
    // Anchors of removed records stay reserved, so a link to a removed question never leads to
    // another one.
    for (const AnchorRecord &record : earlier)
        used.insert(record.anchors.begin(), record.anchors.end());

    Anchors result;
    result.primary.resize(n);
    result.aliases.resize(n);
    for (std::size_t q = 0; q < n; ++q) {
        const std::string base = anchorBase(questions[q].words);
        const AnchorRecord *record = recordOf[q] != None ? &earlier[recordOf[q]] : nullptr;
        const auto own = [&](const std::string &anchor) {
            return record
                && std::find(record->anchors.begin(), record->anchors.end(), anchor) != record->anchors.end();
        };
        std::string anchor = base;
        // A used base gets -2, -3 and so on, unless the paired record already owns it: "install"
        // held by another question becomes "install-2".
        for (int k = 2; used.contains(anchor) && !own(anchor); ++k)
            anchor = base + '-' + std::to_string(k);
        used.insert(anchor);
        if (record) {
            for (const std::string &old : record->anchors) {
                if (old != anchor)
                    result.aliases[q].push_back(old);
            }
        }
        // The manifest lists the current questions in document order, each with its current anchor
        // first, then every unpaired record as removed.
        AnchorRecord kept;
        kept.anchors.push_back(anchor);
        kept.anchors.insert(kept.anchors.end(), result.aliases[q].begin(), result.aliases[q].end());
        kept.words = std::move(questions[q].words);
        kept.answerHash = questions[q].answerHash;
        result.manifest.push_back(std::move(kept));
        result.primary[q] = std::move(anchor);
    }
    for (std::size_t r = 0; r < earlier.size(); ++r) {
        if (taken[r])
            continue;
        // Unpaired records keep all their anchors; those anchors are also returned in removed.
        AnchorRecord gone = earlier[r];
        gone.removed = true;
        result.removed.insert(result.removed.end(), gone.anchors.begin(), gone.anchors.end());
        result.manifest.push_back(std::move(gone));
    }
    return result;
}

namespace {

// Every line starts with '#', which parseManifest() skips.
constexpr std::string_view ManifestHeader =
    "# Anchors published by nobrex-export. Keep this file beside the FAQ and pass it with\n"
    "# --anchors at every export, so that links to questions reworded, moved or removed\n"
    "# keep working. One question a line: \"question\" or \"removed\", its anchors (the\n"
    "# current one first), its answer's hash and its words, separated by tabs.\n";

void appendJoined(std::string &out, const std::vector<std::string> &items)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += ' ';
        out += items[i];
    }
}

// What an anchor may hold: what anchorBase() makes, and the few ASCII marks that need no
// escaping in a link, so that a manifest edited by hand cannot break a page or its Markdown.
bool isAnchor(std::string_view anchor)
{
    // Any byte from 0x80 up passes the per-byte test, so only readsAsUtf8() checks those bytes
    // together.
    if (anchor.empty() || !readsAsUtf8(anchor))
        return false;
    return std::all_of(anchor.begin(), anchor.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || c == '-' || c == '_' || c == '.';
    });
}

// Always gives at least one part: "a\tb\t" gives "a", "b" and "", and "" gives one empty part.
std::vector<std::string> splitOn(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

} // namespace

std::string formatManifest(const std::vector<AnchorRecord> &records)
{
    std::string text(ManifestHeader);
    static constexpr char Hex[] = "0123456789abcdef";
    for (const AnchorRecord &record : records) {
        text += record.removed ? "removed\t" : "question\t";
        appendJoined(text, record.anchors);
        text += '\t';
        // Sixteen lower-case hex digits, most significant first, the form parseManifest()
        // requires.
        for (int shift = 60; shift >= 0; shift -= 4)
            text += Hex[(record.answerHash >> shift) & 0xF];
        text += '\t';
        text += record.words;
        text += '\n';
    }
    return text;
}

std::vector<AnchorRecord> parseManifest(std::string_view text)
{
    std::vector<AnchorRecord> records;
    int number = 0;
    for (std::string line : splitOn(text, '\n')) {
        // Counts every line from 1, blank and comment lines too, so an error names the line as an
        // editor shows it.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string> fields = splitOn(line, '\t');
        const auto fail = [number] {
            throw std::invalid_argument("line " + std::to_string(number) + " is not an anchor record");
        };
        // Any other shape throws with that line's number, and no records are returned.
        if (fields.size() != 4 || (fields[0] != "question" && fields[0] != "removed")
            || fields[2].size() != 16)
            fail();
        AnchorRecord record;
        record.removed = fields[0] == "removed";
        // An empty anchors field or a doubled space gives an empty anchor, which isAnchor()
        // rejects, so every record keeps at least one anchor.
        for (std::string &anchor : splitOn(fields[1], ' ')) {
            if (!isAnchor(anchor))
                fail();
            record.anchors.push_back(std::move(anchor));
        }
        // Only lower-case digits are accepted, and exactly 16 of them fill the 64 bits without
        // overflow.
        for (const char c : fields[2]) {
            const auto digit = std::string_view("0123456789abcdef").find(c);
            if (digit == std::string_view::npos)
                fail();
            record.answerHash = record.answerHash << 4 | digit;
        }
        // Words are kept as written; a record pairs by words only when they equal what
        // questionWords() gives.
        record.words = fields[3];
        records.push_back(std::move(record));
    }
    return records;
}
