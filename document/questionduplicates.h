// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines.h"
#include "nearduplicates.h"
#include "questionindex.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

// The near-duplicate questions of a text, kept in step with its question index by the blocks
// each change touched, so that a keystroke compares only the questions it changed. A block's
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

    // Through the index's last change when this followed every change before it, else anew;
    // nothing when it is in step already.
    void follow(const QuestionIndex &index, const Lines &lines);
    // Every pair, ordered by the later question, then the earlier.
    std::vector<Note> notes(const QuestionIndex &index) const;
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
    };

    void rebuild(const QuestionIndex &index, const Lines &lines);
    void splice(int first, int removed, int added);
    // Reads block k again, in the section that block k - 1 leaves to it.
    void reread(const QuestionIndex &index, const Lines &lines, int k);
    Entry readEntry(const QuestionIndex &index, const Lines &lines, int k) const;
    void forgetPairs(int id);
    void learnPairs(int id);

    NearDuplicates m_duplicates;
    std::vector<Entry> m_entries;
    // Each question's block, by id; -1 for an id no longer held.
    std::vector<int> m_blockOf;
    // By ids, the earlier by line first.
    std::set<std::pair<int, int>> m_pairs;
    int m_revision = -1;
};
