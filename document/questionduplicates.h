// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines.h"
#include "nearduplicates.h"
#include "questionindex.h"

#include <functional>
#include <optional>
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

    // By ids, the earlier by line first.
    using Pairs = std::set<std::pair<int, int>>;
    // For each question that repeats an earlier one, the earliest, by id.
    using EarlierOf = std::unordered_map<int, int>;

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

    // Through the index's last change when this followed every change before it and touched at
    // most MaxFollowed blocks; nothing when it is in step already. The pairs stay as they were
    // for the questions changed until settle(); those of the questions that moved move with
    // them. Any other change, a load, leaves no pair until the whole text is read and compared
    // again, so that a load does not wait for it.
    static constexpr int MaxFollowed = 1000;
    void follow(const QuestionIndex &index, const Lines &lines);
    // Follows the text, then compares the questions changed since the last settle() with the
    // others.
    void settle(const QuestionIndex &index, const Lines &lines);
    bool isSettled() const { return !m_stale && !m_rebuild && m_gone.empty(); }

    // The whole text's questions as read at one revision of the index, to be compared on
    // any thread while the text goes on changing: it shares nothing with the text or with
    // the QuestionDuplicates that read it.
    class Comparison
    {
    public:
        // False when stopped answered true between two questions.
        bool run(const std::function<bool()> &stopped = {});
        int revision() const { return m_revision; }

    private:
        friend class QuestionDuplicates;

        int m_revision = -1;
        bool m_compared = false;
        std::vector<Entry> m_entries;
        std::vector<int> m_blockOf;
        NearDuplicates m_duplicates;
        Pairs m_pairs;
        EarlierOf m_earlierOf;
        std::vector<Note> m_notes;
    };
    // After follow(): whether the whole text waits to be read and compared.
    bool needsRebuild() const { return m_rebuild; }
    // The whole text's questions to compare, when it waits for that.
    std::optional<Comparison> readAll(const QuestionIndex &index, const Lines &lines);
    // Takes a comparison that ran to its end when the text is still as it was read, as settle()
    // would have compared it; false, and nothing changed, when the text changed since.
    bool adopt(Comparison &&comparison, const QuestionIndex &index);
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
    // The pairs by blocks, ordered by the later, then the earlier; their lines left 0.
    static std::vector<Note> notesOf(const Pairs &pairs, const std::vector<int> &blockOf);
    // Drops every question until settle() reads them all anew and compares them.
    void forgetAll();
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
    Pairs m_pairs;
    // For each question that repeats an earlier one, the earliest, by id.
    EarlierOf m_earlierOf;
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
