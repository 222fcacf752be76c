// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "questionwords.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// A question of a FAQ as the near-duplicate check sees it.
struct FaqQuestion
{
    // UTF-8.
    std::string text;
    // The name of its section; "" outside any.
    std::string section;
    // From 0; which of two questions comes first.
    int line = 0;
};

struct DuplicatePair
{
    // The questions' ids: the earlier one by line, then the later.
    int earlier = 0;
    int later = 0;
    // How alike they are, above the threshold and at most 1.
    double score = 0;

    friend bool operator==(const DuplicatePair &, const DuplicatePair &) = default;
};

// How alike two questions are when a reader would take them for the same question: the same
// words in another order, another inflection or case, a few words that ask nothing changed;
// at least 60 % of their words must be the very same, a typo or a word written apart may make
// up the rest. Nothing when they ask about different things: a content word changed on both sides ("on
// Linux", "on Windows"), a word that narrows the question on one side only, a negation on one
// side only, a direction turned round ("A to B", "B to A"), or a short title in two sections.
std::optional<double> nearDuplicateScore(const FaqQuestion &a, const FaqQuestion &b);

// The near-duplicate questions of a FAQ, kept in step with its questions one at a time: for each
// question, the earliest question before it that nearDuplicateScore pairs it with, without
// comparing every pair. Questions with the very same words in one section are compared as one,
// so that a question held a thousand times costs what it costs once. Such a group is compared
// only with those that share a word among the rarest words of both (a rebuild ranks the words
// by how many questions hold them); a word held by more than MaxSharedBy groups brings none,
// so a group all of whose words are that common is compared only with those that hold exactly
// its words.
class NearDuplicates
{
public:
    static constexpr std::size_t MaxSharedBy = 1000;

    // Compares the questions anew; their ids are their places in questions. False, and the
    // questions held so far, when stopped answered true before some question.
    bool rebuild(const std::vector<FaqQuestion> &questions, const std::function<bool()> &stopped = {});

    // Each takes as much as comparing one question with those it shares a word with.
    // A new question's id is one past the largest so far.
    int add(const FaqQuestion &question);
    // An id that is not held changes nothing.
    void remove(int id);
    void replace(int id, const FaqQuestion &question);
    // Which of two questions comes first; lines move when text is inserted above them. A move
    // that keeps the order of the questions, as such an insertion does, is all it is for:
    // takeTouched() does not report the questions it moves.
    void setLine(int id, int line);

    // For each question that may repeat an earlier one, the pair with the earliest such, ordered
    // by the later question's line.
    std::vector<DuplicatePair> pairs() const;
    // Id's pair of pairs(), if it has one.
    std::optional<DuplicatePair> earliestOf(int id) const;
    // The questions whose pair may have changed by add, remove or replace since the last call,
    // each once: those changed, and when the first of a group changes, the group's and its
    // partners'. A rebuild reports none.
    std::vector<int> takeTouched();

private:
    // A group of questions with the same words in one section, as the index compares it.
    struct Held
    {
        FaqQuestion question;
        // Its questions by place: the first is the one a later question notes.
        std::set<std::pair<int, int>> members;
        std::string key;
        QuestionWords words;
        // Its words' ids, in its order.
        std::vector<int> wordIds;
        // Its words' ids and weights, by id.
        std::vector<std::pair<int, float>> sortedWords;
        // The ids of its first words by rank that it is indexed under.
        std::vector<int> prefix;
        double weight = 0;
        std::uint64_t wordsKey = 0;
    };

    struct Member
    {
        // -1 for an id no longer held.
        int group = -1;
        int line = 0;
    };

    void join(int id, const FaqQuestion &question, QuestionWords words);
    void leave(int id);
    void touchGroup(int group);
    // A question's line, then its id: which of two comes first.
    using Place = std::pair<int, int>;
    struct Earliest
    {
        Place place;
        double score = 0;
    };
    // The first question of the groups paired with group, and their pair's score.
    std::optional<Earliest> earliestPartner(int group) const;
    std::optional<DuplicatePair> earliestFor(int id, std::optional<Earliest> earliest) const;
    void insert(int id, const FaqQuestion &question, QuestionWords words);
    void removeGroup(int id);
    std::vector<int> prefixOf(const Held &held) const;
    // Held in m_found until the next call.
    const std::vector<int> &candidates(int id);
    void compareWithCandidates(int id);
    int wordId(const std::string &word);
    bool worthComparing(int a, int b) const;
    // The very same words, with the same weights.
    bool sameWords(int a, int b) const;
    std::span<const std::pair<int, float>> wordsOf(int id) const;

    // What decides cheaply whether two questions may share enough words to compare them, by one
    // of two hashes: a bit for each word, and for its full-weight words alone; its word weight
    // (each word's at most 1) and the largest weight under 1 of its words.
    struct Bits
    {
        std::uint64_t mask = 0;
        std::uint64_t strong = 0;
        float weak = 0;
        float weight = 0;
    };
    // The bits by both hashes, and by each whether no two of its words fall on one bit; and a
    // short question's words by id, kept here so that the many candidates of a question are
    // read from one array.
    struct Quick
    {
        static constexpr int Inline = 6;

        std::uint64_t masks[2] = {0, 0};
        std::uint64_t strong[2] = {0, 0};
        double weak = 0;
        bool free[2] = {true, true};
        int count = 0;
        double weight = 0;
        std::uint64_t wordsKey = 0;
        std::pair<int, float> words[Inline] = {};

        Bits bitsOf(int k) const { return {masks[k], strong[k], float(weak), float(weight)}; }
    };
    static Quick quickOf(const std::vector<int> &wordIds, const std::vector<QuestionWord> &words, double weight);
    static bool mayShareEnough(const Quick &a, const Quick &b);
    [[gnu::always_inline]] static inline bool bitsAllow(const Bits &a, const Bits &b);

    std::vector<Member> m_members;
    std::vector<int> m_touched;
    bool m_rebuilding = false;
    // Groups by their key; the ids of groups emptied, to use again.
    std::unordered_map<std::string, int> m_groupOf;
    std::vector<int> m_freeGroups;
    // The index below is by group.
    std::vector<Held> m_groups;
    std::vector<Quick> m_quick;
    // A group in a word's list, with its first bits, which turn most candidates away before
    // their own entry is read.
    struct Holder
    {
        Bits bits;
        int group = 0;
        bool free = false;
    };
    // For each word id, the groups that hold it in their prefix, ascending; how many hold it at
    // all; its rank, the order of prefixes, which must not change while groups are indexed.
    std::vector<std::vector<Holder>> m_holders;
    // Keeps the holders whose bits allow enough words shared, and those neither side's bits tell.
    static void sieve(std::span<const Holder> holders, const Bits &bits, bool free,
                      std::vector<std::pair<int, bool>> &kept);
#if defined(__x86_64__) || defined(__i386__)
    // The same, with the processor's own bit count; only where it has one.
    [[gnu::target("popcnt")]] static void sieveCounting(std::span<const Holder> holders, const Bits &bits, bool free,
                                                        std::vector<std::pair<int, bool>> &kept);
#endif
    [[gnu::always_inline]] static inline void sieveWith(std::span<const Holder> holders, const Bits &bits, bool free,
                                                        std::vector<std::pair<int, bool>> &kept);
    std::vector<std::size_t> m_heldBy;
    std::vector<std::uint64_t> m_rank;
    std::unordered_map<std::string, int> m_wordIds;
    std::vector<std::string> m_wordTexts;
    std::vector<char> m_wordFirst;
    // Groups by the set of their words, for those whose every word is common.
    std::unordered_map<std::uint64_t, std::vector<int>> m_sameWords;
    // For each group, the groups paired with it and their scores, by partner. Sorted arrays
    // rather than maps: the worst FAQ pairs each group with hundreds.
    std::vector<std::vector<std::pair<int, double>>> m_partners;
    // Marks the candidates already met while gathering them for one question.
    std::vector<unsigned> m_seen;
    // Kept from one question to the next, rather than allocated for each.
    std::vector<int> m_found;
    std::vector<std::pair<int, bool>> m_kept;
    unsigned m_stamp = 0;
};
