// SPDX-License-Identifier: GPL-3.0-or-later
#include "anchormatch.h"

#include "questionlikeness.h"

#include <algorithm>
#include <map>
#include <utility>
#include <unordered_map>

namespace {

// Words an answer needs before it tells its question apart on its own: "Yes." or "See above."
// could answer any question.
constexpr int EnoughWords = 12;
// A question title with more words than this, or a group of titles larger, is not searched
// for a replaced word: the search would cost more than it could find.
constexpr std::size_t MostTitleWords = 32;
constexpr std::size_t MostReplacedCandidates = 8;

struct GroupKey
{
    std::string_view section;
    std::string_view words;
    std::uint64_t hash = 0;
    bool isSection = false;
    friend bool operator==(const GroupKey &, const GroupKey &) = default;
};

struct GroupKeyHash
{
    std::size_t operator()(const GroupKey &key) const
    {
        // The section left out: titles repeat in few sections, and hashing it costs every export.
        return std::hash<std::string_view>()(key.words) ^ (key.hash * 0x9E3779B97F4A7C15ULL) ^ key.isSection;
    }
};

bool isTitleWordByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The words of a text as byte ranges: runs of letters and digits, every byte past ASCII a letter.
std::vector<std::string_view> titleWords(std::string_view text)
{
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < text.size();) {
        if (!isTitleWordByte(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isTitleWordByte(text[end]))
            ++end;
        words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// text with every whole word from replaced by to.
std::string replaceWord(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const bool starts = i == 0 || !isTitleWordByte(text[i - 1]);
        const std::size_t end = i + from.size();
        if (starts && text.substr(i, from.size()) == from && (end == text.size() || !isTitleWordByte(text[end]))) {
            out += to;
            i = end;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Per word of the title, the title with that word blanked out wherever it stands, and the word:
// two titles that differ by one word replaced throughout give one such text.
std::vector<std::pair<std::string, std::string_view>> maskedTitles(std::string_view section, std::string_view title)
{
    std::vector<std::string_view> words = titleWords(title);
    std::vector<std::pair<std::string, std::string_view>> masked;
    if (words.size() < 2 || words.size() > MostTitleWords)
        return masked;
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    if (words.size() < 2)
        return masked;
    for (const std::string_view word : words)
        masked.emplace_back(std::string(section) + '\n' + replaceWord(title, word, "\x01"), word);
    return masked;
}

int wordCount(std::string_view text, int enough)
{
    int count = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        count += !blank && !inWord;
        inWord = !blank;
        if (count >= enough)
            break;
    }
    return count;
}

// Pairs questions with the records they match, most certain first. Neither position in the
// document nor order in the manifest ever decides: evidence shared by several goes to nobody.
class Matcher
{
public:
    Matcher(const std::vector<AnchorQuestion> &questions, const std::vector<AnchorRecord> &records)
        : m_questions(questions), m_records(records), m_recordOf(questions.size(), NoRecord),
          m_questionOpen(questions.size(), true), m_recordOpen(records.size(), true),
          m_sectionsKnown(std::all_of(records.begin(), records.end(),
                                      [](const AnchorRecord &r) { return r.section.has_value(); })),
          m_copyOf(records.size(), NoRecord), m_recordPaired(records.size(), false)
    {
    }

    RecordMatch match();

private:
    // Whether a group of copies of one question and answer pairs up as far as it goes.
    enum class SameCopies { Kept, Ambiguous };
    template <typename QuestionKey, typename RecordKey>
    void matchGroups(QuestionKey questionKey, RecordKey recordKey, SameCopies sameCopies = SameCopies::Ambiguous);
    void matchRenamedSections();
    void closeCopies();
    void matchRenamedHeadings();
    void matchReplacedWords();
    void matchInPlace();
    // Counts the answers of the records and questions not yet paired: copies paired as copies
    // leave the one edited among them its answer.
    void countAnswers();
    // Whether no other question and no other record of the last page has the answer, but those
    // paired already: a common answer ("Yes.") says nothing of which question it belongs to.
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
        m_recordPaired[record] = true;
    }
    bool hasAnswer(std::size_t r) const { return m_records[r].answerHash != EmptyAnswerHash; }
    bool isLive(std::size_t r) const { return !m_records[r].removed; }
    // The section a question or record is in, as the same text on both sides; none when the
    // manifest predates sections.
    std::string_view sectionOfQuestion(std::size_t q) const
    {
        return m_sectionsKnown ? std::string_view(m_questions[q].section) : std::string_view();
    }
    std::string_view sectionOfRecord(std::size_t r) const;
    bool questionIsSection(std::size_t q) const { return m_sectionsKnown && m_questions[q].isSection; }
    bool recordIsSection(std::size_t r) const { return m_sectionsKnown && m_records[r].isSection; }

    const std::vector<AnchorQuestion> &m_questions;
    const std::vector<AnchorRecord> &m_records;
    std::vector<std::size_t> m_recordOf;
    // Still free to match: neither paired nor withdrawn as ambiguous.
    std::vector<bool> m_questionOpen;
    std::vector<bool> m_recordOpen;
    bool m_sectionsKnown = false;
    std::vector<std::size_t> m_copyOf;
    std::vector<bool> m_recordPaired;
    // Per answer, how many records of the last page and how many questions have it.
    std::unordered_map<std::uint64_t, std::pair<int, int>> m_answerCounts;
    // The sections renamed since the last page: old words, new words.
    std::map<std::string, std::string, std::less<>> m_renamed;
};

std::string_view Matcher::sectionOfRecord(std::size_t r) const
{
    if (!m_sectionsKnown)
        return {};
    const std::string &section = *m_records[r].section;
    const auto it = m_renamed.find(section);
    return it == m_renamed.end() ? std::string_view(section) : std::string_view(it->second);
}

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
        // Copies of one question and answer: nothing to tell them apart by, nor any need to,
        // while they read the same. A record left over is a copy removed or edited, and may
        // still go to a copy by weaker evidence; a copy added takes no other record.
        if (sameCopies == SameCopies::Kept) {
            for (std::size_t i = 0; i < std::max(group.questions.size(), group.records.size()); ++i) {
                if (i < group.records.size() && i < group.questions.size())
                    pair(group.records[i], group.questions[i]);
                else if (i < group.questions.size())
                    m_questionOpen[group.questions[i]] = false;
                else
                    m_copyOf[group.records[i]] = group.questions.front();
            }
            continue;
        }
        for (const std::size_t r : group.records)
            m_recordOpen[r] = false;
        for (const std::size_t q : group.questions)
            m_questionOpen[q] = false;
    }
}

// A section of the last page that is gone and one that is new are the same renamed when the
// new one holds, unchanged, at least half of the questions either of them holds, and neither
// holds as many of another's: a chapter retired and another added share none.
void Matcher::matchRenamedSections()
{
    std::map<std::string_view, int> oldCount;
    std::map<std::string_view, int> newCount;
    for (std::size_t r = 0; r < m_records.size(); ++r) {
        if (isLive(r) && m_records[r].isSection)
            oldCount.try_emplace(m_records[r].words, 0);
    }
    for (const AnchorQuestion &q : m_questions) {
        if (q.isSection)
            newCount.try_emplace(q.words, 0);
    }
    const auto gone = [&](std::string_view s) { return oldCount.contains(s) && !newCount.contains(s); };
    const auto added = [&](std::string_view s) { return newCount.contains(s) && !oldCount.contains(s); };
    if (std::none_of(oldCount.begin(), oldCount.end(), [&](const auto &old) { return gone(old.first); })
        || std::none_of(newCount.begin(), newCount.end(), [&](const auto &now) { return added(now.first); }))
        return;
    std::unordered_map<GroupKey, std::vector<std::string_view>, GroupKeyHash> keptIn;
    for (std::size_t r = 0; r < m_records.size(); ++r) {
        if (isLive(r) && !m_records[r].isSection && gone(*m_records[r].section)) {
            ++oldCount[*m_records[r].section];
            keptIn[{{}, m_records[r].words, m_records[r].answerHash}].push_back(*m_records[r].section);
        }
    }
    std::map<std::pair<std::string_view, std::string_view>, int> carried;
    for (const AnchorQuestion &q : m_questions) {
        if (q.isSection || !added(q.section))
            continue;
        ++newCount[q.section];
        if (const auto it = keptIn.find({{}, q.words, q.answerHash}); it != keptIn.end()) {
            for (const std::string_view from : it->second)
                ++carried[{from, q.section}];
        }
    }
    // Per section, the best count and whether another has it too.
    std::map<std::string_view, std::pair<int, bool>> bestFrom;
    std::map<std::string_view, std::pair<int, bool>> bestTo;
    const auto note = [](std::pair<int, bool> &best, int count) {
        best = count > best.first ? std::pair(count, false) : std::pair(best.first, best.second || count == best.first);
    };
    for (const auto &[pair, count] : carried) {
        note(bestFrom[pair.first], count);
        note(bestTo[pair.second], count);
    }
    for (const auto &[pair, count] : carried) {
        const auto [from, to] = pair;
        if (bestFrom[from] == std::pair(count, false) && bestTo[to] == std::pair(count, false)
            && 2 * count >= std::max(oldCount[from], newCount[to]))
            m_renamed.emplace(from, to);
    }
    if (!m_renamed.empty())
        matchRenamedHeadings();
}

// Each renamed section's heading keeps its record, unless its name heads two sections.
void Matcher::matchRenamedHeadings()
{
    std::map<std::string_view, std::vector<std::size_t>> recordsNamed;
    std::map<std::string_view, std::vector<std::size_t>> questionsNamed;
    for (std::size_t r = 0; r < m_records.size(); ++r) {
        if (isLive(r) && m_records[r].isSection && m_renamed.contains(m_records[r].words))
            recordsNamed[m_records[r].words].push_back(r);
    }
    for (std::size_t q = 0; q < m_questions.size(); ++q) {
        if (m_questions[q].isSection)
            questionsNamed[m_questions[q].words].push_back(q);
    }
    for (const auto &[from, records] : recordsNamed) {
        const auto to = questionsNamed.find(m_renamed.find(from)->second);
        if (records.size() == 1 && to != questionsNamed.end() && to->second.size() == 1)
            pair(records.front(), to->second.front());
    }
}

// The same question when one word is replaced by another throughout its text and its answer,
// as a Replace all does, and the answer holds the new word.
void Matcher::matchReplacedWords()
{
    struct Candidates
    {
        std::vector<std::pair<std::size_t, std::string_view>> records;
        std::vector<std::pair<std::size_t, std::string_view>> questions;
    };
    std::unordered_map<std::string, Candidates> byMasked;
    for (std::size_t r = 0; r < m_records.size(); ++r) {
        if (m_recordOpen[r] && isLive(r) && !m_records[r].isSection && m_records[r].answerPrint) {
            for (auto &[masked, word] : maskedTitles(sectionOfRecord(r), m_records[r].title))
                byMasked[std::move(masked)].records.emplace_back(r, word);
        }
    }
    for (std::size_t q = 0; q < m_questions.size() && !byMasked.empty(); ++q) {
        if (!m_questionOpen[q] || !m_questions[q].hasAnswer || m_questions[q].isSection)
            continue;
        for (const auto &[masked, word] : maskedTitles(sectionOfQuestion(q), m_questions[q].title)) {
            if (const auto it = byMasked.find(masked); it != byMasked.end())
                it->second.questions.emplace_back(q, word);
        }
    }
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (const auto &[masked, group] : byMasked) {
        if (group.records.size() > MostReplacedCandidates || group.questions.size() > MostReplacedCandidates)
            continue;
        for (const auto &[r, oldWord] : group.records) {
            for (const auto &[q, newWord] : group.questions) {
                const std::string_view answer = m_questions[q].answer;
                if (oldWord != newWord && answer != replaceWord(answer, newWord, "")
                    && textPrint(replaceWord(answer, newWord, oldWord)) == *m_records[r].answerPrint)
                    found.emplace_back(r, q);
            }
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::map<std::size_t, int> perRecord;
    std::map<std::size_t, int> perQuestion;
    for (const auto &[r, q] : found) {
        ++perRecord[r];
        ++perQuestion[q];
    }
    for (const auto &[r, q] : found) {
        if (perRecord[r] == 1 && perQuestion[q] == 1)
            pair(r, q);
    }
}

// The unpaired records or questions between each two paired ones, by those two's records
// (NoRecord at either end). recordAt(k) is k's record, NoRecord when k is unpaired, and
// Skipped when k has no place.
constexpr std::size_t Skipped = NoRecord - 1;
using Stretch = std::pair<std::size_t, std::size_t>;
template <typename RecordAt>
std::map<Stretch, std::vector<std::size_t>> unpairedBetween(std::size_t count, RecordAt recordAt)
{
    std::map<Stretch, std::vector<std::size_t>> stretches;
    std::vector<std::size_t> unpaired;
    std::size_t before = NoRecord;
    for (std::size_t k = 0; k <= count; ++k) {
        const std::size_t record = k < count ? recordAt(k) : NoRecord;
        if (record == Skipped)
            continue;
        if (record == NoRecord && k < count) {
            unpaired.push_back(k);
            continue;
        }
        if (!unpaired.empty())
            stretches[{before, record}] = std::exchange(unpaired, {});
        before = record;
    }
    return stretches;
}

// A question reworded where it stands, its short answer kept: the only one left between two
// neighbours that kept their records, where the only record left between the same two stood,
// in the same section, asking about the same thing. Words alone are not enough ("Yes." answers
// anything), nor is the place: a question removed and another added there in one edit ask
// about different things.
void Matcher::matchInPlace()
{
    const auto records = unpairedBetween(m_records.size(), [&](std::size_t r) {
        return !isLive(r) ? Skipped : m_recordPaired[r] ? r : NoRecord;
    });
    const auto questions = unpairedBetween(m_questions.size(), [&](std::size_t q) { return m_recordOf[q]; });
    for (const auto &[stretch, left] : records) {
        const auto it = questions.find(stretch);
        if (left.size() != 1 || it == questions.end() || it->second.size() != 1)
            continue;
        const std::size_t r = left.front();
        const std::size_t q = it->second.front();
        const AnchorRecord &record = m_records[r];
        const AnchorQuestion &question = m_questions[q];
        if (m_recordOpen[r] && m_questionOpen[q] && !record.isSection && !question.isSection && question.hasAnswer
            && record.answerPrint == question.answerPrint && sectionOfRecord(r) == sectionOfQuestion(q)
            && asksAlike(record.title, question.title))
            pair(r, q);
    }
}

// A question that reads as one already paired is a copy of it, and takes no other record: a
// copy put where a question of the same words was removed is no edit of that one.
void Matcher::closeCopies()
{
    const auto key = [&](std::size_t q) {
        return GroupKey{{}, m_questions[q].words, m_questions[q].answerHash, m_questions[q].isSection};
    };
    // Few are open after the exact matches, most often none.
    std::unordered_map<GroupKey, bool, GroupKeyHash> open;
    for (std::size_t q = 0; q < m_questions.size(); ++q) {
        if (m_questionOpen[q])
            open.emplace(key(q), false);
    }
    for (std::size_t q = 0; q < m_questions.size() && !open.empty(); ++q) {
        if (m_recordOf[q] != NoRecord) {
            if (const auto it = open.find(key(q)); it != open.end())
                it->second = true;
        }
    }
    for (std::size_t q = 0; q < m_questions.size() && !open.empty(); ++q) {
        if (m_questionOpen[q] && open.find(key(q))->second)
            m_questionOpen[q] = false;
    }
}

void Matcher::countAnswers()
{
    for (std::size_t r = 0; r < m_records.size(); ++r) {
        if (!m_recordPaired[r] && isLive(r) && hasAnswer(r))
            ++m_answerCounts[m_records[r].answerHash].first;
    }
    for (std::size_t q = 0; q < m_questions.size(); ++q) {
        if (m_recordOf[q] == NoRecord && m_questions[q].hasAnswer)
            ++m_answerCounts[m_questions[q].answerHash].second;
    }
}

RecordMatch Matcher::match()
{
    using Key = std::optional<GroupKey>;
    if (m_sectionsKnown)
        matchRenamedSections();
    const auto inSection = [&](std::size_t q) -> Key {
        return GroupKey{sectionOfQuestion(q), m_questions[q].words, m_questions[q].answerHash, questionIsSection(q)};
    };
    const auto recordInSection = [&](std::size_t r) -> Key {
        return isLive(r) ? Key(GroupKey{sectionOfRecord(r), m_records[r].words, m_records[r].answerHash,
                                        recordIsSection(r)})
                         : Key();
    };
    const auto anywhere = [&](std::size_t q) -> Key {
        return GroupKey{{}, m_questions[q].words, m_questions[q].answerHash, questionIsSection(q)};
    };
    const auto recordAnywhere = [&](bool removed) {
        return [&, removed](std::size_t r) -> Key {
            return m_records[r].removed == removed
                ? Key(GroupKey{{}, m_records[r].words, m_records[r].answerHash, recordIsSection(r)})
                : Key();
        };
    };
    matchGroups(inSection, recordInSection, SameCopies::Kept);
    // Moved to another section.
    matchGroups(anywhere, recordAnywhere(false), SameCopies::Kept);
    closeCopies();
    matchGroups(anywhere, recordAnywhere(true));
    const auto words = [&](std::size_t q) -> Key {
        return m_questions[q].words.empty()
            ? Key()
            : Key(GroupKey{sectionOfQuestion(q), m_questions[q].words, 0, questionIsSection(q)});
    };
    const auto recordWords = [&](std::size_t r) -> Key {
        return isLive(r) && !m_records[r].words.empty()
            ? Key(GroupKey{sectionOfRecord(r), m_records[r].words, 0, recordIsSection(r)})
            : Key();
    };
    matchGroups(words, recordWords);
    countAnswers();
    const auto answer = [&](bool wanted, std::uint64_t hash) {
        return wanted && isDistinctive(hash) ? Key(GroupKey{{}, {}, hash}) : Key();
    };
    matchGroups([&](std::size_t q) {
        return answer(m_questions[q].hasAnswer && wordCount(m_questions[q].answer, EnoughWords) >= EnoughWords,
                      m_questions[q].answerHash);
    },
                [&](std::size_t r) { return answer(isLive(r) && hasAnswer(r), m_records[r].answerHash); });
    matchReplacedWords();
    matchInPlace();
    for (std::size_t r = 0; r < m_records.size(); ++r) {
        if (m_recordPaired[r])
            m_copyOf[r] = NoRecord;
    }
    return {std::move(m_recordOf), std::move(m_copyOf)};
}

} // namespace

RecordMatch matchRecords(const std::vector<AnchorQuestion> &questions, const std::vector<AnchorRecord> &records)
{
    return Matcher(questions, records).match();
}
