// SPDX-License-Identifier: GPL-3.0-or-later
#include "findlines.h"

#include "memo.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

// When the text area shows pieces, a block's display position is turned back into the text's
// position through the cuts; otherwise the two positions are the same number.
qsizetype textPositionOf(const Memo &memo, const QTextBlock &block)
{
    return memo.shown().showsPieces() ? qsizetype(memo.shown().cuts().textPosition(std::size_t(block.position())))
                                      : block.position();
}

} // namespace

SearchPlace lineAround(const Memo &memo, qsizetype textSize, qsizetype at)
{
    // Clamping lets a position past the end still find the last line instead of looking up a block
    // that does not exist.
    at = std::clamp<qsizetype>(at, 0, textSize);
    const int display = memo.shown().showsPieces()
                            ? int(memo.shown().cuts().displayPosition(std::size_t(at), SoftCuts::Side::After))
                            : int(at);
    // Going from the block to its shown line means a line made of many pieces is found by its
    // first block, not by reading its characters.
    const int line = memo.shown().lineOfBlock(memo.document()->findBlock(display).blockNumber());
    // A line ends one position before the next line's start, so if the next line starts at text
    // position 10 this line ends at 9; the last line runs to textSize.
    const qsizetype end
        = line + 1 < memo.count() ? textPositionOf(memo, memo.shown().lineStart(line + 1)) - 1 : textSize;
    return {at, textPositionOf(memo, memo.shown().lineStart(line)), end};
}

bool editsLongLine(const Memo &memo, int position, int added)
{
    // About 64 Ki characters in the text area's pieces.
    constexpr int LongLinePieces = 32;
    // Without pieces no line is counted as long, so edits there are always searched again at once.
    if (!memo.shown().showsPieces())
        return false;
    const QTextDocument *doc = memo.document();
    const QTextBlock lastBlock = doc->findBlock(position + added);
    const int first = memo.shown().lineOfBlock(doc->findBlock(position).blockNumber());
    // An edit reaching past the last block gives an invalid block, so the document's last block
    // stands in for it.
    const int last = memo.shown().lineOfBlock((lastBlock.isValid() ? lastBlock : doc->lastBlock()).blockNumber());
    const int end = last + 1 < memo.count() ? memo.shown().lineStart(last + 1).blockNumber() : doc->blockCount();
    // This counts the blocks from the first touched line's start to the start of the line after
    // the last one; 33 or more blocks make it long.
    return end - memo.shown().lineStart(first).blockNumber() > LongLinePieces;
}

void PendingEdits::follow(const Memo &memo, int position, int added, qsizetype grown)
{
    // More edits than this cost more to apply than a new copy.
    constexpr std::size_t MostEdits = 4;
    // Once stale, nothing more is recorded until restart, since the copy will be prepared again
    // anyway.
    if (m_stale)
        return;
    const QTextDocument *doc = memo.document();
    const QTextBlock first = doc->findBlock(position);
    const QTextBlock last = doc->findBlock(position + added);
    // A fifth edit, a position outside the document, or an edit spanning two lines makes the copy
    // stale.
    m_stale = m_edits.size() == MostEdits || !first.isValid() || !last.isValid()
              || memo.shown().lineOfBlock(first.blockNumber()) != memo.shown().lineOfBlock(last.blockNumber());
    if (m_stale) {
        m_edits.clear();
        return;
    }
    ShownLines::LineSpan span
        = memo.shown().lineSpan(first, position - first.position(), position + added - first.position());
    // The span holds the characters now in place, so the copy held grown fewer: if the span is 2
    // characters typed over a 3-character selection, grown is -1 and removed is 3.
    m_edits.push_back({span.textFrom, span.text.size() - grown, std::move(span.text)});
}

bool PendingEdits::bringUpToDate(QString &haystack, const TextSearch &search)
{
    // Each character is prepared on its own but the halves of a surrogate pair, which an edit
    // may part or join; a half alone was prepared into the replacement character.
    const auto half = [](QChar c) { return c.isSurrogate() || c == QChar::ReplacementCharacter; };
    // Edits are applied in the order they were made, so each edit's position holds after the ones
    // before it.
    for (const Edit &edit : m_edits) {
        const qsizetype end = edit.at + edit.removed;
        m_stale = m_stale || edit.removed < 0 || end > haystack.size()
                  || (!edit.text.isEmpty() && (half(edit.text.front()) || half(edit.text.back())))
                  || (edit.at > 0 && half(haystack[edit.at - 1])) || (end < haystack.size() && half(haystack[end]));
        if (m_stale)
            break;
        haystack.replace(edit.at, edit.removed, search.prepared(edit.text));
    }
    // The edits are cleared either way; m_stale stays set until restart is called.
    m_edits.clear();
    return !m_stale;
}

void PendingEdits::restart()
{
    m_edits.clear();
    m_stale = false;
}
