// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks.h"

#include "faqformat.h"
#include "questionindex.h"

#include <ranges>

std::optional<int> LocateBlock(const Lines &lines, int k)
{
    return lines.findSeparator(k);
}

std::optional<int> EraseBlock(Lines &lines, int k)
{
    const std::optional<int> start = LocateBlock(lines, k);
    if (!start)
        return std::nullopt;
    const int s = *start;
    lines.remove(s);
    // Up to the next block's separator, which stays, or to the end of the text.
    while (!isBlockSeparator(lines.line(s)) && s < lines.count())
        lines.remove(s);
    return s;
}

namespace {

// The line after block k's last line: the next separator, or the line count.
int blockEnd(const Lines &lines, int k)
{
    return lines.findSeparator(k + 1).value_or(lines.count());
}

} // namespace

std::optional<int> MoveBlock(Lines &lines, int k, int j)
{
    const std::optional<int> start = LocateBlock(lines, k);
    const std::optional<int> target = LocateBlock(lines, j);
    if (!start || !target)
        return std::nullopt;
    int first = *start;
    const int size = blockEnd(lines, k) - first;
    if (j > k) {
        const int after = blockEnd(lines, j);
        if (after == lines.count()) {
            // To the end. Appended in order, an empty line would be taken for a final break
            // and the lines after it would land past the end: the block's last line goes to
            // the end first, and the others, from the top, go in front of it.
            const int last = first + size - 1;
            const std::string line = lines.line(last);
            lines.append(line);
            lines.remove(last);
            for (int i = 0; i + 1 < size; ++i) {
                const std::string moved = lines.line(first);
                lines.remove(first);
                lines.insert(after - 2, moved);
            }
            return after - size;
        }
        // Down: each line, from the top, goes in after block j, which moves up one line as
        // the line leaves.
        for (int i = 0; i < size; ++i) {
            const std::string line = lines.line(first);
            lines.remove(first);
            lines.insert(after - 1, line);
        }
        return after - size;
    }
    if (j == k)
        return first;
    if (first + size == lines.count()) {
        // Removing the last line of a text without a final break would leave one. The line
        // in front of the block, which ends the text afterwards, goes to the end first.
        const std::string before = lines.line(first - 1);
        lines.append(before);
        lines.remove(--first);
    }
    if (first == *target)
        return first;
    // Up: each line, from the top, goes in front of block j, after the ones moved before it.
    for (int i = 0; i < size; ++i) {
        const std::string line = lines.line(first + i);
        lines.remove(first + i);
        lines.insert(*target + i, line);
    }
    return *target;
}

std::optional<Block> ReadBlock(const Lines &lines, int k)
{
    const std::optional<int> start = LocateBlock(lines, k);
    if (!start)
        return std::nullopt;
    Block block;
    const int count = lines.count();
    int i = *start + 1;
    for (; i < count; ++i) {
        std::string line = lines.line(i);
        if (isAnswerDivider(line) || isBlockSeparator(line))
            break;
        block.question.push_back(std::move(line));
    }
    if (i < count && isAnswerDivider(lines.line(i))) {
        for (++i; i < count; ++i) {
            std::string line = lines.line(i);
            if (isBlockSeparator(line))
                break;
            block.answer.push_back(std::move(line));
        }
    }
    return block;
}

std::vector<std::string> blockLines(const Block &block)
{
    std::vector<std::string> lines{std::string(BlockSeparator)};
    lines.reserve(block.question.size() + block.answer.size() + 2);
    lines.insert(lines.end(), block.question.begin(), block.question.end());
    lines.emplace_back(AnswerDivider);
    lines.insert(lines.end(), block.answer.begin(), block.answer.end());
    return lines;
}

std::string blockBytes(const Block &block)
{
    std::string bytes;
    for (const std::string &line : blockLines(block)) {
        bytes += line;
        bytes += LineBreak;
    }
    return bytes;
}

bool WriteBlock(Lines &lines, int k, const Block &block)
{
    const std::optional<int> start = EraseBlock(lines, k);
    if (!start)
        return false;
    // Each line goes in at the same index, in front of the ones inserted before it, so the
    // block is inserted back to front.
    for (const std::string &line : std::views::reverse(blockLines(block)))
        lines.insert(*start, line);
    return true;
}

void AddBlock(Lines &lines, const Block &block)
{
    if (lines.count() == 0)
        lines.append("");
    appendLines(lines, blockLines(block));
}
