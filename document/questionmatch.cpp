// SPDX-License-Identifier: GPL-3.0-or-later
#include "questionmatch.h"

#include <algorithm>
#include <array>
#include <string_view>

// Both words need five bytes or more, the same first byte, lengths at most one apart and no digit.
// The common prefix length i then decides the case. Equal lengths pass when the rest after i
// agrees (one letter changed) or when bytes i and i + 1 are swapped. Unequal lengths pass when the
// longer word, skipping its byte i, equals the shorter one from i on. Identical words pass too.
bool closeSpelling(const std::string &a, const std::string &b)
{
    if (a.size() < 5 || b.size() < 5 || a[0] != b[0] || a.size() + 1 < b.size() || b.size() + 1 < a.size())
        return false;
    if (a.find_first_of("0123456789") != std::string::npos || b.find_first_of("0123456789") != std::string::npos)
        return false;
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    const std::string_view restA = std::string_view(a).substr(std::min(a.size(), i + 1));
    const std::string_view restB = std::string_view(b).substr(std::min(b.size(), i + 1));
    if (a.size() == b.size()) {
        // "recieve" and "receive": i is 3, a[3] and b[4] are both 'i', a[4] and b[3] are both 'e',
        // and both go on with "ve", so the swap is accepted.
        const bool swapped = i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i]
                             && std::string_view(a).substr(i + 2) == std::string_view(b).substr(i + 2);
        return restA == restB || swapped;
    }
    // "pasword" and "password": i is 3, and "word" after the longer word's extra 's' equals "word"
    // of the shorter one from i.
    return a.size() > b.size() ? std::string_view(a).substr(i + 1) == std::string_view(b).substr(i)
                               : std::string_view(b).substr(i + 1) == std::string_view(a).substr(i);
}

// Sum of all word weights; 0 for a question without words.
double weightOf(const QuestionWords &question)
{
    double sum = 0;
    for (const QuestionWord &word : question.words)
        sum += word.weight;
    return sum;
}

namespace {

// A title this short means something else in another section ("Debugging" under two platforms).
constexpr std::size_t ShortestAcrossSections = 3;

// Which of a question's words are matched: kept in the object for the usual short question,
// since two questions are matched for each of the many pairs compared.
class Flags
{
public:
    // Up to 32 flags live in m_inline. A longer question gets a zeroed heap buffer, and m_data
    // points at whichever of the two holds the flags.
    explicit Flags(std::size_t size)
    {
        if (size > m_inline.size()) {
            m_heap.assign(size, 0);
            m_data = m_heap.data();
        }
    }
    // A copy would keep m_data pointing into the source's inline array, so copying is ruled out.
    Flags(const Flags &) = delete;
    Flags &operator=(const Flags &) = delete;

    char &operator[](std::size_t i) { return m_data[i]; }
    char operator[](std::size_t i) const { return m_data[i]; }

private:
    std::array<char, 32> m_inline{};
    std::vector<char> m_heap;
    char *m_data = m_inline.data();
};

// Which words of two questions match, and the weight they share.
class Matching
{
public:
    // Three passes run in a fixed order: identical texts first, each word of a taking the first
    // unmatched word of b; then close spellings among the words still free; then compounds in both
    // directions. A word is matched at most once, so each looser pass sees only what the passes
    // before it left.
    Matching(const QuestionWords &a, const QuestionWords &b)
        : m_a(a.words), m_b(b.words), m_matchedA(m_a.size()), m_matchedB(m_b.size())
    {
        for (std::size_t i = 0; i < m_a.size(); ++i)
            for (std::size_t j = 0; j < m_b.size(); ++j)
                if (!m_matchedB[j] && m_a[i].text == m_b[j].text) {
                    match(i, j);
                    break;
                }
        // Taken before the looser passes, so it holds the weight of identical words alone.
        m_exact = m_shared;
        for (std::size_t i = 0; i < m_a.size(); ++i)
            for (std::size_t j = 0; j < m_b.size() && !m_matchedA[i]; ++j)
                if (!m_matchedB[j] && closeSpelling(m_a[i].text, m_b[j].text))
                    match(i, j);
        matchCompounds(m_a, m_matchedA, m_b, m_matchedB);
        matchCompounds(m_b, m_matchedB, m_a, m_matchedA);
    }

    double shared() const { return m_shared; }
    // Of the same words alone.
    double exactlyShared() const { return m_exact; }
    double unmatched() const { return unmatchedWeight(m_a, m_matchedA) + unmatchedWeight(m_b, m_matchedB); }
    // Whether a word of a, or of b, that is neither generic nor matched is left.
    bool contentLeftInA() const { return contentLeft(m_a, m_matchedA); }
    bool contentLeftInB() const { return contentLeft(m_b, m_matchedB); }
    bool narrowingLeft() const { return narrowsLeft(m_a, m_matchedA) || narrowsLeft(m_b, m_matchedB); }

private:
    using Words = std::vector<QuestionWord>;

    // Each pair adds the mean of its two weights: a full word (1) against a weak one (0.3) adds
    // 0.65.
    void match(std::size_t i, std::size_t j)
    {
        m_matchedA[i] = m_matchedB[j] = true;
        m_shared += (m_a[i].weight + m_b[j].weight) / 2;
    }

    // "backup" in one and "back up" in the other.
    void matchCompounds(const Words &whole, Flags &wholeMatched, const Words &split,
                        Flags &splitMatched)
    {
        // The whole word must be exactly split[j] followed by split[j + 1]. For "backup" against
        // "back", "up" this checks the prefix, the suffix and that 4 + 2 equals 6. The pair adds
        // the whole word's weight once.
        for (std::size_t i = 0; i < whole.size(); ++i)
            for (std::size_t j = 0; j + 1 < split.size() && !wholeMatched[i]; ++j)
                if (!splitMatched[j] && !splitMatched[j + 1] && whole[i].text.starts_with(split[j].text)
                    && whole[i].text.size() == split[j].text.size() + split[j + 1].text.size()
                    && whole[i].text.ends_with(split[j + 1].text)) {
                    wholeMatched[i] = splitMatched[j] = splitMatched[j + 1] = true;
                    m_shared += whole[i].weight;
                }
    }

    static double unmatchedWeight(const Words &words, const Flags &matched)
    {
        double sum = 0;
        for (std::size_t i = 0; i < words.size(); ++i)
            sum += matched[i] ? 0 : words[i].weight;
        return sum;
    }
    static bool contentLeft(const Words &words, const Flags &matched)
    {
        for (std::size_t i = 0; i < words.size(); ++i)
            if (!matched[i] && words[i].weight >= 1)
                return true;
        return false;
    }
    static bool narrowsLeft(const Words &words, const Flags &matched)
    {
        for (std::size_t i = 0; i < words.size(); ++i)
            if (!matched[i] && words[i].weight >= 1 && words[i].qualifies)
                return true;
        return false;
    }

    const Words &m_a;
    const Words &m_b;
    Flags m_matchedA;
    Flags m_matchedB;
    double m_shared = 0;
    double m_exact = 0;
};

// "not" is never stored as a word. The question's negated flag stands for it, so a target holding
// "not" is checked against that flag.
bool holdsWord(const QuestionWords &question, const std::string &word)
{
    if (word == "not")
        return question.negated;
    return std::any_of(question.words.begin(), question.words.end(),
                       [&word](const QuestionWord &w) { return w.text == word; });
}

bool holdsAll(const QuestionWords &question, const std::vector<std::string> &words)
{
    return std::all_of(words.begin(), words.end(), [&](const std::string &word) { return holdsWord(question, word); });
}

// "Convert PDF to Word" and "convert Word to PDF".
bool directionTurned(const QuestionWords &a, const QuestionWords &b)
{
    // Both targets must be present and differ, and each question must hold every word of the
    // other's target: "convert pdf to word" (target word) against "convert word to pdf" (target
    // pdf).
    return !a.target.empty() && !b.target.empty() && a.target != b.target && holdsAll(a, b.target)
           && holdsAll(b, a.target);
}

} // namespace

std::optional<double> scoreOf(const QuestionWords &a, const std::string &sectionA, const QuestionWords &b,
                              const std::string &sectionB, Words words)
{
    // Rejected outright: a question without words, one question negated and the other not, or a
    // turned direction.
    if (a.words.empty() || b.words.empty() || a.negated != b.negated || directionTurned(a, b))
        return std::nullopt;
    // Across sections, a question of one or two words is never paired with anything.
    if (sectionA != sectionB && std::min(a.words.size(), b.words.size()) < ShortestAcrossSections)
        return std::nullopt;
    // Every word shared, none left: what the matching below comes to, without it. Most pairs of
    // a FAQ written from few words are such.
    if (words == Words::Same)
        return 1.0;
    const Matching matching(a, b);
    // Weights 3 and 4, for example, need at least 2.4 of identical word weight.
    if (matching.exactlyShared() < LikenessMinExact * std::max(weightOf(a), weightOf(b)))
        return std::nullopt;
    // Unmatched content on both sides means each asks something the other does not. An unmatched
    // narrowing word on either side restricts that question to a case the other leaves open.
    if ((matching.contentLeftInA() && matching.contentLeftInB()) || matching.narrowingLeft())
        return std::nullopt;
    // Matched weight over matched plus unmatched weight. Shared 3 and unmatched 1 give 0.75, which
    // passes 0.7; shared 2 and unmatched 1 give about 0.67, which is dropped.
    const double score = matching.shared() / (matching.shared() + matching.unmatched());
    if (score < LikenessThreshold)
        return std::nullopt;
    return score;
}
