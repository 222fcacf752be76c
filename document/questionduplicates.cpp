// SPDX-License-Identifier: GPL-3.0-or-later
#include "questionduplicates.h"

#include "asciitext.h"
#include "faqformat.h"

#include <algorithm>
#include <utility>

namespace {

// Without a leading number, blanks between words as one space: the words a reader sees.
std::string title(std::string_view question)
{
    // Runs of blanks become one space, and a space is only added before a following character once
    // text holds something, so leading and trailing blanks vanish: "  a \t b " gives "a b".
    std::string text;
    bool between = false;
    for (const char c : withoutQuestionMarker(question)) {
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r' || c == '\n') {
            between = true;
            continue;
        }
        if (between && !text.empty())
            text += ' ';
        between = false;
        text += c;
    }
    return text;
}

// An empty string that outlives every call, so question() can return a reference for a block out
// of range.
const std::string NoQuestion;

} // namespace

// Pairs hold ids; each id is turned into its block through blockOf, and a pair is dropped when
// either id maps to -1. The notes come out sorted by later block, then earlier block, with line
// left 0 for notes() to fill.
std::vector<QuestionDuplicates::Note> QuestionDuplicates::notesOf(const Pairs &pairs, const std::vector<int> &blockOf)
{
    std::vector<Note> notes;
    notes.reserve(pairs.size());
    for (const auto &[a, b] : pairs) {
        // A question taken out since the last settle() has no block.
        if (blockOf[std::size_t(a)] >= 0 && blockOf[std::size_t(b)] >= 0)
            notes.push_back({blockOf[std::size_t(a)], blockOf[std::size_t(b)], 0});
    }
    std::sort(notes.begin(), notes.end(), [](const Note &x, const Note &y) {
        return std::pair(x.later, x.earlier) < std::pair(y.later, y.earlier);
    });
    return notes;
}

void QuestionDuplicates::follow(const QuestionIndex &index, const Lines &lines)
{
    // Only the revision right after the one last followed can be followed piece by piece; a gap, a
    // pending rebuild or a change replacing every entry forgets everything instead.
    if (m_revision == index.revision())
        return;
    const EntryChange change = index.lastChange();
    // With 40 entries, a change at 0 removing 40 replaces the whole text, as a load does.
    const bool whole = change.first == 0 && change.removed == static_cast<int>(m_entries.size());
    if (m_rebuild || m_revision < 0 || m_revision + 1 != index.revision() || whole) {
        forgetAll();
        m_revision = index.revision();
        return;
    }
    // Taken before the size test, so a change too large to follow still counts as followed, and
    // forgetAll() leaves the full read to readAll().
    m_revision = index.revision();
    int first = change.first;
    int last = change.first + change.added - 1;
    // The blocks the index reports as touched widen the range: a change at 5 adding 2 gives 5..6,
    // and touched blocks 4..8 make it 4..8.
    if (const QuestionIndex::Blocks touched = index.lastTouched(); touched.first <= touched.last) {
        first = std::min(first, touched.first);
        last = std::max(last, touched.last);
    }
    // Compared one by one, the questions of a Replace all through the text or of a large paste
    // would hold the window as long as comparing the whole text does, and longer.
    if (last - first + 1 > MaxFollowed) {
        forgetAll();
        return;
    }
    // Spliced first, so that k below indexes the entries as they are after the change.
    splice(change.first, change.removed, change.added);
    // Block 0 is the title and holds no question; last is kept inside the new entry count.
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(m_entries.size()) - 1);
    for (int k = first; k <= last; ++k)
        reread(index, lines, k);
    // A heading made, renamed or gone moves the questions below it to another section, up to
    // the next heading.
    for (int k = std::max(last + 1, 1); k < static_cast<int>(m_entries.size()); ++k) {
        // A heading starts a new section, and a block that already carries the name of the block
        // above has the right section, as do those after it.
        if (m_entries[k].section || m_entries[k].name == m_entries[k - 1].name)
            break;
        reread(index, lines, k);
    }
}

// Bumping the generation makes notes() drop its cached notes; m_rebuild stays set until adopt()
// takes a finished comparison.
void QuestionDuplicates::forgetAll()
{
    // Not kept until the next comparison ends: the text's questions would be held twice.
    m_duplicates = NearDuplicates();
    m_entries.clear();
    m_blockOf.clear();
    m_pairs.clear();
    m_earlierOf.clear();
    m_gone.clear();
    m_stale = false;
    m_rebuild = true;
    ++m_generation;
}

std::optional<QuestionDuplicates::Comparison> QuestionDuplicates::readAll(const QuestionIndex &index,
                                                                        const Lines &lines)
{
    follow(index, lines);
    // Nothing to hand out when follow() kept the entries in step.
    if (!m_rebuild)
        return std::nullopt;
    Comparison comparison;
    comparison.m_revision = index.revision();
    comparison.m_entries.assign(static_cast<std::size_t>(index.entryCount()), Entry{});
    std::string section;
    // Entry 0 stays default; each heading's name is carried down to the blocks below it until the
    // next heading.
    for (int k = 1; k < index.entryCount(); ++k) {
        Entry entry = readEntry(index, lines, k);
        if (entry.section)
            section = entry.name;
        else
            entry.name = section;
        comparison.m_entries[std::size_t(k)] = std::move(entry);
    }
    return comparison;
}

// Ids are given in block order to the blocks holding a non-empty question, so m_blockOf maps each
// id to its block.
bool QuestionDuplicates::Comparison::run(const std::function<bool()> &stopped)
{
    m_blockOf.clear();
    std::vector<FaqQuestion> questions;
    for (int k = 1; k < static_cast<int>(m_entries.size()); ++k) {
        Entry &entry = m_entries[std::size_t(k)];
        entry.stale = false;
        entry.id = -1;
        if (!entry.section && !entry.text.empty()) {
            entry.id = static_cast<int>(questions.size());
            questions.push_back({entry.text, entry.name, k});
            m_blockOf.push_back(k);
        }
    }
    // Stopped early, m_compared stays false and adopt() refuses this comparison.
    if (!m_duplicates.rebuild(questions, stopped))
        return false;
    for (const DuplicatePair &pair : m_duplicates.pairs()) {
        m_pairs.emplace(pair.earlier, pair.later);
        m_earlierOf.emplace(pair.later, pair.earlier);
    }
    // Ordered here too: for the many pairs of a large FAQ that takes a while.
    m_notes = notesOf(m_pairs, m_blockOf);
    m_compared = true;
    return true;
}

bool QuestionDuplicates::adopt(Comparison &&comparison, const QuestionIndex &index)
{
    // Taken only when the index is still at the revision it was read at and nothing was followed
    // since.
    if (!comparison.m_compared || !m_rebuild || m_revision != index.revision() || comparison.m_revision != index.revision())
        return false;
    m_entries = std::move(comparison.m_entries);
    m_blockOf = std::move(comparison.m_blockOf);
    m_duplicates = std::move(comparison.m_duplicates);
    m_pairs = std::move(comparison.m_pairs);
    m_earlierOf = std::move(comparison.m_earlierOf);
    m_gone.clear();
    m_stale = false;
    m_rebuild = false;
    ++m_generation;
    m_notes = std::move(comparison.m_notes);
    // run() already ordered the notes, so the cache counts as current.
    m_notesGeneration = m_generation;
    return true;
}

// With a = added - removed, each entry past the change moves by a: first 3, removed 1, added 2
// moves old block 4 to 5.
void QuestionDuplicates::splice(int first, int removed, int added)
{
    // The same blocks, read again: their questions keep their ids, and only those whose text
    // changed are compared again.
    if (removed == added)
        return;
    // Removed questions wait in m_gone until settle() takes them out of m_duplicates; their ids no
    // longer map to a block.
    for (int k = first; k < first + removed; ++k) {
        if (const int id = m_entries[std::size_t(k)].id; id >= 0) {
            m_gone.push_back(id);
            m_blockOf[std::size_t(id)] = -1;
        }
    }
    const auto at = m_entries.begin() + first;
    m_entries.erase(at, at + removed);
    // New entries have no id and are not stale; follow() then rereads them, which marks them.
    m_entries.insert(m_entries.begin() + first, std::size_t(added), Entry{});
    ++m_generation;
    // The blocks after the change moved: which question comes first stays as it was.
    for (int k = first + added; k < static_cast<int>(m_entries.size()); ++k) {
        // Blocks moved keep their ids; only their block, and their line in m_duplicates, change.
        if (const int id = m_entries[std::size_t(k)].id; id >= 0) {
            m_blockOf[std::size_t(id)] = k;
            m_duplicates.setLine(id, k);
        }
    }
}

// Reads from the line after the separator to the next separator or divider; without a separator, a
// default entry comes back.
QuestionDuplicates::Entry QuestionDuplicates::readEntry(const QuestionIndex &index, const Lines &lines, int k) const
{
    Entry entry;
    const std::optional<int> separator = index.separatorLine(k);
    if (!separator)
        return entry;
    entry.section = index.isSection(lines, k);
    std::string question;
    bool shown = false;
    const int count = lines.count();
    for (int i = *separator + 1; i < count; ++i) {
        const std::string line = lines.line(i);
        if (isBlockSeparator(line) || isAnswerDivider(line))
            break;
        if (entry.section && entry.name.empty() && !line.empty())
            entry.name = sectionName(line);
        if (!shown && !isBlankOrFormFeedLine(line)) {
            // The first line that is neither blank nor a form feed; with none, offset stays 1.
            entry.offset = i - *separator;
            shown = true;
        }
        // Every line after the first is joined with a space, blank ones too; title() folds the
        // runs.
        if (i > *separator + 1)
            question += ' ';
        question += line;
    }
    if (!entry.section)
        entry.text = title(question);
    return entry;
}

void QuestionDuplicates::reread(const QuestionIndex &index, const Lines &lines, int k)
{
    Entry entry = readEntry(index, lines, k);
    if (!entry.section)
        entry.name = m_entries[std::size_t(k - 1)].name;
    Entry &old = m_entries[std::size_t(k)];
    entry.id = old.id;
    const bool question = !entry.section && !entry.text.empty();
    // A question is stale when new, renamed, retitled or moved to another section; a block that
    // lost its question is stale while it still holds an id, so compareStale() removes it. A stale
    // mark not yet settled is kept.
    entry.stale = old.stale || (question ? old.id < 0 || old.text != entry.text || old.name != entry.name : old.id >= 0);
    m_stale = m_stale || entry.stale;
    old = std::move(entry);
}

void QuestionDuplicates::settle(const QuestionIndex &index, const Lines &lines)
{
    // Compared here in full with no way to stop, so adopt() finds the revision unchanged.
    if (std::optional<Comparison> comparison = readAll(index, lines)) {
        comparison->run();
        adopt(std::move(*comparison), index);
        return;
    }
    // Gone ids are removed before stale questions are compared, so no stale question is matched
    // against a question already taken out.
    for (const int id : std::exchange(m_gone, {}))
        m_duplicates.remove(id);
    if (std::exchange(m_stale, false))
        compareStale();
    // A question changed may give a new earliest match to many others: the copies of one it
    // was the first of.
    for (const int id : m_duplicates.takeTouched())
        relearn(id);
}

void QuestionDuplicates::compareStale()
{
    // Each stale mark is cleared as it is handled.
    for (int k = 1; k < static_cast<int>(m_entries.size()); ++k) {
        Entry &entry = m_entries[std::size_t(k)];
        if (!std::exchange(entry.stale, false))
            continue;
        if (!entry.section && !entry.text.empty()) {
            const FaqQuestion question{entry.text, entry.name, k};
            if (entry.id < 0) {
                entry.id = m_duplicates.add(question);
                // m_blockOf grows to hold the new id, with -1 for any ids skipped.
                m_blockOf.resize(std::max(m_blockOf.size(), std::size_t(entry.id) + 1), -1);
                m_blockOf[std::size_t(entry.id)] = k;
            } else {
                m_duplicates.replace(entry.id, question);
            }
        } else if (entry.id >= 0) {
            m_duplicates.remove(entry.id);
            m_blockOf[std::size_t(entry.id)] = -1;
            entry.id = -1;
        }
    }
}

void QuestionDuplicates::relearn(int id)
{
    // Nothing changes, not even the generation, when the earliest match is the one already held.
    const std::optional<DuplicatePair> pair = m_duplicates.earliestOf(id);
    const auto old = m_earlierOf.find(id);
    if (old != m_earlierOf.end() && pair && old->second == pair->earlier)
        return;
    // The old pair leaves both maps together, keeping m_pairs and m_earlierOf in step.
    if (old != m_earlierOf.end()) {
        m_pairs.erase({old->second, id});
        m_earlierOf.erase(old);
    }
    if (pair) {
        m_pairs.emplace(pair->earlier, id);
        m_earlierOf.emplace(id, pair->earlier);
    }
    ++m_generation;
}

bool QuestionDuplicates::repeats(int k) const
{
    // Blocks out of range repeat nothing.
    return k >= 0 && k < static_cast<int>(m_entries.size()) && m_earlierOf.contains(m_entries[std::size_t(k)].id);
}

int QuestionDuplicates::lineOf(const QuestionIndex &index, int k) const
{
    const int offset = k >= 0 && k < static_cast<int>(m_entries.size()) ? m_entries[std::size_t(k)].offset : 0;
    return index.separatorLine(k).value_or(0) + offset;
}

std::vector<QuestionDuplicates::Note> QuestionDuplicates::notes(const QuestionIndex &index) const
{
    // Notes are rebuilt only when the generation moved since they were last made.
    if (m_notesGeneration != m_generation) {
        m_notes = notesOf(m_pairs, m_blockOf);
        m_notesGeneration = m_generation;
    }
    // Lines move with every line break typed above them: found as asked.
    std::vector<Note> notes = m_notes;
    for (Note &note : notes)
        note.line = lineOf(index, note.later);
    return notes;
}

const std::string &QuestionDuplicates::question(int k) const
{
    // Section headings and blocks without a question give their empty text.
    return k >= 0 && k < static_cast<int>(m_entries.size()) ? m_entries[std::size_t(k)].text : NoQuestion;
}
