// SPDX-License-Identifier: GPL-3.0-or-later
#include "lines.h"

#include "faqformat.h"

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

std::optional<int> Lines::findSeparator(int k) const
{
    if (k < 1)
        return std::nullopt;
    int separators = 0;
    const int lineCount = count();
    for (int i = 0; i < lineCount; ++i) {
        if (isSeparatorAt(*this, i) && ++separators == k)
            return i;
    }
    return std::nullopt;
}
