// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/markdowncode.h"

#include <vector>

class Memo;

// Whether lines of a text area are Markdown code, read from the start of the block that holds
// them (the text's start, in one answer alone) and kept while the text stays as it is: asked
// line after line, forwards or backwards, each line's head is read once.
class CodeLineReader
{
public:
    CodeLineReader(const Memo &memo, TextShape shape) : m_memo(memo), m_shape(shape), m_state(shape) {}

    bool isCode(int line);

private:
    // The line a scan must start from for line's state: its block's separator.
    int scanStart(int line) const;

    const Memo &m_memo;
    TextShape m_shape;
    int m_start = -1;
    // Whether each line from m_start on is code, as far as read; m_state has taken them.
    std::vector<bool> m_code;
    CodeLines m_state;
};
