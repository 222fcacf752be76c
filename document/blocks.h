// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lines.h"

#include <optional>
#include <string>
#include <vector>

// The question lines and the answer lines of a block, without its separator and divider.
struct Block
{
    std::vector<std::string> question;
    std::vector<std::string> answer;

    friend bool operator==(const Block &, const Block &) = default;
};

// The line index of the k-th block separator line, counting from line 0.
std::optional<int> LocateBlock(const Lines &lines, int k);

// Removes block k, line by line, up to the next separator or the end of the text. Returns
// the index at which it began.
std::optional<int> EraseBlock(Lines &lines, int k);

// Moves block k, every line of it, so that it becomes block j; the blocks between shift one
// place. Line by line, each a remove or an insert, and the text keeps or lacks its final line
// break as before. Returns the line at which the block now begins; when block k or block j
// does not exist, nothing changes.
std::optional<int> MoveBlock(Lines &lines, int k, int j);

// Block k's question lines (up to the first divider or the next block) and answer lines
// (after that divider, when there is one).
std::optional<Block> ReadBlock(const Lines &lines, int k);

// The block's lines as the text holds them: its separator, the question lines, the divider and
// the answer lines.
std::vector<std::string> blockLines(const Block &block);
// Those lines as a file holds them, each ending in a line break.
std::string blockBytes(const Block &block);

// Replaces block k by separator, question, divider and answer, inserted line by line where
// it began. Returns whether block k was found; when it was not, nothing changes.
bool WriteBlock(Lines &lines, int k, const Block &block);

// Adds the block after the last line. On an empty text an empty title line comes first,
// since no block may begin at line 0.
void AddBlock(Lines &lines, const Block &block);
