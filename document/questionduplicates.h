// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines.h"
#include "nearduplicates.h"
#include "questionindex.h"

#include <set>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

// The near-duplicate questions of a text, kept in step with its question index by the blocks
// each change touched. A change only reads the questions it touched again; settle() then
// compares those that changed, so that a burst of keys compares them once. A block's
// question is what nobrex-check's duplicate rule reads: its lines up to the divider, joined,
// without a leading number, in the section of the nearest heading above it.
class QuestionDuplicates
{
public:
    struct Note
    {
        // Blocks, as the question index numbers them: the title is 0.
        int earlier = 0;
        int later = 0;
        // The later question's first line that shows something, where its note is.
        int line = 0;

        friend bool operator==(const Note &, const Note &) = default;
    };

    // Through the index's last change when this followed every change before it; nothing when
    // it is in step already. The pairs stay as they were for the questions changed until
    // settle(); those of the questions that moved move with them. Any other change, a load,
    // leaves no pair until settle() reads the whole text, so that a load does not wait for it.
    void follow(const QuestionIndex &index, const Lines &lines);
    // Follows the text, then compares the questions changed since the last settle() with the
    // others.
    void settle(const QuestionIndex &index, const Lines &lines);
    bool isSettled() const { return !m_stale && !m_rebuild && m_gone.empty(); }
    // For each question that may repeat an earlier one, the earliest such, ordered by the later
    // question. Takes as long as there are notes: for a look at all of them, not for every
    // keystroke.
    std::vector<Note> notes(const QuestionIndex &index) const;
    // How many questions repeat an earlier one, and whether block k's does; at once.
    int repeatingCount() const { return static_cast<int>(m_earlierOf.size()); }
    bool repeats(int k) const;
    // The line block k's note would be on.
    int lineOf(const QuestionIndex &index, int k) const;
    // Changes whenever the pairs do, or the blocks that hold them move.
    int generation() const { return m_generation; }
    // Block k's question as compared, UTF-8 when the text is; "" for no question.
    const std::string &question(int k) const;

private:
    struct Entry
    {
        // In m_duplicates; -1 for a block that holds no question.
        int id = -1;
        // From the block's separator to its first line that shows something.
        int offset = 1;
        std::string text;
        bool section = false;
        // A heading's own name; for any other block, the heading's above it: what the block
        // leaves to the next one.
        std::string name;
        // Read again since the last settle(), and not compared yet.
        bool stale = false;
    };

    // Drops every question until settle() reads them all anew and compares them.
    void forgetAll();
    void readAll(const QuestionIndex &index, const Lines &lines);
    void compareAll();
    void splice(int first, int removed, int added);
    // Reads block k again, in the section that block k - 1 leaves to it, to be compared by
    // settle().
    void reread(const QuestionIndex &index, const Lines &lines, int k);
    Entry readEntry(const QuestionIndex &index, const Lines &lines, int k) const;
    void compareStale();
    // Takes id's earliest match from m_duplicates again.
    void relearn(int id);

    NearDuplicates m_duplicates;
    std::vector<Entry> m_entries;
    // Each question's block, by id; -1 for an id no longer held.
    std::vector<int> m_blockOf;
    // By ids, the earlier by line first.
    std::set<std::pair<int, int>> m_pairs;
    // For each question that repeats an earlier one, the earliest, by id.
    std::unordered_map<int, int> m_earlierOf;
    // The pairs by blocks, ordered, while the generation they were made for lasts.
    mutable std::vector<Note> m_notes;
    mutable int m_notesGeneration = -1;
    int m_generation = 0;
    // Ids of questions taken out, and whether some block is stale, until settle().
    std::vector<int> m_gone;
    bool m_stale = false;
    bool m_rebuild = false;
    int m_revision = -1;
};
