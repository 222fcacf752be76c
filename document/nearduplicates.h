// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "questionwords.h"

#include <cstdint>
#include <functional>
#include <optional>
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

// The near-duplicate questions of a FAQ, kept in step with its questions one at a time: the
// pairs nearDuplicateScore gives, without comparing every pair. A question is compared only
// with those that hold one of its rarest words; a word held by more than MaxSharedBy
// questions brings none, so a question all of whose words are that common is compared only
// with those that hold exactly its words.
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
    // Which of two questions comes first; lines move when text is inserted above them.
    void setLine(int id, int line);

    // Every pair, ordered by the later question's line and then the earlier's.
    std::vector<DuplicatePair> pairs() const;
    // The pairs that hold id, in the same order.
    std::vector<DuplicatePair> pairsOf(int id) const;

private:
    struct Held
    {
        FaqQuestion question;
        QuestionWords words;
        // Its words' ids, in its order.
        std::vector<int> wordIds;
        // Its words' ids and weights, by id.
        std::vector<std::pair<int, float>> sortedWords;
        double weight = 0;
        std::uint64_t wordsKey = 0;
        bool held = false;
    };

    void insert(int id, const FaqQuestion &question);
    std::vector<int> candidates(int id);
    void compareWithCandidates(int id);
    DuplicatePair pairOf(int a, int b, double score) const;
    void sortByPlace(std::vector<DuplicatePair> &pairs) const;
    int wordId(const std::string &word);
    bool worthComparing(int a, int b) const;
    // The very same words, with the same weights.
    bool sameWords(int a, int b) const;
    std::span<const std::pair<int, float>> wordsOf(int id) const;

    // What decides cheaply whether two questions may share enough words to compare them: a bit
    // for each word by each of two hashes, and for its full-weight words alone, whether no two
    // of its words fall on one bit, its word weight (each word's at most 1) and the largest
    // weight under 1 of its words; and a short question's words by id, kept here so that the
    // many candidates of a question are read from one array.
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
    };
    static Quick quickOf(const std::vector<int> &wordIds, const std::vector<QuestionWord> &words, double weight);
    static bool mayShareEnough(const Quick &a, const Quick &b);

    std::vector<Held> m_questions;
    std::vector<Quick> m_quick;
    // For each word id, the questions that hold it, ascending.
    std::vector<std::vector<int>> m_holders;
    std::unordered_map<std::string, int> m_wordIds;
    std::vector<std::string> m_wordTexts;
    // Questions by the set of their words, for those whose every word is common.
    std::unordered_map<std::uint64_t, std::vector<int>> m_sameWords;
    // For each question, its partners and their scores, by partner. Sorted arrays rather than
    // maps: the worst FAQ pairs each question with hundreds.
    std::vector<std::vector<std::pair<int, double>>> m_partners;
    // Marks the candidates already met while gathering them for one question.
    std::vector<unsigned> m_seen;
    unsigned m_stamp = 0;
};
