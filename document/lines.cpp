// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines.h"

#include "faqformat.h"
#include "linekind.h"

std::vector<std::string> allLines(const Lines &lines)
{
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(lines.count()));
    for (int i = 0; i < lines.count(); ++i)
        result.push_back(lines.line(i));
    return result;
}

void appendLines(Lines &lines, const std::vector<std::string> &added)
{
    if (added.empty())
        return;
    // After a last line without a break, an empty line appended would be taken for a final
    // break, and the lines appended after it would go in front of that break: the blank line
    // would be lost. The last line goes first; the others go in front of it, in order.
    const int end = lines.count();
    lines.append(added.back());
    for (std::size_t i = 0; i + 1 < added.size(); ++i)
        lines.insert(end + int(i), added[i]);
}

Lines::Head Lines::lineHead(int i, std::size_t limit) const
{
    Head head{line(i)};
    if (head.bytes.size() > limit) {
        head.bytes.resize(limit);
        head.whole = false;
    }
    return head;
}

bool isSeparatorAt(const Lines &lines, int i)
{
    const Lines::Head head = lines.lineHead(i, BlockSeparator.size());
    return head.whole && isBlockSeparator(head.bytes);
}

std::optional<std::string> markableLine(const Lines &lines, int i)
{
    Lines::Head head = lines.lineHead(i, LongestMarkedLine);
    if (head.whole)
        return std::move(head.bytes);
    if (head.bytes.front() != '-')
        return std::nullopt;
    return lines.line(i);
}

bool isBlankAt(const Lines &lines, int i)
{
    constexpr std::size_t Look = 64;
    const auto blank = [](std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; };
    const Lines::Head head = lines.lineHead(i, Look);
    if (!blank(head.bytes))
        return false;
    return head.whole || blank(lines.line(i));
}

std::optional<int> Lines::findSeparator(int k) const
{
    if (k < 1)
        return std::nullopt;
    int separators = 0;
    const int lineCount = count();
    for (int i = 0; i < lineCount; ++i) {
        if (isBlockSeparator(line(i)) && ++separators == k)
            return i;
    }
    return std::nullopt;
}
