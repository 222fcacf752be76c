// SPDX-License-Identifier: GPL-3.0-or-later
// What the marks, the find tints and the spelling read of the lines in view: a line shown in
// pieces is read whole, so that nothing is found or marked at a cut that the line lacks.
#include "memo.h"

#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <string>

namespace {

bool allHyphens(const QTextBlock &block)
{
    const QString text = block.text();
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'-'; });
}

} // namespace

QTextBlock Memo::lineStartOf(const QTextBlock &block) const
{
    return m_pieced ? document()->findBlockByNumber(m_pieces.cuts().firstBlock(lineOfBlock(block.blockNumber())))
                    : block;
}

Memo::LineSpan Memo::lineSpan(const QTextBlock &block, int from, int to) const
{
    LineSpan span;
    const int at = block.position();
    QTextBlock first = block;
    while (m_pieced && at + from < first.position() && ShownPieces::startsAfterCut(first))
        first = first.previous();
    QTextBlock last = block;
    const auto endOf = [](const QTextBlock &b) { return b.position() + b.length() - 1; };
    while (m_pieced && at + to > endOf(last) && ShownPieces::startsAfterCut(last.next()))
        last = last.next();
    const int start = std::clamp(at + from, first.position(), endOf(last));
    const int end = std::clamp(at + to, start, endOf(last));
    span.from = start - at;
    span.to = end - at;
    span.startsLine = start == first.position() && !(m_pieced && ShownPieces::startsAfterCut(first));
    span.endsLine = end == endOf(last) && !(m_pieced && ShownPieces::startsAfterCut(last.next()));
    if (m_pieced) {
        span.textFrom = qsizetype(m_pieces.cuts().textPosition(std::size_t(start)));
        span.text = m_pieces.textBetween(start, end);
    } else {
        span.textFrom = start;
        span.text = block.text().sliced(span.from, span.to - span.from);
    }
    return span;
}

int Memo::shownAt(qsizetype at, SoftCuts::Side side) const
{
    return m_pieced ? int(m_pieces.cuts().displayPosition(std::size_t(at), side)) : int(at);
}

std::pair<int, int> Memo::shownIn(const QTextBlock &block, qsizetype at, qsizetype length) const
{
    int start = shownAt(at, SoftCuts::Side::After);
    int end = shownAt(at + length, SoftCuts::Side::Before);
    const int last = block.length() - 1;
    start = std::clamp(start - block.position(), 0, last);
    end = std::clamp(end - block.position(), start, last);
    return {start, end};
}

LineClass Memo::classOfLine(const QTextBlock &block) const
{
    if (!m_pieced || (!ShownPieces::startsAfterCut(block) && !ShownPieces::startsAfterCut(block.next())))
        return classifyBlock(block);
    // A line in pieces is longer than any line with a kind of its own; only a rule of hyphens
    // is read, as a problem however long.
    if (!allHyphens(block))
        return {};
    QTextBlock piece = lineStartOf(block);
    std::size_t length = 0;
    for (bool more = true; more; piece = piece.next()) {
        if (!allHyphens(piece))
            return {};
        length += std::size_t(piece.length() - 1);
        more = ShownPieces::startsAfterCut(piece.next());
    }
    return classifyLine(std::string(length, '-'));
}
