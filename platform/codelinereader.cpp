// SPDX-License-Identifier: GPL-3.0-or-later
#include "codelinereader.h"

#include "memo.h"

namespace {

// Enough of a line for its indent, a fence and its info string, a separator or a divider; a
// longer line is none of the last two.
constexpr std::size_t HeadRead = 256;

} // namespace

int CodeLineReader::scanStart(int line) const
{
    if (m_shape != TextShape::Faq)
        return 0;
    const int block = m_memo.questionIndex().blockAt(line);
    return block > 0 ? m_memo.questionIndex().separatorLine(block).value_or(0) : 0;
}

bool CodeLineReader::isCode(int line)
{
    if (m_shape == TextShape::Plain || line < 0 || line >= m_memo.count())
        return false;
    const int start = scanStart(line);
    if (start != m_start || line < m_start) {
        m_start = start;
        m_code.clear();
        m_state = CodeLines(m_shape);
    }
    while (m_start + int(m_code.size()) <= line) {
        const Lines::Head head = m_memo.lineHead(m_start + int(m_code.size()), HeadRead);
        m_code.push_back(m_state.take(std::string_view(head.bytes)));
    }
    return m_code[std::size_t(line - m_start)];
}
