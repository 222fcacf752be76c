// SPDX-License-Identifier: GPL-3.0-or-later
#include "anchormatch.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Pairs questions with the records they match, most certain first. Neither position in the
// document nor order in the manifest ever decides: evidence shared by several goes to nobody.
class Matcher
{
public:
    Matcher(const std::vector<AnchorQuestion> &questions, const std::vector<AnchorRecord> &records)
        : m_questions(questions), m_records(records), m_recordOf(questions.size(), NoRecord),
          m_questionOpen(questions.size(), true), m_recordOpen(records.size(), true)
    {
        for (std::size_t r = 0; r < records.size(); ++r) {
            if (!records[r].removed && hasAnswer(r))
                ++m_answerCounts[records[r].answerHash].first;
        }
        for (const AnchorQuestion &q : questions) {
            if (q.hasAnswer)
                ++m_answerCounts[q.answerHash].second;
        }
    }

    std::vector<std::size_t> match();

private:
    // Whether a group of as many records as questions, all the same text, pairs up.
    enum class SameCopies { Kept, Ambiguous };
    template <typename QuestionKey, typename RecordKey>
    void matchGroups(QuestionKey questionKey, RecordKey recordKey, SameCopies sameCopies = SameCopies::Ambiguous);
    // Whether no other question and no other record of the last page has the answer: a
    // common answer ("Yes.") says nothing of which question it belongs to.
    bool isDistinctive(std::uint64_t answer) const
    {
        const auto it = m_answerCounts.find(answer);
        return it != m_answerCounts.end() && it->second.first == 1 && it->second.second == 1;
    }
    void pair(std::size_t record, std::size_t question)
    {
        m_recordOf[question] = record;
        m_questionOpen[question] = false;
        m_recordOpen[record] = false;
    }
    bool hasAnswer(std::size_t r) const { return m_records[r].answerHash != EmptyAnswerHash; }

    const std::vector<AnchorQuestion> &m_questions;
    const std::vector<AnchorRecord> &m_records;
    std::vector<std::size_t> m_recordOf;
    // Still free to match: neither paired nor withdrawn as ambiguous.
    std::vector<bool> m_questionOpen;
    std::vector<bool> m_recordOpen;
    // Per answer, how many records of the last page and how many questions have it.
    std::unordered_map<std::uint64_t, std::pair<int, int>> m_answerCounts;
};

struct GroupKey
{
    std::string_view words;
    std::uint64_t hash = 0;
    friend bool operator==(const GroupKey &, const GroupKey &) = default;
};

struct GroupKeyHash
{
    std::size_t operator()(const GroupKey &key) const
    {
        return std::hash<std::string_view>()(key.words) ^ (key.hash * 0x9E3779B97F4A7C15ULL);
    }
};

// Evidence that is a shared key (the same words, the same answer) is the same for every pair
// in a group: one record and one question pair up; more on either side all stand aside.
template <typename QuestionKey, typename RecordKey>
void Matcher::matchGroups(QuestionKey questionKey, RecordKey recordKey, SameCopies sameCopies)
{
    struct Group
    {
        std::vector<std::size_t> records;
        std::vector<std::size_t> questions;
    };
    std::unordered_map<GroupKey, Group, GroupKeyHash> groups;
    for (std::size_t r = 0; r < m_records.size(); ++r) {
        if (m_recordOpen[r]) {
            if (const std::optional<GroupKey> key = recordKey(r))
                groups[*key].records.push_back(r);
        }
    }
    for (std::size_t q = 0; q < m_questions.size(); ++q) {
        if (!m_questionOpen[q])
            continue;
        if (const std::optional<GroupKey> key = questionKey(q)) {
            if (const auto it = groups.find(*key); it != groups.end())
                it->second.questions.push_back(q);
        }
    }
    for (const auto &[key, group] : groups) {
        if (group.questions.empty())
            continue;
        if (group.records.size() == 1 && group.questions.size() == 1) {
            pair(group.records.front(), group.questions.front());
            continue;
        }
        // As many copies of one question and answer as there were: nothing to tell them apart
        // by, nor any need to, while they read the same.
        if (sameCopies == SameCopies::Kept && group.records.size() == group.questions.size()) {
            for (std::size_t i = 0; i < group.records.size(); ++i)
                pair(group.records[i], group.questions[i]);
            continue;
        }
        for (const std::size_t r : group.records)
            m_recordOpen[r] = false;
        for (const std::size_t q : group.questions)
            m_questionOpen[q] = false;
    }
}

std::vector<std::size_t> Matcher::match()
{
    using Key = std::optional<GroupKey>;
    const auto live = [&](std::size_t r) { return !m_records[r].removed; };
    const auto wordsAndAnswer = [&](std::size_t q) -> Key {
        return GroupKey{m_questions[q].words, m_questions[q].answerHash};
    };
    const auto recordWordsAndAnswer = [&](auto wanted) {
        return [&, wanted](std::size_t r) -> Key {
            return wanted(r) ? Key(GroupKey{m_records[r].words, m_records[r].answerHash}) : Key();
        };
    };
    matchGroups(wordsAndAnswer, recordWordsAndAnswer(live), SameCopies::Kept);
    matchGroups(wordsAndAnswer, recordWordsAndAnswer([&](std::size_t r) { return m_records[r].removed; }));
    matchGroups([&](std::size_t q) -> Key { return m_questions[q].words.empty() ? Key() : Key(GroupKey{m_questions[q].words, 0}); },
                [&](std::size_t r) -> Key {
                    return live(r) && !m_records[r].words.empty() ? Key(GroupKey{m_records[r].words, 0}) : Key();
                });
    const auto answer = [&](bool wanted, std::uint64_t hash) {
        return wanted && isDistinctive(hash) ? Key(GroupKey{{}, hash}) : Key();
    };
    matchGroups([&](std::size_t q) { return answer(m_questions[q].hasAnswer, m_questions[q].answerHash); },
                [&](std::size_t r) { return answer(live(r) && hasAnswer(r), m_records[r].answerHash); });
    return m_recordOf;
}

} // namespace

std::vector<std::size_t> matchRecords(const std::vector<AnchorQuestion> &questions,
                                      const std::vector<AnchorRecord> &records)
{
    return Matcher(questions, records).match();
}
