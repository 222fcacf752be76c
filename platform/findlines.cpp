// SPDX-License-Identifier: GPL-3.0-or-later
#include "findlines.h"

#include "memo.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

qsizetype textPositionOf(const Memo &memo, const QTextBlock &block)
{
    return memo.showsPieces() ? qsizetype(memo.cuts().textPosition(std::size_t(block.position()))) : block.position();
}

} // namespace

SearchPlace lineAround(const Memo &memo, qsizetype textSize, qsizetype at)
{
    at = std::clamp<qsizetype>(at, 0, textSize);
    const int display = memo.showsPieces() ? int(memo.cuts().displayPosition(std::size_t(at), SoftCuts::Side::After))
                                           : int(at);
    const int line = memo.lineOfBlock(memo.document()->findBlock(display).blockNumber());
    const qsizetype end = line + 1 < memo.count() ? textPositionOf(memo, memo.lineStart(line + 1)) - 1 : textSize;
    return {at, textPositionOf(memo, memo.lineStart(line)), end};
}

bool editsLongLine(const Memo &memo, int position, int added)
{
    // About 64 Ki characters in the text area's pieces.
    constexpr int LongLinePieces = 32;
    if (!memo.showsPieces())
        return false;
    const QTextDocument *doc = memo.document();
    const QTextBlock lastBlock = doc->findBlock(position + added);
    const int first = memo.lineOfBlock(doc->findBlock(position).blockNumber());
    const int last = memo.lineOfBlock((lastBlock.isValid() ? lastBlock : doc->lastBlock()).blockNumber());
    const int end = last + 1 < memo.count() ? memo.lineStart(last + 1).blockNumber() : doc->blockCount();
    return end - memo.lineStart(first).blockNumber() > LongLinePieces;
}
