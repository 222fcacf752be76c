// SPDX-License-Identifier: GPL-3.0-or-later
#include "nearduplicates.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <numeric>
#include <span>
#include <tuple>

namespace {

// The share of the two questions' word weight that both hold, from which they count as one.
constexpr double Threshold = 0.7;

// Of the larger question's word weight, the share that must be the very same words; a typo or
// a word written apart may make up the rest of Threshold.
constexpr double MinExact = 0.6;

// A title this short means something else in another section ("Debugging" under two platforms).
constexpr std::size_t ShortestAcrossSections = 3;

// Spelt the same but for one letter added, dropped, changed or two swapped: "colour" and
// "color", "pasword" and "password". Short words and numbers are left alone, where one letter
// is another word ("cat", "car") or another version.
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
        const bool swapped = i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i]
                             && std::string_view(a).substr(i + 2) == std::string_view(b).substr(i + 2);
        return restA == restB || swapped;
    }
    return a.size() > b.size() ? std::string_view(a).substr(i + 1) == std::string_view(b).substr(i)
                               : std::string_view(b).substr(i + 1) == std::string_view(a).substr(i);
}

// Which words of two questions match, and the weight they share.
class Matching
{
public:
    Matching(const QuestionWords &a, const QuestionWords &b)
        : m_a(a.words), m_b(b.words), m_matchedA(m_a.size()), m_matchedB(m_b.size())
    {
        for (std::size_t i = 0; i < m_a.size(); ++i)
            for (std::size_t j = 0; j < m_b.size(); ++j)
                if (!m_matchedB[j] && m_a[i].text == m_b[j].text) {
                    match(i, j);
                    break;
                }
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

    void match(std::size_t i, std::size_t j)
    {
        m_matchedA[i] = m_matchedB[j] = true;
        m_shared += (m_a[i].weight + m_b[j].weight) / 2;
    }

    // "backup" in one and "back up" in the other.
    void matchCompounds(const Words &whole, std::vector<bool> &wholeMatched, const Words &split,
                        std::vector<bool> &splitMatched)
    {
        for (std::size_t i = 0; i < whole.size(); ++i)
            for (std::size_t j = 0; j + 1 < split.size() && !wholeMatched[i]; ++j)
                if (!splitMatched[j] && !splitMatched[j + 1] && whole[i].text.starts_with(split[j].text)
                    && whole[i].text.size() == split[j].text.size() + split[j + 1].text.size()
                    && whole[i].text.ends_with(split[j + 1].text)) {
                    wholeMatched[i] = splitMatched[j] = splitMatched[j + 1] = true;
                    m_shared += whole[i].weight;
                }
    }

    static double unmatchedWeight(const Words &words, const std::vector<bool> &matched)
    {
        double sum = 0;
        for (std::size_t i = 0; i < words.size(); ++i)
            sum += matched[i] ? 0 : words[i].weight;
        return sum;
    }
    static bool contentLeft(const Words &words, const std::vector<bool> &matched)
    {
        for (std::size_t i = 0; i < words.size(); ++i)
            if (!matched[i] && words[i].weight >= 1)
                return true;
        return false;
    }
    static bool narrowsLeft(const Words &words, const std::vector<bool> &matched)
    {
        for (std::size_t i = 0; i < words.size(); ++i)
            if (!matched[i] && words[i].weight >= 1 && words[i].qualifies)
                return true;
        return false;
    }

    const Words &m_a;
    const Words &m_b;
    std::vector<bool> m_matchedA;
    std::vector<bool> m_matchedB;
    double m_shared = 0;
    double m_exact = 0;
};

double weightOf(const QuestionWords &question)
{
    double sum = 0;
    for (const QuestionWord &word : question.words)
        sum += word.weight;
    return sum;
}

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
    return !a.target.empty() && !b.target.empty() && a.target != b.target && holdsAll(a, b.target)
           && holdsAll(b, a.target);
}

enum class Words { Differ, Same };

// words: Same when both hold the very same words with the same weights, which then all match.
std::optional<double> scoreOf(const QuestionWords &a, const std::string &sectionA, const QuestionWords &b,
                              const std::string &sectionB, Words words = Words::Differ)
{
    if (a.words.empty() || b.words.empty() || a.negated != b.negated || directionTurned(a, b))
        return std::nullopt;
    if (sectionA != sectionB && std::min(a.words.size(), b.words.size()) < ShortestAcrossSections)
        return std::nullopt;
    // Every word shared, none left: what the matching below comes to, without it. Most pairs of
    // a FAQ written from few words are such.
    if (words == Words::Same)
        return 1.0;
    const Matching matching(a, b);
    if (matching.exactlyShared() < MinExact * std::max(weightOf(a), weightOf(b)))
        return std::nullopt;
    if ((matching.contentLeftInA() && matching.contentLeftInB()) || matching.narrowingLeft())
        return std::nullopt;
    const double score = matching.shared() / (matching.shared() + matching.unmatched());
    if (score < Threshold)
        return std::nullopt;
    return score;
}

std::uint64_t hashWords(std::vector<int> ids, bool negated)
{
    std::sort(ids.begin(), ids.end());
    std::uint64_t hash = negated ? 0x9e3779b97f4a7c15ULL : 14695981039346656037ULL;
    for (const int id : ids) {
        hash ^= std::uint64_t(id) + 1;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// What the same words of two questions give, before typos and words written apart.
struct Overlap
{
    static constexpr int MostLeft = 16;

    double shared = 0;
    double unmatched = 0;
    // The words of each that the other lacks, while there are no more than MostLeft.
    int leftA[MostLeft] = {};
    int leftB[MostLeft] = {};
    int countA = 0;
    int countB = 0;
    bool strongLeftA = false;
    bool strongLeftB = false;

    static void leave(int *left, int &count, bool &strong, const std::pair<int, float> &word)
    {
        if (count < MostLeft)
            left[count] = word.first;
        ++count;
        strong = strong || word.second >= 1;
    }
};

using WordSpan = std::span<const std::pair<int, float>>;

Overlap overlapOf(WordSpan a, WordSpan b)
{
    Overlap overlap;
    auto i = a.begin(), j = b.begin();
    while (i != a.end() || j != b.end()) {
        if (j == b.end() || (i != a.end() && i->first < j->first)) {
            overlap.unmatched += i->second;
            Overlap::leave(overlap.leftA, overlap.countA, overlap.strongLeftA, *i++);
        } else if (i == a.end() || j->first < i->first) {
            overlap.unmatched += j->second;
            Overlap::leave(overlap.leftB, overlap.countB, overlap.strongLeftB, *j++);
        } else {
            overlap.shared += i->second;
            ++i;
            ++j;
        }
    }
    return overlap;
}

void eraseSorted(std::vector<int> &ids, int id)
{
    const auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it != ids.end() && *it == id)
        ids.erase(it);
}

void insertSorted(std::vector<int> &ids, int id)
{
    const auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it == ids.end() || *it != id)
        ids.insert(it, id);
}

using Partners = std::vector<std::pair<int, double>>;

bool byPartner(const std::pair<int, double> &entry, int id)
{
    return entry.first < id;
}

// A question compared as it is added has the largest id yet: at the end of its partners' lists.
void setPartner(Partners &partners, int id, double score)
{
    const auto it = std::lower_bound(partners.begin(), partners.end(), id, byPartner);
    if (it != partners.end() && it->first == id)
        it->second = score;
    else
        partners.insert(it, {id, score});
}

void erasePartner(Partners &partners, int id)
{
    const auto it = std::lower_bound(partners.begin(), partners.end(), id, byPartner);
    if (it != partners.end() && it->first == id)
        partners.erase(it);
}

} // namespace

std::optional<double> nearDuplicateScore(const FaqQuestion &a, const FaqQuestion &b)
{
    return scoreOf(questionWords(a.text), a.section, questionWords(b.text), b.section);
}

bool NearDuplicates::rebuild(const std::vector<FaqQuestion> &questions, const std::function<bool()> &stopped)
{
    *this = NearDuplicates();
    m_questions.reserve(questions.size());
    m_partners.reserve(questions.size());
    for (const FaqQuestion &question : questions) {
        if (stopped && stopped())
            return false;
        add(question);
    }
    return true;
}

int NearDuplicates::add(const FaqQuestion &question)
{
    const int id = static_cast<int>(m_questions.size());
    m_questions.emplace_back();
    m_partners.emplace_back();
    m_seen.push_back(0);
    m_quick.emplace_back();
    insert(id, question);
    return id;
}

void NearDuplicates::remove(int id)
{
    if (id < 0 || id >= static_cast<int>(m_questions.size()) || !m_questions[id].held)
        return;
    Held &held = m_questions[id];
    for (const int word : held.wordIds)
        eraseSorted(m_holders[word], id);
    eraseSorted(m_sameWords[held.wordsKey], id);
    for (const auto &[partner, score] : m_partners[id])
        erasePartner(m_partners[partner], id);
    m_partners[id].clear();
    held = Held();
    m_quick[id] = Quick();
}

void NearDuplicates::replace(int id, const FaqQuestion &question)
{
    if (id < 0 || id >= static_cast<int>(m_questions.size()))
        return;
    remove(id);
    insert(id, question);
}

void NearDuplicates::setLine(int id, int line)
{
    if (id >= 0 && id < static_cast<int>(m_questions.size()))
        m_questions[id].question.line = line;
}

void NearDuplicates::insert(int id, const FaqQuestion &question)
{
    Held &held = m_questions[id];
    held.question = question;
    held.words = questionWords(question.text);
    held.wordIds.clear();
    for (const QuestionWord &word : held.words.words)
        held.wordIds.push_back(wordId(word.text));
    held.wordsKey = hashWords(held.wordIds, held.words.negated);
    held.sortedWords.clear();
    held.weight = weightOf(held.words);
    for (std::size_t i = 0; i < held.wordIds.size(); ++i)
        held.sortedWords.emplace_back(held.wordIds[i], held.words.words[i].weight);
    std::sort(held.sortedWords.begin(), held.sortedWords.end());
    m_quick[id] = quickOf(held.wordIds, held.words.words, held.weight);
    m_quick[id].count = static_cast<int>(held.sortedWords.size());
    m_quick[id].wordsKey = held.wordsKey;
    if (m_quick[id].count <= Quick::Inline)
        std::copy(held.sortedWords.begin(), held.sortedWords.end(), m_quick[id].words);
    held.held = true;
    compareWithCandidates(id);
    for (const int word : held.wordIds)
        insertSorted(m_holders[word], id);
    if (!held.wordIds.empty())
        insertSorted(m_sameWords[held.wordsKey], id);
}

int NearDuplicates::wordId(const std::string &word)
{
    const auto [it, added] = m_wordIds.try_emplace(word, static_cast<int>(m_holders.size()));
    if (added) {
        m_holders.emplace_back();
        m_wordTexts.push_back(word);
    }
    return it->second;
}

// Two questions alike enough share at least MinExact of either's word weight in the same
// words, so they share one of its rarest words whose weight goes beyond the rest's share: only
// the questions that hold one of those need comparing.
std::vector<int> NearDuplicates::candidates(int id)
{
    const Held &held = m_questions[id];
    std::vector<std::size_t> order(held.wordIds.size());
    std::iota(order.begin(), order.end(), 0);
    const auto rarity = [&](std::size_t i) {
        return std::tuple(m_holders[held.wordIds[i]].size(), held.wordIds[i]);
    };
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return rarity(x) < rarity(y); });
    const double total = held.weight;
    std::vector<int> found;
    ++m_stamp;
    const Quick quick = m_quick[id];
    const auto meet = [&](int other) {
        if (other == id || m_seen[other] == m_stamp)
            return;
        m_seen[other] = m_stamp;
        // Most candidates share one word: their bits let them go before their words are read.
        if (mayShareEnough(quick, m_quick[other]))
            found.push_back(other);
    };
    double rest = total;
    for (const std::size_t i : order) {
        if (rest < MinExact * total)
            break;
        rest -= held.words.words[i].weight;
        const std::vector<int> &holders = m_holders[held.wordIds[i]];
        if (holders.size() <= MaxSharedBy)
            std::for_each(holders.begin(), holders.end(), meet);
    }
    if (const auto same = m_sameWords.find(held.wordsKey); same != m_sameWords.end())
        std::for_each(same->second.begin(), same->second.end(), meet);
    return found;
}

NearDuplicates::Quick NearDuplicates::quickOf(const std::vector<int> &wordIds, const std::vector<QuestionWord> &words,
                                              double weight)
{
    Quick quick;
    quick.weight = weight;
    for (std::size_t i = 0; i < wordIds.size(); ++i) {
        const std::uint32_t word = std::uint32_t(wordIds[i]);
        const std::uint64_t bits[2] = {std::uint64_t(1) << (word % 64), std::uint64_t(1) << ((word * 0x9E3779B1u) >> 26)};
        const bool strong = words[i].weight >= 1;
        if (!strong)
            quick.weak = std::max(quick.weak, double(words[i].weight));
        for (int k = 0; k < 2; ++k) {
            quick.free[k] = quick.free[k] && !(quick.masks[k] & bits[k]);
            quick.masks[k] |= bits[k];
            quick.strong[k] |= strong ? bits[k] : 0;
        }
    }
    return quick;
}

// Two questions share no more words than bits where one of them has no two words on a bit, and
// no more of one's full-weight words than its full-weight bits the other has set; the rest of
// what they share weighs at most the largest of its lighter words each.
bool NearDuplicates::mayShareEnough(const Quick &a, const Quick &b)
{
    const double needed = MinExact * std::max(a.weight, b.weight);
    for (int k = 0; k < 2; ++k) {
        if (!a.free[k] && !b.free[k])
            continue;
        const int shared = std::popcount(a.masks[k] & b.masks[k]);
        if (shared < needed - 1e-6)
            return false;
        const auto most = [&](const Quick &x, const Quick &y) {
            const int strong = std::min(shared, std::popcount(x.strong[k] & y.masks[k]));
            return strong + x.weak * (shared - strong);
        };
        // A hair under, for the sums of float weights that the words themselves add up to.
        return std::max(most(a, b), most(b, a)) >= needed - 1e-6;
    }
    return true;
}

// Whether the same words leave two questions a chance, so that the words are compared: only
// a typo or a word written apart can join words that differ, and most pairs have neither.
bool NearDuplicates::worthComparing(int a, int b) const
{
    const Overlap overlap = overlapOf(wordsOf(a), wordsOf(b));
    if (overlap.shared < MinExact * std::max(m_quick[a].weight, m_quick[b].weight))
        return false;
    if (overlap.countA > Overlap::MostLeft || overlap.countB > Overlap::MostLeft)
        return true;
    for (int i = 0; i < overlap.countA; ++i)
        for (int j = 0; j < overlap.countB; ++j) {
            const std::string &x = m_wordTexts[overlap.leftA[i]];
            const std::string &y = m_wordTexts[overlap.leftB[j]];
            if (closeSpelling(x, y) || x.starts_with(y) || y.starts_with(x))
                return true;
        }
    if (overlap.strongLeftA && overlap.strongLeftB)
        return false;
    return overlap.shared / (overlap.shared + overlap.unmatched) >= Threshold;
}

// From the quick array: most candidates are then read from there alone.
bool NearDuplicates::sameWords(int a, int b) const
{
    if (m_quick[a].wordsKey != m_quick[b].wordsKey || m_quick[a].count != m_quick[b].count)
        return false;
    const WordSpan x = wordsOf(a);
    const WordSpan y = wordsOf(b);
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
}

std::span<const std::pair<int, float>> NearDuplicates::wordsOf(int id) const
{
    const Quick &quick = m_quick[id];
    if (quick.count <= Quick::Inline)
        return {quick.words, std::size_t(quick.count)};
    return m_questions[id].sortedWords;
}

void NearDuplicates::compareWithCandidates(int id)
{
    const Held &held = m_questions[id];
    if (held.wordIds.empty())
        return;
    for (const int other : candidates(id)) {
        const Held &candidate = m_questions[other];
        const Words words = sameWords(other, id) ? Words::Same : Words::Differ;
        if (words == Words::Differ && !worthComparing(other, id))
            continue;
        const std::optional<double> score =
            scoreOf(candidate.words, candidate.question.section, held.words, held.question.section, words);
        if (score) {
            setPartner(m_partners[id], other, *score);
            setPartner(m_partners[other], id, *score);
        }
    }
}

DuplicatePair NearDuplicates::pairOf(int a, int b, double score) const
{
    const auto place = [this](int id) { return std::pair(m_questions[id].question.line, id); };
    return place(a) < place(b) ? DuplicatePair{a, b, score} : DuplicatePair{b, a, score};
}

void NearDuplicates::sortByPlace(std::vector<DuplicatePair> &pairs) const
{
    const auto place = [this](const DuplicatePair &pair) {
        return std::tuple(m_questions[pair.later].question.line, pair.later, m_questions[pair.earlier].question.line,
                          pair.earlier);
    };
    std::sort(pairs.begin(), pairs.end(),
              [&](const DuplicatePair &x, const DuplicatePair &y) { return place(x) < place(y); });
}

std::vector<DuplicatePair> NearDuplicates::pairs() const
{
    std::vector<DuplicatePair> found;
    for (std::size_t id = 0; id < m_partners.size(); ++id)
        for (const auto &[partner, score] : m_partners[id])
            if (partner > static_cast<int>(id))
                found.push_back(pairOf(static_cast<int>(id), partner, score));
    sortByPlace(found);
    return found;
}

std::vector<DuplicatePair> NearDuplicates::pairsOf(int id) const
{
    std::vector<DuplicatePair> found;
    if (id < 0 || id >= static_cast<int>(m_partners.size()))
        return found;
    for (const auto &[partner, score] : m_partners[id])
        found.push_back(pairOf(id, partner, score));
    sortByPlace(found);
    return found;
}
