// SPDX-License-Identifier: GPL-3.0-or-later
#include "nearmisses.h"

#include "asciitext.h"
#include "faqformat.h"
#include "linebuffer.h"
#include "linekind.h"
#include "sortedmarks.h"

#include <algorithm>
#include <iterator>

namespace {

// Whether line i holds nothing but blanks, read no further than its first other character.
bool isBlankAt(const Lines &lines, int i)
{
    const Lines::Head head = lines.lineHead(i, 64);
    return isFormatBlankLine(head.bytes) && (head.whole || isFormatBlankLine(lines.line(i)));
}

// Line i when it may be a divider or a near miss: a line no longer than the longest such, or
// one that starts with a hyphen; nothing for the rest, which is read no further than that.
std::optional<std::string> markableLine(const Lines &lines, int i)
{
    Lines::Head head = lines.lineHead(i, LongestMarkedLine);
    if (head.whole)
        return std::move(head.bytes);
    if (head.bytes.front() != '-')
        return std::nullopt;
    return lines.line(i);
}

// The first line after a block's separator that runs over three lines or more (to its last
// line that is not blank) and has no divider: its question swallows its answer.
constexpr int QuestionLinesFlagged = 3;

bool holds(const std::vector<int> &marks, int line)
{
    return std::binary_search(marks.begin(), marks.end(), line);
}

} // namespace

// The lines of a text met in order, from line 0.
class NearMisses::Scan
{
public:
    explicit Scan(NearMisses &misses) : m_misses(misses)
    {
        m_misses.m_nearMisses.clear();
        m_misses.m_undivided.clear();
        m_misses.m_dividers.clear();
    }

    void take(int i, std::string_view line)
    {
        if (isBlockSeparator(line)) {
            finishBlock();
            m_start = i + 1;
            m_heading.clear();
            m_divided = false;
            m_lastFilled = -1;
            return;
        }
        if (isAnswerDivider(line)) {
            m_divided = true;
            m_misses.m_dividers.push_back(i);
            return;
        }
        if (i == m_start && !m_misses.m_ignored.empty())
            m_heading = line;
        if (m_start >= 0 && !m_divided && !isFormatBlankLine(line))
            m_lastFilled = i;
        if (m_misses.isNearMiss(line))
            m_misses.m_nearMisses.push_back(i);
    }

    void finish() { finishBlock(); }

private:
    void finishBlock()
    {
        if (m_start >= 0 && !m_divided && m_lastFilled >= m_start + QuestionLinesFlagged - 1
            && !m_misses.isIgnored(m_heading))
            m_misses.m_undivided.push_back(m_start);
    }

    NearMisses &m_misses;
    // The first line after the last separator; -1 before the first one.
    int m_start = -1;
    bool m_divided = false;
    int m_lastFilled = -1;
    std::string m_heading;
};

bool NearMisses::isIgnored(std::string_view line) const
{
    return !m_ignored.empty() && m_ignored.contains(std::string(line));
}

bool NearMisses::isNearMiss(std::string_view line) const
{
    // Only hyphens can be near anything; most lines end the test at their first character.
    if (line.empty() || line.front() != '-')
        return false;
    const LineKind kind = classifyLine(line).kind;
    return (kind == LineKind::NearSeparator || kind == LineKind::NearDivider) && !isIgnored(line);
}

void NearMisses::rebuild(const Lines &lines)
{
    Scan scan(*this);
    const int count = lines.count();
    for (int i = 0; i < count; ++i)
        scan.take(i, lines.line(i));
    scan.finish();
}

void NearMisses::rebuild(std::string_view text)
{
    Scan scan(*this);
    int i = 0;
    forEachLine(text, [&](std::string_view line) { scan.take(i++, line); });
    scan.finish();
}

bool NearMisses::isUndivided(const Lines &lines, const QuestionIndex &index, int k) const
{
    const int start = *index.separatorLine(k) + 1;
    const std::optional<int> next = index.separatorLine(k + 1);
    const int end = next ? *next : lines.count();
    const auto divider = std::lower_bound(m_dividers.begin(), m_dividers.end(), start);
    if (divider != m_dividers.end() && *divider < end)
        return false;
    for (int i = start + QuestionLinesFlagged - 1; i < end; ++i) {
        if (!isBlankAt(lines, i))
            return m_ignored.empty() || !isIgnored(lines.line(start));
    }
    return false;
}

void NearMisses::update(const Lines &lines, const QuestionIndex &index, int first, int removed,
                        int added)
{
    if (first < 0 || removed < 0 || added < 0) {
        rebuild(lines);
        return;
    }
    std::vector<int> nearMisses;
    std::vector<int> dividers;
    for (int i = first; i < first + added; ++i) {
        const std::optional<std::string> line = markableLine(lines, i);
        if (!line)
            continue;
        if (isAnswerDivider(*line))
            dividers.push_back(i);
        else if (isNearMiss(*line))
            nearMisses.push_back(i);
    }
    followEdit(m_nearMisses, first, removed, added, nearMisses);
    followEdit(m_dividers, first, removed, added, dividers);
    followEdit(m_undivided, first, removed, added, {});

    // Only the blocks around the change can have gained or lost their divider or lines: from
    // the one holding the line before it to the one holding the line after it. The flag of a
    // block whose separator went is on a line of the block before now, maybe of block 0.
    const int firstBlock = index.blockAt(first - 1);
    const int lastBlock = index.blockAt(first + added);
    const int from = firstBlock == 0 ? 0 : *index.separatorLine(firstBlock) + 1;
    const std::optional<int> next = index.separatorLine(lastBlock + 1);
    const auto begin = std::lower_bound(m_undivided.begin(), m_undivided.end(), from);
    const auto end = next ? std::upper_bound(begin, m_undivided.end(), *next) : m_undivided.end();
    std::vector<int> found;
    for (int k = std::max(1, firstBlock); k <= lastBlock; ++k) {
        if (isUndivided(lines, index, k))
            found.push_back(*index.separatorLine(k) + 1);
    }
    const auto at = m_undivided.erase(begin, end);
    m_undivided.insert(at, found.begin(), found.end());
}

std::vector<int> NearMisses::lines() const
{
    std::vector<int> all;
    all.reserve(m_nearMisses.size() + m_undivided.size());
    std::set_union(m_nearMisses.begin(), m_nearMisses.end(), m_undivided.begin(), m_undivided.end(),
                   std::back_inserter(all));
    return all;
}

bool NearMisses::contains(int line) const
{
    return holds(m_nearMisses, line) || holds(m_undivided, line);
}

std::optional<int> NearMisses::after(int line) const
{
    std::optional<int> found;
    for (const std::vector<int> *marks : {&m_nearMisses, &m_undivided}) {
        const auto it = std::upper_bound(marks->begin(), marks->end(), line);
        if (it != marks->end() && (!found || *it < *found))
            found = *it;
    }
    return found;
}

std::optional<int> NearMisses::before(int line) const
{
    std::optional<int> found;
    for (const std::vector<int> *marks : {&m_nearMisses, &m_undivided}) {
        const auto it = std::lower_bound(marks->begin(), marks->end(), line);
        if (it != marks->begin() && (!found || *(it - 1) > *found))
            found = *(it - 1);
    }
    return found;
}

LineProblem NearMisses::problemOf(const Lines &lines, int line) const
{
    if (holds(m_nearMisses, line))
        return classifyLine(lines.line(line)).problem;
    if (!holds(m_undivided, line))
        return {};
    int questionLines = 0;
    const int count = lines.count();
    for (int i = line; i < count; ++i) {
        if (isSeparatorAt(lines, i))
            break;
        if (!isBlankAt(lines, i))
            questionLines = i - line + 1;
    }
    return {ProblemKind::NoDivider, questionLines, BlankAfter::None, {}};
}

std::vector<StructureProblem> structureProblems(std::string_view text, std::set<std::string> ignored)
{
    const LineBuffer lines(text);
    NearMisses problems;
    problems.setIgnored(std::move(ignored));
    problems.rebuild(text);
    std::vector<StructureProblem> found;
    for (const int line : problems.lines())
        found.push_back({line, problems.problemOf(lines, line)});
    return found;
}
