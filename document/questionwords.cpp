// SPDX-License-Identifier: GPL-3.0-or-later
#include "questionwords.h"

#include "asciitext.h"
#include "codepage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

// Words that only say it is a question, or hold a sentence together.
constexpr std::string_view StopWords[] = {
    "a",     "an",    "the",   "i",      "me",     "my",    "mine",   "we",    "us",     "our",   "you",
    "your",  "it",    "its",   "this",   "that",   "these", "those",  "there", "here",   "is",    "are",
    "am",    "was",   "were",  "be",     "been",   "being", "do",     "does",  "did",    "doing", "have",
    "has",   "had",   "can",   "could",  "should", "would", "will",   "shall", "may",    "might", "must",
    "how",   "what",  "why",   "when",   "where",  "which", "who",    "whom",  "whose",  "to",
    "of",    "in",    "on",    "at",     "by",     "for",   "with",   "from",  "into",   "onto",  "about",
    "as",    "and",   "or",    "if",     "so",     "any",   "some",   "then",  "than",   "via",   "under",
    "please", "also", "just", "much", "between", "across", "among", "within", "get", "got", "need", "want", "try",
    "their",
    // French and German.
    "le", "la", "les", "un", "une", "des", "du", "de", "au", "aux", "\xc3\xa0", "et", "ou", "en", "vers", "pour",
    "dans", "sur", "avec", "par", "que", "qui", "est", "ce", "je", "il", "se", "comment", "quel", "quelle",
    "pourquoi", "mon", "ma", "mes", "der", "das", "den", "dem", "ein", "eine", "einen", "einem", "und", "oder",
    "zu", "nach", "mit", "f\xc3\xbcr", "von", "im", "auf", "ist", "wie", "ich", "es", "kann", "warum", "mein", "meine",
};

// A content word after one of these narrows the question to it.
constexpr std::string_view Narrowing[] = {
    "on", "in", "for", "with", "via", "from", "to", "into", "under", "inside", "behind", "through", "over", "at",
    "between", "across", "among", "within",
};

// Between a narrowing word and its content word ("on my Mac").
constexpr std::string_view Determiners[] = {
    "a", "an", "the", "my", "your", "our", "their", "its", "this", "that",
};

// A negation never becomes a word. It sets negated, ends any narrowing and, inside a target, adds
// "not". The forms without an apostrophe are listed here because rawWords turns only "n't" into
// "not".
constexpr std::string_view Negations[] = {
    "not", "no", "never", "without", "cannot", "dont", "doesnt", "cant", "isnt", "didnt", "nor", "none",
    "pas", "sans", "non", "nicht", "kein", "keine", "ohne",
};

// Words whose change hardly changes what is asked.
constexpr std::string_view WeakWords[] = {
    "computer", "machine", "pc",       "system",  "device",   "app",     "application", "program",   "software",
    "thing",    "stuff",   "way",      "method",  "best",     "easiest", "easy",        "simple",    "simplest",
    "quick",    "quickly", "correct",  "correctly", "proper", "properly", "right",      "recommended", "really",
    "actually", "possible", "able",    "use",     "work",     "run",     "go",          "one",       "someone",
    "available", "allow",  "allowed",  "latest",  "newest",   "current", "new",         "another",   "other",
    "different", "find",   "locate",   "search",
};

// Where a direction's target follows: "convert A to B", "passer de A au B".
constexpr std::string_view Directions[] = {"to", "into", "au", "aux", "\xc3\xa0", "vers", "nach", "zu"};

// Before "do", these make it the question's verb.
constexpr std::string_view BeforeDoing[] = {
    "i", "we", "you", "they", "it", "can", "could", "should", "would", "will", "to", "must", "shall", "not", "cannot",
};

// Before "to", these make it an infinitive ("how to", "possible to") rather than a direction.
constexpr std::string_view Infinitive[] = {
    "possible", "able", "way", "allowed", "like", "going", "used", "trying", "supposed", "want", "need", "how",
};

// Two words read as one, before anything else.
struct Phrase
{
    // first and second are matched against two adjacent folded words, which then read as the
    // single word as.
    std::string_view first, second, as;
};
// Searched in this order at each word, and the first pair that fits wins. The replacement then
// goes through the reader like any raw word, so "turn off" is classified and stemmed as "disable".
constexpr Phrase Phrases[] = {
    {"turn", "on", "enable"},     {"turn", "off", "disable"},  {"switch", "on", "enable"},
    {"switch", "off", "disable"}, {"log", "in", "login"},      {"sign", "in", "login"},
    {"log", "on", "login"},       {"log", "out", "logout"},    {"sign", "out", "logout"},
    {"sign", "up", "register"},   {"set", "up", "setup"},      {"e", "mail", "email"},
    {"web", "site", "website"},   {"get", "rid", "remove"},    {"back", "up", "backup"},
    {"clean", "up", "cleanup"},   {"start", "up", "startup"},  {"pop", "up", "popup"},
    {"mark", "up", "markup"},     {"look", "up", "lookup"},
};

// Past forms that no suffix gives.
struct Past
{
    std::string_view form, as;
};
// Looked up before any suffix is stripped, and the result is stemmed further: "chosen" becomes
// "choose" and then "choos".
constexpr Past Irregular[] = {
    {"shown", "show"},   {"lost", "lose"},     {"broken", "break"},  {"written", "write"},
    {"wrote", "write"},  {"chosen", "choose"}, {"chose", "choose"},  {"taken", "take"},
    {"took", "take"},    {"made", "make"},     {"found", "find"},    {"built", "build"},
    {"ran", "run"},      {"went", "go"},       {"gone", "go"},       {"sent", "send"},
    {"kept", "keep"},    {"hidden", "hide"},   {"frozen", "freeze"}, {"froze", "freeze"},
    {"began", "begin"},  {"begun", "begin"},   {"seen", "see"},      {"saw", "see"},
    {"bought", "buy"},   {"paid", "pay"},      {"known", "know"},    {"knew", "know"},
    {"given", "give"},   {"gave", "give"},     {"thrown", "throw"},
};

// Each group is written as its first word.
constexpr std::array<std::string_view, 6> Synonyms[] = {
    {"remove", "delete", "uninstall", "erase"},
    {"error", "problem", "issue", "trouble"},
    {"fix", "solve", "resolve", "repair"},
    {"change", "modify", "edit", "alter", "switch"},
    {"start", "launch", "begin"},
    {"quit", "exit"},
    {"buy", "purchase"},
    {"price", "cost", "pricing"},
    {"login", "signin", "logon"},
    {"register", "signup", "registration"},
    {"password", "passphrase"},
    {"configure", "configuration", "config", "setting", "settings"},
    {"documentation", "docs", "manual", "doc"},
    {"update", "upgrade"},
    {"folder", "directory", "dir"},
    {"email", "mail"},
    {"mac", "macos", "osx"},
    {"license", "licence", "licensing"},
    {"color", "colour"},
    {"show", "display"},
    {"create", "make"},
    {"fail", "failure"},
    {"large", "big", "huge", "larger", "bigger"},
    {"small", "tiny", "smaller"},
    {"sync", "synchronize", "synchronise", "synchronization", "synchronisation"},
    {"multiple", "several", "many"},
    {"all", "every", "each"},
};


// Lower-case ASCII only; stemWord returns any other word as it is.
bool isAsciiLetters(std::string_view word)
{
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool hasVowel(std::string_view word)
{
    return word.find_first_of("aeiouy") != std::string_view::npos;
}

// Unlike hasVowel, this treats y as a consonant.
bool isConsonant(char c)
{
    return c >= 'a' && c <= 'z' && std::string_view("aeiou").find(c) == std::string_view::npos;
}

// "stopp" from "stopped" to "stop"; a double l, s or z stays ("install", "pass").
void undouble(std::string &word)
{
    // stemWord calls this only after "ing" or "ed" came off: "running" gives "runn" and then
    // "run".
    const std::size_t n = word.size();
    if (n >= 3 && word[n - 1] == word[n - 2] && isConsonant(word[n - 1])
        && std::string_view("lsz").find(word[n - 1]) == std::string_view::npos)
        word.pop_back();
}

// The stem left must keep minStem bytes and a vowel. "bring" keeps its "ing" because "br" has no
// vowel, and "sing" keeps it because its stem would have only one byte.
bool stripSuffix(std::string &word, std::string_view suffix, std::size_t minStem)
{
    if (word.size() < suffix.size() + minStem || !word.ends_with(suffix))
        return false;
    const std::string_view stem(word.data(), word.size() - suffix.size());
    if (!hasVowel(stem))
        return false;
    word.resize(stem.size());
    return true;
}

// "entries" gives "entry", "boxes" gives "box", "classes" gives "class" and "files" gives "file".
// Words ending in "ss", "us" or "is", such as "status" and "analysis", keep their s.
void stripPlural(std::string &word)
{
    if (word.size() > 4 && word.ends_with("ies")) {
        word.replace(word.size() - 3, 3, "y");
    } else if (word.ends_with("sses") || word.ends_with("xes") || word.ends_with("ches") || word.ends_with("shes")
               || word.ends_with("zes")) {
        word.resize(word.size() - 2);
    } else if (word.size() > 3 && word.ends_with('s') && !word.ends_with("ss") && !word.ends_with("us")
               && !word.ends_with("is")) {
        word.pop_back();
    }
}

// Text folded to lower case: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.
char32_t foldCase(char32_t c)
{
    // Each branch maps a capital to its small form by the layout of its block: a fixed offset,
    // setting the low bit where the capitals are even, or adding one where they are odd.
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0xC0)
        return c;
    // U+00D7 is the multiplication sign, not a letter, so it is skipped.
    if (c <= 0xDE && c != 0xD7)
        return c + 32;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c + 1 : c;
    if (c == 0x178)
        return 0xFF;
    // U+03A2 is unassigned, so it is skipped.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32;
    // Final sigma folds to sigma, so a word compares alike wherever the letter falls.
    if (c == 0x3C2)
        return 0x3C3;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    // The Cyrillic capitals U+0400 to U+040F have their small forms 80 code points higher.
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

// Ideographs and kana, written without spaces: each is a word of its own.
bool isIdeograph(char32_t c)
{
    // Hiragana and katakana, CJK unified ideographs with extension A, and CJK compatibility
    // ideographs.
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

// Below U+0080, only letters and digits count. Above it, Latin-1 symbols below U+00C0, the
// multiplication and division signs, the replacement character and the listed punctuation blocks
// are excluded. Everything else counts, ideographs included.
bool isWordChar(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (c < 0xC0 || c == 0xD7 || c == 0xF7 || c == 0xFFFD)
        return false;
    // General punctuation, arrows and symbols, CJK punctuation, full-width punctuation.
    return !(c >= 0x2000 && c <= 0x2BFF) && !(c >= 0x3000 && c <= 0x303F) && !(c >= 0xFE30 && c <= 0xFE4F)
           && !(c >= 0xFF00 && c <= 0xFF20);
}

// The code points of UTF-8 text; a byte that begins no strict sequence gives U+FFFD.
std::u32string decodeUtf8(std::string_view text)
{
    std::u32string out;
    // Each byte yields at most one code point, so the byte count bounds the size.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        out += nextUtf8Character(text, i);
    return out;
}

bool isApostrophe(char32_t c)
{
    // The ASCII apostrophe, and the right single quotation mark when it is used as a typographic
    // apostrophe.
    return c == '\'' || c == 0x2019;
}

bool isAsciiAlnum(char32_t c)
{
    return c < 0x80 && isWordChar(c);
}

// Where the word starting at i ends: letters and digits, an apostrophe or a dot between
// them ("don't", "node.js", "1.2"), and a trailing "++" or "#" ("c++", "c#").
std::size_t wordEnd(const std::u32string &text, std::size_t i)
{
    // An ideograph ends a word, so a Latin word directly followed by kana stops there. A dot or
    // apostrophe is kept only with an ASCII letter or digit on both sides: "1.2" stays one word,
    // while "end." stops before its dot.
    while (i < text.size()) {
        if (isWordChar(text[i]) && !isIdeograph(text[i]))
            ++i;
        else if ((isApostrophe(text[i]) || text[i] == '.') && i + 1 < text.size() && isAsciiAlnum(text[i + 1])
                 && i > 0 && isAsciiAlnum(text[i - 1]))
            ++i;
        else
            break;
    }
    // A '#' is taken alone and a '+' only as "++", each after an ASCII letter or digit: "c++" and
    // "c#" keep their marks, while "a+b" stops at "a".
    while (i < text.size() && i > 0 && isAsciiAlnum(text[i - 1]) && (text[i] == '+' || text[i] == '#')
           && (text[i] == '#' || (i + 1 < text.size() && text[i + 1] == '+')))
        i += text[i] == '#' ? 1 : 2;
    return i;
}

// The folded words of text, an apostrophe's ending resolved: "n't" as "not", "'s", "'re",
// "'ll" and the like dropped.
std::vector<std::string> rawWords(std::string_view text)
{
    // Words are cut from code points, folded one code point at a time and re-encoded as UTF-8.
    const std::u32string points = decodeUtf8(text);
    std::vector<std::string> words;
    for (std::size_t i = 0; i < points.size();) {
        if (!isWordChar(points[i])) {
            ++i;
            continue;
        }
        // An ideograph is a word of its own, one character long.
        const std::size_t end = isIdeograph(points[i]) ? i + 1 : wordEnd(points, i);
        std::string word;
        for (std::size_t k = i; k < end; ++k)
            appendUtf8(word, isApostrophe(points[k]) ? U'\'' : foldCase(points[k]));
        i = end;
        // Only the first apostrophe is looked at. "can't" and "don't" give "not". An apostrophe
        // within the first three bytes that is followed by more than two bytes gives the elided
        // word, so "l'installation" gives "installation". "it's", "we'll" and "you're" give "it",
        // "we" and "you". Any other ending is joined to the word without the apostrophe.
        const std::size_t apostrophe = word.find('\'');
        if (apostrophe != std::string::npos) {
            const std::string_view ending = std::string_view(word).substr(apostrophe + 1);
            if (word.ends_with("n't"))
                word = "not";
            else if (apostrophe <= 2 && ending.size() > 2)
                word.erase(0, apostrophe + 1); // French elision: "l'installation", "qu'est"
            else if (ending == "s" || ending == "re" || ending == "ll" || ending == "ve" || ending == "m" || ending == "d")
                word.resize(apostrophe);
            else
                word.erase(apostrophe, 1);
        }
        words.push_back(std::move(word));
    }
    return words;
}

// What a word that is not a content word does in a question; a word may do several.
enum WordClass : unsigned {
    // Bits, because a word may sit in several lists: "to" is Stop, Narrows, Direction and
    // BeforeDo, so classOf("to") is 1 + 2 + 16 + 64 = 83.
    Stop = 1,
    Narrows = 2,
    Determiner = 4,
    Negation = 8,
    Direction = 16,
    BeforeInfinitive = 32,
    BeforeDo = 64,
};

// The word lists turned into lookups, built once by wordTables().
class WordTables
{
public:
    // The keys of m_classes are views into the constant arrays above, which last for the whole
    // program. The synonym map must be filled before m_weak, because canonical() reads it. Both
    // sides of each synonym pair are stemmed, so "uninstalled", stemmed to "uninstall", maps to
    // "remov", the stem of "remove". Empty views pad the shorter groups of the fixed-size rows and
    // are skipped, and emplace keeps the first group for a stem listed twice.
    WordTables()
    {
        addClass(StopWords, Stop);
        addClass(Narrowing, Narrows);
        addClass(Determiners, Determiner);
        addClass(Negations, Negation);
        addClass(Directions, Direction);
        addClass(Infinitive, BeforeInfinitive);
        addClass(BeforeDoing, BeforeDo);
        for (const auto &group : Synonyms)
            for (const std::string_view word : group)
                if (!word.empty())
                    m_synonyms.emplace(stemWord(std::string(word)), stemWord(std::string(group[0])));
        for (const std::string_view word : WeakWords)
            m_weak.insert(canonical(std::string(word)));
    }

    // The stem of word as its synonym group writes it.
    std::string canonical(std::string word) const
    {
        word = stemWord(std::move(word));
        const auto it = m_synonyms.find(word);
        return it == m_synonyms.end() ? word : it->second;
    }
    // Expects a canonical stem, since m_weak holds only canonical stems.
    bool isWeak(const std::string &stem) const { return m_weak.contains(stem); }
    // What the word does, as WordClass bits; 0 for a content word.
    unsigned classOf(std::string_view word) const
    {
        // Looked up by the folded raw word, before any stemming.
        const auto it = m_classes.find(word);
        return it == m_classes.end() ? 0 : it->second;
    }

private:
    template <std::size_t N>
    void addClass(const std::string_view (&words)[N], WordClass wordClass)
    {
        for (const std::string_view word : words)
            m_classes[word] |= wordClass;
    }

    std::unordered_map<std::string_view, unsigned> m_classes;
    std::unordered_map<std::string, std::string> m_synonyms;
    std::unordered_set<std::string> m_weak;
};

// A function-local static, built on first use; C++ runs that initialization once, even across
// threads.
const WordTables &wordTables()
{
    static const WordTables tables;
    return tables;
}

// Reads the raw words in order, keeping what narrows and what directs.
class WordReader
{
public:
    // Classifies each raw word from the tables. Across calls it tracks whether a negation was
    // seen, the target words after the last direction word, and whether the next content word is
    // narrowed. Words must arrive in reading order.
    void take(const std::string &raw)
    {
        const unsigned kind = wordTables().classOf(raw);
        // Updated before any early return, so a negation is also the previous word for the word
        // that follows it.
        const unsigned previous = std::exchange(m_previous, kind);
        if (kind & Negation) {
            m_words.negated = true;
            m_narrowing = false;
            if (m_inTarget)
                m_words.target.push_back("not");
            return;
        }
        // A direction word after a content word opens a new target and drops any earlier one: in
        // "convert pdf to word", the "to" follows "pdf". After a stop word ("how to") or an
        // infinitive word ("want to"), it opens none.
        if ((kind & Direction) && !(previous & Stop) && !(previous & BeforeInfinitive)) {
            m_words.target.clear();
            m_inTarget = true;
        } else if (m_inTarget && (kind & Stop) && !(m_words.target.empty() && (kind & Determiner))) {
            m_inTarget = false;
        }
        if ((raw == "do" || raw == "does" || raw == "did") && (previous & BeforeDo))
            add("do", MainVerbDo);
        else if (!(kind & Stop))
            add(raw, 1);
        else
            m_narrowing = (kind & Narrows) || (m_narrowing && (kind & Determiner));
    }

    // Hands over what was read by moving it out.
    QuestionWords take() { return std::move(m_words); }

private:
    // "Do" that is the question's own verb ("What can I do with it?"), not its auxiliary.
    static constexpr float MainVerbDo = 0.5f;

    void add(const std::string &raw, float weight)
    {
        const WordTables &tables = wordTables();
        // Target words are recorded before the duplicate check, so a target may repeat a word that
        // the word list holds once.
        std::string stem = tables.canonical(raw);
        if (m_inTarget)
            m_words.target.push_back(stem);
        // Consumed here, even by a repeated word, so only the first content word after a narrowing
        // word is flagged.
        const bool narrowed = std::exchange(m_narrowing, false);
        const auto same = [&stem](const QuestionWord &word) { return word.text == stem; };
        if (std::any_of(m_words.words.begin(), m_words.words.end(), same))
            return;
        // Weak words count at most 0.3, whatever weight they were given.
        if (tables.isWeak(stem))
            weight = std::min(weight, 0.3f);
        m_words.words.push_back({std::move(stem), weight, narrowed});
    }

    QuestionWords m_words;
    bool m_narrowing = false;
    bool m_inTarget = false;
    // The classes of the word before.
    unsigned m_previous = 0;
};

// Compares case-insensitively by setting bit 0x20 on each text byte, so word must be given in
// lower case. The match must end the text or be followed by a non-letter: "Q1" starts with "q",
// while "Quick" does not.
bool startsWithWord(std::string_view text, std::string_view word)
{
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (char(text[i] | 0x20) != word[i])
            return false;
    return text.size() == word.size() || !std::isalpha(static_cast<unsigned char>(text[word.size()]));
}

std::size_t skipBlanks(std::string_view text, std::size_t i)
{
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    return i;
}

// A number of levels "12", "1.2.3", "4b" or "(3)" at i; its end, and whether it says it is
// a number by its levels or brackets.
std::size_t numberEnd(std::string_view text, std::size_t i, bool &marked)
{
    // Accepts digits with single dots between them, then one lower-case letter if no letter
    // follows it, and optionally brackets around all of it. Without a leading digit, or with an
    // unclosed bracket, it returns i, meaning no number. Dots and brackets set marked; a bare "12"
    // leaves marked as it was.
    const bool bracketed = i < text.size() && text[i] == '(';
    std::size_t k = i + (bracketed ? 1 : 0);
    if (k >= text.size() || !isAsciiDigit(text[k]))
        return i;
    while (k < text.size() && (isAsciiDigit(text[k]) || (text[k] == '.' && k + 1 < text.size() && isAsciiDigit(text[k + 1])))) {
        marked = marked || text[k] == '.';
        ++k;
    }
    if (k < text.size() && text[k] >= 'a' && text[k] <= 'z' && (k + 1 == text.size() || !std::isalpha(static_cast<unsigned char>(text[k + 1]))))
        ++k;
    if (bracketed) {
        if (k >= text.size() || text[k] != ')')
            return i;
        marked = true;
        ++k;
    }
    return k;
}

} // namespace

// Words that are not plain lower-case ASCII, or are shorter than three bytes, come back unchanged.
// Irregular forms, plurals, then "ied", "ing" or "ed" (with undoubling) or a long "ation", and
// finally a trailing 'e' are undone in this order. So "remove", "removed" and "removing" all give
// "remov", and "installation" gives "install".
std::string stemWord(std::string word)
{
    if (!isAsciiLetters(word) || word.size() < 3)
        return word;
    // Built from Irregular on the first call.
    static const std::unordered_map<std::string_view, std::string_view> irregular = [] {
        std::unordered_map<std::string_view, std::string_view> forms;
        for (const Past &past : Irregular)
            forms.emplace(past.form, past.as);
        return forms;
    }();
    if (const auto it = irregular.find(word); it != irregular.end())
        word = it->second;
    stripPlural(word);
    if (word.size() > 4 && word.ends_with("ied")) {
        word.replace(word.size() - 3, 3, "y");
    } else if (stripSuffix(word, "ing", 2) || (!word.ends_with("eed") && stripSuffix(word, "ed", 2))) {
        undouble(word);
    } else if (word.size() > 8 && word.ends_with("ation")) {
        word.resize(word.size() - 5);
    }
    if (word.size() >= 3 && word.ends_with('e'))
        word.pop_back();
    return word;
}

// Strips a leading marker such as "Question 3:", "Q1.", "Q:", "3." or "(3)". After "question" or
// "q", a number or a mark is enough. Without either word, a number must come with a mark, and the
// number's own dots count as one: "1.2 Setup" loses "1.2", while "12 ways" stays whole.
std::string_view withoutQuestionMarker(std::string_view text)
{
    std::size_t i = skipBlanks(text, 0);
    bool named = false;
    if (startsWithWord(text.substr(i), "question")) {
        named = true;
        // 8 is the length of "question".
        i = skipBlanks(text, i + 8);
    } else if (startsWithWord(text.substr(i), "q")) {
        named = true;
        i = skipBlanks(text, i + 1);
    }
    bool marked = false;
    const std::size_t afterNumber = numberEnd(text, i, marked);
    const bool numbered = afterNumber > i;
    i = afterNumber;
    if (const std::size_t mark = skipBlanks(text, i);
        mark < text.size() && std::string_view(":.)-").find(text[mark]) != std::string_view::npos) {
        marked = true;
        i = mark + 1;
    }
    // The marker must end at a blank or at the end of the text: "1.2-beta" is left alone, because
    // its '-' is followed by a letter.
    const bool ends = i == text.size() || text[i] == ' ' || text[i] == '\t';
    if (!ends || !(named ? numbered || marked : numbered && marked))
        return text;
    return text.substr(skipBlanks(text, i));
}

// The marker is removed before the words are cut. Each phrase pair is merged before the reader
// sees it, and ++i skips the pair's second word.
QuestionWords questionWords(std::string_view text)
{
    const std::vector<std::string> raw = rawWords(withoutQuestionMarker(text));
    WordReader reader;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto phrase = std::find_if(std::begin(Phrases), std::end(Phrases), [&](const Phrase &p) {
            return raw[i] == p.first && i + 1 < raw.size() && raw[i + 1] == p.second;
        });
        if (phrase != std::end(Phrases)) {
            reader.take(std::string(phrase->as));
            ++i;
        } else {
            reader.take(raw[i]);
        }
    }
    return reader.take();
}
