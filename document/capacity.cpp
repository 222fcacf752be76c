// SPDX-License-Identifier: GPL-3.0-or-later
#include "capacity.h"

#include <algorithm>

namespace {

constexpr std::size_t BreakBytes = LineBreak.size();
// The separator line and the divider line.
constexpr std::size_t FixedBytes = BlockSeparator.size() + BreakBytes + AnswerDivider.size() + BreakBytes;

} // namespace

std::size_t hardLineCount(std::string_view text)
{
    return std::size_t(std::count(text.begin(), text.end(), '\n')) + 1;
}

TextSize writtenSize(const Block &block)
{
    TextSize size{FixedBytes, 2};
    for (const auto *part : {&block.question, &block.answer}) {
        for (const std::string &line : *part)
            size.bytes += line.size() + BreakBytes;
        size.lines += part->size();
    }
    return size;
}

TextSize blockSize(const Lines &lines, int k)
{
    const std::optional<int> first = LocateBlock(lines, k);
    if (!first)
        return {};
    const int end = LocateBlock(lines, k + 1).value_or(lines.count());
    TextSize size;
    // The last line of the text may have no break: counting none keeps the estimate low.
    for (int i = *first; i < end; ++i)
        size.bytes += lines.line(i).size() + (i + 1 < lines.count() ? BreakBytes : 0);
    size.lines = std::size_t(end - *first);
    return size;
}
