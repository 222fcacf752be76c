// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "faqformat.h"
#include "lines.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The question index from scratch: line 0, then the line after each block separator line.
// Every separator opens an entry, also one that directly follows another, so that entry k
// is always block k.
std::vector<std::string> questionEntries(const Lines &lines);

// Entries [first, first + removed) of the index before a change became entries
// [first, first + added) after it; the others kept their text.
struct EntryChange
{
    int first = 0;
    int removed = 0;
    int added = 0;

    friend bool operator==(const EntryChange &, const EntryChange &) = default;
};

// The question index kept in step with a text by the lines each change touched, so that a
// change costs what it touched rather than a scan of the whole text. Its entries always
// equal questionEntries() of the text it follows.
class QuestionIndex
{
public:
    // Finds the separators anew in lines, or in CR LF separated text.
    void rebuild(const Lines &lines);
    void rebuild(std::string_view text);

    // Lines [first, first + removed) of the old text were replaced by lines
    // [first, first + added) of lines, which is the text after the change.
    EntryChange update(const Lines &lines, int first, int removed, int added);

    int entryCount() const { return static_cast<int>(m_separators.size()) + 1; }
    // The line of the k-th separator, as Lines::findSeparator() gives it.
    std::optional<int> separatorLine(int k) const;
    // The block that holds line: how many separators stand on it or before it, so 0 for
    // the lines before the first one.
    int blockAt(int line) const;
    // Entry k of the index over lines, or its first limit bytes; "" for k out of range.
    std::string entry(const Lines &lines, int k, std::size_t limit = std::string::npos) const;
    // Whether block k is a section heading (isSectionHeading), read only as far as it takes to
    // tell; false for the title, entry 0, and for k out of range.
    bool isSection(const Lines &lines, int k) const;

    // Counts rebuilds and updates, so that a follower can tell whether lastChange() is the
    // only change it missed.
    int revision() const { return m_revision; }
    EntryChange lastChange() const { return m_lastChange; }
    // The blocks [first, last] whose lines the last update touched, numbered as after it, a
    // block either side at most too many: a block may become a section, or stop being one,
    // by an edit of a line that is not its entry. Nothing (last < first) after a rebuild or
    // an update that changed nothing.
    struct Blocks
    {
        int first = 0;
        int last = -1;
    };
    Blocks lastTouched() const { return m_lastTouched; }

private:
    std::vector<int> m_separators;
    int m_revision = 0;
    EntryChange m_lastChange;
    Blocks m_lastTouched;
};
