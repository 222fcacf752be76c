// SPDX-License-Identifier: GPL-3.0-or-later
#include "nearduplicates.h"

#include "questionmatch.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <span>
#include <tuple>
#include <utility>

namespace {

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
    // The words of each that the other lacks, while there are no more than MostLeft; read only
    // up to their counts, so not cleared for each of the many pairs.
    int leftA[MostLeft];
    int leftB[MostLeft];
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

int groupOf(int id)
{
    return id;
}

template<typename Entry>
int groupOf(const Entry &entry)
{
    return entry.group;
}

template<typename Entry>
auto findSorted(std::vector<Entry> &entries, int group)
{
    return std::lower_bound(entries.begin(), entries.end(), group,
                            [](const Entry &entry, int id) { return groupOf(entry) < id; });
}

template<typename Entry>
void eraseSorted(std::vector<Entry> &entries, int group)
{
    const auto it = findSorted(entries, group);
    if (it != entries.end() && groupOf(*it) == group)
        entries.erase(it);
}

template<typename Entry>
void insertSorted(std::vector<Entry> &entries, const Entry &entry)
{
    const auto it = findSorted(entries, groupOf(entry));
    if (it == entries.end() || groupOf(*it) != groupOf(entry))
        entries.insert(it, entry);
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
    m_members.reserve(questions.size());
    // Each word's rank, the fewer questions hold it the earlier, is fixed before any is indexed:
    // the index holds each question under the words of its prefix in that order.
    std::vector<QuestionWords> words;
    words.reserve(questions.size());
    std::vector<std::uint64_t> heldBy;
    for (const FaqQuestion &question : questions) {
        if (stopped && stopped())
            return false;
        words.push_back(questionWords(question.text));
        for (const QuestionWord &word : words.back().words) {
            const auto id = std::size_t(wordId(word.text));
            heldBy.resize(std::max(heldBy.size(), id + 1));
            ++heldBy[id];
        }
    }
    for (std::size_t id = 0; id < heldBy.size(); ++id)
        m_rank[id] = heldBy[id] << 32 | id;
    m_rebuilding = true;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        if (stopped && stopped()) {
            m_rebuilding = false;
            return false;
        }
        const int id = static_cast<int>(m_members.size());
        m_members.emplace_back();
        join(id, questions[i], std::move(words[i]));
    }
    m_rebuilding = false;
    return true;
}

int NearDuplicates::add(const FaqQuestion &question)
{
    const int id = static_cast<int>(m_members.size());
    m_members.emplace_back();
    join(id, question, questionWords(question.text));
    return id;
}

void NearDuplicates::remove(int id)
{
    if (id >= 0 && id < static_cast<int>(m_members.size()) && m_members[id].group >= 0)
        leave(id);
}

void NearDuplicates::replace(int id, const FaqQuestion &question)
{
    if (id < 0 || id >= static_cast<int>(m_members.size()))
        return;
    remove(id);
    join(id, question, questionWords(question.text));
}

void NearDuplicates::setLine(int id, int line)
{
    if (id < 0 || id >= static_cast<int>(m_members.size()) || m_members[id].group < 0)
        return;
    Member &member = m_members[id];
    std::set<std::pair<int, int>> &members = m_groups[member.group].members;
    members.erase({member.line, id});
    member.line = line;
    members.emplace(line, id);
}

void NearDuplicates::join(int id, const FaqQuestion &question, QuestionWords words)
{
    // No word holds a blank: each ends at its tab, its weight's bytes a set width after it.
    std::string key = question.section;
    key += words.negated ? "\n!" : "\n";
    for (const QuestionWord &word : words.words) {
        char weight[sizeof word.weight];
        std::memcpy(weight, &word.weight, sizeof weight);
        key += word.text;
        key += word.qualifies ? "\t+" : "\t-";
        key.append(weight, sizeof weight);
    }
    for (const std::string &word : words.target) {
        key += '\v';
        key += word;
    }
    auto [it, added] = m_groupOf.try_emplace(key, 0);
    if (added) {
        if (m_freeGroups.empty()) {
            it->second = static_cast<int>(m_groups.size());
            m_groups.emplace_back();
            m_partners.emplace_back();
            m_seen.push_back(0);
            m_quick.emplace_back();
        } else {
            it->second = m_freeGroups.back();
            m_freeGroups.pop_back();
        }
        m_groups[it->second].key = std::move(key);
        insert(it->second, question, std::move(words));
    }
    const int group = it->second;
    m_members[id] = {group, question.line};
    std::set<std::pair<int, int>> &members = m_groups[group].members;
    members.emplace(question.line, id);
    if (members.begin()->second == id)
        touchGroup(group);
    else if (!m_rebuilding)
        m_touched.push_back(id);
}

void NearDuplicates::leave(int id)
{
    const auto [group, line] = m_members[id];
    std::set<std::pair<int, int>> &members = m_groups[group].members;
    if (members.begin()->second == id)
        touchGroup(group);
    else
        m_touched.push_back(id);
    members.erase({line, id});
    m_members[id] = Member();
    if (members.empty())
        removeGroup(group);
}

// The questions whose earliest match may be the group's first.
void NearDuplicates::touchGroup(int group)
{
    if (m_rebuilding)
        return;
    for (const auto &member : m_groups[group].members)
        m_touched.push_back(member.second);
    for (const auto &partner : m_partners[group])
        for (const auto &member : m_groups[partner.first].members)
            m_touched.push_back(member.second);
}

std::vector<int> NearDuplicates::takeTouched()
{
    std::vector<int> touched = std::exchange(m_touched, {});
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    return touched;
}

void NearDuplicates::removeGroup(int id)
{
    Held &held = m_groups[id];
    for (const int word : held.wordIds)
        --m_heldBy[word];
    for (const int word : held.prefix)
        eraseSorted(m_holders[word], id);
    eraseSorted(m_sameWords[held.wordsKey], id);
    for (const auto &[partner, score] : m_partners[id])
        erasePartner(m_partners[partner], id);
    m_partners[id].clear();
    m_groupOf.erase(held.key);
    held = Held();
    m_quick[id] = Quick();
    m_freeGroups.push_back(id);
}

void NearDuplicates::insert(int id, const FaqQuestion &question, QuestionWords words)
{
    Held &held = m_groups[id];
    held.question = question;
    held.words = std::move(words);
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
    held.prefix = prefixOf(held);
    compareWithCandidates(id);
    for (const int word : held.wordIds)
        ++m_heldBy[word];
    for (const int word : held.prefix)
        insertSorted(m_holders[word], Holder{m_quick[id].bitsOf(0), id, m_quick[id].free[0]});
    if (!held.wordIds.empty())
        insertSorted(m_sameWords[held.wordsKey], id);
}

int NearDuplicates::wordId(const std::string &word)
{
    const auto [it, added] = m_wordIds.try_emplace(word, static_cast<int>(m_holders.size()));
    if (added) {
        m_holders.emplace_back();
        m_heldBy.push_back(0);
        // Unknown when the questions were ranked: taken for the rarest.
        m_rank.push_back(std::uint64_t(it->second));
        m_wordTexts.push_back(word);
        m_wordFirst.push_back(word.empty() ? '\0' : word[0]);
    }
    return it->second;
}

bool NearDuplicates::bitsAllow(const Bits &a, const Bits &b)
{
    // Short of what the words need by more than float weights can be off: the words tell.
    const float needed = float(LikenessMinExact) * std::max(a.weight, b.weight) * (1 - 1e-5f) - 1e-4f;
    const int shared = std::popcount(a.mask & b.mask);
    if (float(shared) < needed)
        return false;
    const auto most = [&](const Bits &x, const Bits &y) {
        const int strong = std::min(shared, std::popcount(x.strong & y.mask));
        return float(strong) + x.weak * float(shared - strong);
    };
    return std::max(most(a, b), most(b, a)) >= needed;
}

// Two questions alike enough share at least LikenessMinExact of either's word weight in the same
// words, so the first of those in the words' order is among the first words of each whose
// weight goes beyond the rest's share: its prefix. Only the questions indexed under a word of
// the question's prefix need comparing.
std::vector<int> NearDuplicates::prefixOf(const Held &held) const
{
    std::vector<std::size_t> order(held.wordIds.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t x, std::size_t y) { return m_rank[held.wordIds[x]] < m_rank[held.wordIds[y]]; });
    std::vector<int> prefix;
    double rest = held.weight;
    // A hair long rather than short, for the sums of float weights.
    for (const std::size_t i : order) {
        if (rest < LikenessMinExact * held.weight - 1e-6)
            break;
        rest -= held.words.words[i].weight;
        prefix.push_back(held.wordIds[i]);
    }
    return prefix;
}

// Most candidates are told from their entry in the word's list.
void NearDuplicates::sieveWith(std::span<const Holder> holders, const Bits &bits, bool free,
                               std::vector<std::pair<int, bool>> &kept)
{
    for (const Holder &holder : holders) {
        if (!free && !holder.free)
            kept.emplace_back(holder.group, false);
        else if (bitsAllow(bits, holder.bits))
            kept.emplace_back(holder.group, true);
    }
}

#if defined(__x86_64__) || defined(__i386__)
void NearDuplicates::sieveCounting(std::span<const Holder> holders, const Bits &bits, bool free,
                                   std::vector<std::pair<int, bool>> &kept)
{
    sieveWith(holders, bits, free, kept);
}
#endif

// The loop that runs most often, with the processor's bit count where it has one (the first
// x86-64 processors do not), chosen here rather than by the loader, before which a sanitizer's
// code cannot run.
void NearDuplicates::sieve(std::span<const Holder> holders, const Bits &bits, bool free,
                           std::vector<std::pair<int, bool>> &kept)
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool counting = __builtin_cpu_supports("popcnt");
    if (counting) {
        sieveCounting(holders, bits, free, kept);
        return;
    }
#endif
    sieveWith(holders, bits, free, kept);
}

const std::vector<int> &NearDuplicates::candidates(int id)
{
    const Held &held = m_groups[id];
    std::vector<int> &found = m_found;
    found.clear();
    ++m_stamp;
    const Quick quick = m_quick[id];
    const auto take = [&](int other, bool allowed) {
        if (other == id || m_seen[other] == m_stamp)
            return;
        m_seen[other] = m_stamp;
        if (allowed || mayShareEnough(quick, m_quick[other]))
            found.push_back(other);
    };
    // Most candidates share one word: their bits let them go before their words are read.
    const auto meet = [&](int other) { take(other, false); };
    std::vector<std::pair<int, bool>> &kept = m_kept;
    for (const int word : held.prefix) {
        if (m_heldBy[word] > MaxSharedBy)
            continue;
        kept.clear();
        sieve(m_holders[word], quick.bitsOf(0), quick.free[0], kept);
        for (const auto &[other, allowed] : kept)
            take(other, allowed);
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
    for (int k = 0; k < 2; ++k) {
        if (a.free[k] || b.free[k])
            return bitsAllow(a.bitsOf(k), b.bitsOf(k));
    }
    return true;
}

// Whether the same words leave two questions a chance, so that the words are compared: only
// a typo or a word written apart can join words that differ, and most pairs have neither.
bool NearDuplicates::worthComparing(int a, int b) const
{
    const Overlap overlap = overlapOf(wordsOf(a), wordsOf(b));
    if (overlap.shared < LikenessMinExact * std::max(m_quick[a].weight, m_quick[b].weight))
        return false;
    if (overlap.countA > Overlap::MostLeft || overlap.countB > Overlap::MostLeft)
        return true;
    for (int i = 0; i < overlap.countA; ++i)
        for (int j = 0; j < overlap.countB; ++j) {
            // Both ask for the same first letter, but an empty word begins every word; most
            // words left differ there.
            const char first[2] = {m_wordFirst[overlap.leftA[i]], m_wordFirst[overlap.leftB[j]]};
            if (first[0] != first[1] && first[0] != '\0' && first[1] != '\0')
                continue;
            const std::string &x = m_wordTexts[overlap.leftA[i]];
            const std::string &y = m_wordTexts[overlap.leftB[j]];
            if (closeSpelling(x, y) || x.starts_with(y) || y.starts_with(x))
                return true;
        }
    if (overlap.strongLeftA && overlap.strongLeftB)
        return false;
    return overlap.shared / (overlap.shared + overlap.unmatched) >= LikenessThreshold;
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
    return m_groups[id].sortedWords;
}

void NearDuplicates::compareWithCandidates(int id)
{
    const Held &held = m_groups[id];
    if (held.wordIds.empty())
        return;
    for (const int other : candidates(id)) {
        const Held &candidate = m_groups[other];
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

std::optional<NearDuplicates::Earliest> NearDuplicates::earliestPartner(int group) const
{
    std::optional<Earliest> earliest;
    for (const auto &[partner, score] : m_partners[group]) {
        const Place first = *m_groups[partner].members.begin();
        if (!earliest || first < earliest->place)
            earliest = Earliest{first, score};
    }
    return earliest;
}

std::optional<DuplicatePair> NearDuplicates::earliestFor(int id, std::optional<Earliest> earliest) const
{
    const Member &member = m_members[id];
    const Held &group = m_groups[member.group];
    // Copies of one question all pair with each other.
    if (const Place first = *group.members.begin(); first.second != id && !group.wordIds.empty())
        if (!earliest || first < earliest->place)
            earliest = Earliest{first, 1.0};
    if (!earliest || earliest->place >= Place(member.line, id))
        return std::nullopt;
    return DuplicatePair{earliest->place.second, id, earliest->score};
}

std::optional<DuplicatePair> NearDuplicates::earliestOf(int id) const
{
    if (id < 0 || id >= static_cast<int>(m_members.size()) || m_members[id].group < 0)
        return std::nullopt;
    return earliestFor(id, earliestPartner(m_members[id].group));
}

std::vector<DuplicatePair> NearDuplicates::pairs() const
{
    std::vector<std::pair<int, DuplicatePair>> found;
    for (std::size_t group = 0; group < m_groups.size(); ++group) {
        if (m_groups[group].members.empty())
            continue;
        const auto partner = earliestPartner(static_cast<int>(group));
        for (const auto &[line, id] : m_groups[group].members)
            if (const std::optional<DuplicatePair> pair = earliestFor(id, partner))
                found.emplace_back(line, *pair);
    }
    std::sort(found.begin(), found.end(), [](const auto &x, const auto &y) {
        return std::pair(x.first, x.second.later) < std::pair(y.first, y.second.later);
    });
    std::vector<DuplicatePair> pairs;
    pairs.reserve(found.size());
    for (const auto &entry : found)
        pairs.push_back(entry.second);
    return pairs;
}
