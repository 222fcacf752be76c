// SPDX-License-Identifier: GPL-3.0-or-later
#include "questionindex.h"

#include "sortedmarks.h"

#include <algorithm>

std::vector<std::string> questionEntries(const Lines &lines)
{
    std::vector<std::string> entries{lines.line(TitleLine)};
    const int count = lines.count();
    for (int i = 0; i < count; ++i) {
        // The heading line is tested in its turn as well: when it is a separator itself it
        // opens the next entry, so entries and blocks are counted alike.
        if (isSeparatorAt(lines, i))
            entries.push_back(lines.line(i + 1));
    }
    return entries;
}

void QuestionIndex::rebuild(const Lines &lines)
{
    const int oldCount = entryCount();
    m_separators.clear();
    const int count = lines.count();
    for (int i = 0; i < count; ++i) {
        if (isSeparatorAt(lines, i))
            m_separators.push_back(i);
    }
    m_lastChange = {0, oldCount, entryCount()};
    m_lastTouched = {};
    ++m_revision;
}

void QuestionIndex::rebuild(std::string_view text)
{
    const int oldCount = entryCount();
    m_separators.clear();
    int i = 0;
    forEachLine(text, [&](std::string_view line) {
        if (isBlockSeparator(line))
            m_separators.push_back(i);
        ++i;
    });
    m_lastChange = {0, oldCount, entryCount()};
    m_lastTouched = {};
    ++m_revision;
}

EntryChange QuestionIndex::update(const Lines &lines, int first, int removed, int added)
{
    if (first < 0 || removed < 0 || added < 0) {
        // Not a change that can be followed line by line: start over.
        rebuild(lines);
        return m_lastChange;
    }
    ++m_revision;
    if (removed == 0 && added == 0) {
        m_lastChange = {};
        m_lastTouched = {};
        return m_lastChange;
    }

    // Separators [touched, after) lose their entries: those among the replaced lines, and
    // the one just before them, whose heading is the first replaced line.
    const auto position = [this](int line) {
        const auto it = std::lower_bound(m_separators.begin(), m_separators.end(), line);
        return static_cast<int>(it - m_separators.begin());
    };
    const int touched = position(std::max(first - 1, 0));
    const int replacedFrom = position(first);
    const int after = position(first + removed);

    std::vector<int> found;
    for (int i = first; i < first + added; ++i) {
        if (isSeparatorAt(lines, i))
            found.push_back(i);
    }
    followEdit(m_separators, first, removed, added, found);

    // Entry k + 1 belongs to separator k. Entry 0 is line 0, changed only when the change
    // begins there, in which case touched is 0 and the rows run on from it.
    const int firstEntry = first == 0 ? 0 : touched + 1;
    const int oldEnd = after + 1;
    const int newEnd = replacedFrom + static_cast<int>(found.size()) + 1;
    m_lastChange = {firstEntry, oldEnd - firstEntry, newEnd - firstEntry};
    // The line before the change too: lines removed from the end of a block leave no line of
    // their own behind.
    m_lastTouched = {blockAt(std::max(first - 1, 0)), blockAt(first + std::max(added, 1) - 1)};
    return m_lastChange;
}

bool QuestionIndex::isSection(const Lines &lines, int k) const
{
    const std::optional<int> separator = separatorLine(k);
    if (!separator)
        return false;
    const std::optional<int> next = separatorLine(k + 1);
    const int end = next ? *next : lines.count();
    // Blank lines do not count, and a third line that is not blank never makes a heading: the
    // heads of at most three lines tell, each long enough to hold the mark and a name.
    constexpr std::size_t Enough = 4096;
    std::vector<std::string> told;
    for (int i = *separator + 1; i < end && told.size() < 3; ++i) {
        std::string head = lines.lineHead(i, Enough).bytes;
        if (!head.empty())
            told.push_back(std::move(head));
    }
    std::vector<std::string_view> views(told.begin(), told.end());
    return isSectionHeading(views);
}

std::string QuestionIndex::entry(const Lines &lines, int k, std::size_t limit) const
{
    if (k < 0 || k >= entryCount())
        return {};
    const int line = k == 0 ? TitleLine : m_separators[static_cast<std::size_t>(k - 1)] + 1;
    return limit == std::string::npos ? lines.line(line) : lines.lineHead(line, limit).bytes;
}

int QuestionIndex::blockAt(int line) const
{
    return static_cast<int>(std::upper_bound(m_separators.begin(), m_separators.end(), line)
                            - m_separators.begin());
}

std::optional<int> QuestionIndex::separatorLine(int k) const
{
    if (k < 1 || k >= entryCount())
        return std::nullopt;
    return m_separators[static_cast<std::size_t>(k - 1)];
}
