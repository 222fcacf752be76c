// SPDX-License-Identifier: GPL-3.0-or-later
#include "piecedediting.h"

#include "memo.h"
#include "shownlines.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// The last piece of the line block shows the start or a piece of.
QTextBlock lastPieceOf(QTextBlock block)
{
    while (ShownPieces::startsAfterCut(block.next()))
        block = block.next();
    return block;
}

} // namespace

bool hasLineLongerThan(const QString &text, std::size_t longest)
{
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(u'\n'); end >= 0; end = text.indexOf(u'\n', start)) {
        if (std::size_t(end - start) > longest)
            return true;
        start = end + 1;
    }
    return std::size_t(text.size() - start) > longest;
}

PiecedEditing::PiecedEditing(Memo &memo, ShownLines &shown) : m_memo(memo), m_shown(shown)
{
}

void PiecedEditing::place(const QTextCursor &cursor)
{
    m_memo.setTextCursor(cursor);
    m_memo.ensureCursorVisible();
}

void PiecedEditing::insertLine(int i, const QString &line)
{
    QTextDocument *doc = m_memo.document();
    const int blocks = doc->blockCount() - (m_shown.showsPieces() ? int(m_shown.cuts().size()) : 0);
    QTextCursor cursor(doc);
    if (i < blocks) {
        cursor.setPosition(doc->findBlockByNumber(m_shown.firstBlockOf(i)).position());
        piecesFor(cursor, line);
        beginLineEdit(cursor);
        cursor.insertText(line);
        // A break of the text's own: never the format of a piece after a cut.
        cursor.insertBlock(QTextBlockFormat());
        if (m_shown.showsPieces())
            m_shown.pieces().recut(cursor.blockNumber() - 1, cursor.blockNumber() - 1);
        cursor.endEditBlock();
    } else {
        // Past the last line only when it is not empty: the new line goes at the end.
        if (doc->lastBlock().length() <= 1)
            return;
        cursor.movePosition(QTextCursor::End);
        piecesFor(cursor, line);
        beginLineEdit(cursor);
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText(line);
        if (m_shown.showsPieces())
            m_shown.pieces().recut(cursor.blockNumber(), cursor.blockNumber());
        cursor.endEditBlock();
    }
    place(cursor);
}

void PiecedEditing::removeLine(int i)
{
    QTextDocument *doc = m_memo.document();
    if (i < 0 || i >= doc->blockCount() - (m_shown.showsPieces() ? int(m_shown.cuts().size()) : 0))
        return;
    const QTextBlock block = doc->findBlockByNumber(m_shown.firstBlockOf(i));
    const QTextBlock next = doc->findBlockByNumber(m_shown.firstBlockOf(i + 1));
    QTextCursor cursor(doc);
    cursor.setPosition(block.position());
    if (next.isValid() && next.blockNumber() > block.blockNumber()) {
        cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
    } else {
        // The last line loses its characters only; the break in front of it stays.
        if (doc->characterCount() - 1 == block.position())
            return;
        cursor.setPosition(doc->characterCount() - 1, QTextCursor::KeepAnchor);
    }
    beginLineEdit(cursor);
    cursor.removeSelectedText();
    // Qt drops the paragraph the removal emptied, and the one left may keep the format of the
    // last piece removed: a line's start is never after a cut.
    if (m_shown.showsPieces() && ShownPieces::startsAfterCut(cursor.block()))
        cursor.setBlockFormat(QTextBlockFormat());
    cursor.endEditBlock();
    place(cursor);
}

void PiecedEditing::replaceLine(QTextCursor &cursor, int i, const QString &text)
{
    QTextBlock last = m_memo.document()->findBlockByNumber(m_shown.firstBlockOf(i));
    cursor.setPosition(last.position());
    while (ShownPieces::startsAfterCut(last.next()))
        last = last.next();
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    if (m_shown.showsPieces())
        m_shown.pieces().replaceSelection(cursor, text);
    else
        ShownPieces::insertText(cursor, text);
}

void PiecedEditing::openStep()
{
    if (m_undoSteps++ == 0)
        m_stepEdited = false;
}

void PiecedEditing::closeStep()
{
    --m_undoSteps;
}

void PiecedEditing::beginLineEdit(QTextCursor &cursor)
{
    // Qt raises a document's change only when its outermost edit block ends: a step made of
    // joined blocks, rather than one block around them all, keeps one change event per line
    // operation.
    if (m_undoSteps > 0 && m_stepEdited) {
        cursor.joinPreviousEditBlock();
        return;
    }
    cursor.beginEditBlock();
    m_stepEdited = m_undoSteps > 0;
}

void PiecedEditing::piecesFor(const QTextCursor &cursor, const QString &text)
{
    if (m_shown.showsPieces())
        return;
    const QTextDocument *doc = m_memo.document();
    const QTextBlock first = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    const qsizetype before = cursor.selectionStart() - first.position();
    const qsizetype after = last.position() + last.length() - 1 - cursor.selectionEnd();
    const auto longest = qsizetype(PieceLimits{}.longest);
    const qsizetype firstBreak = text.indexOf(u'\n');
    const bool tooLong = firstBreak < 0 ? before + text.size() + after > longest
                                        : before + firstBreak > longest
                                              || text.size() - text.lastIndexOf(u'\n') - 1 + after > longest
                                              || hasLineLongerThan(text, std::size_t(longest));
    if (tooLong)
        m_memo.showInPieces();
}

void PiecedEditing::insertAt(QTextCursor &cursor, const QString &text, ShownPieces::Step step)
{
    piecesFor(cursor, text);
    if (m_shown.showsPieces() && m_shown.pieces().needsCare(cursor, text))
        m_shown.pieces().enter(cursor, text, step);
    else
        cursor.insertText(text);
    place(cursor);
}

bool PiecedEditing::key(QKeyEvent &event)
{
    ShownPieces &pieces = m_shown.pieces();
    QTextCursor cursor = m_memo.textCursor();
    const QTextCursor::MoveMode mode = event.modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                                              : QTextCursor::MoveAnchor;
    const bool word = event.modifiers() & Qt::ControlModifier;
    if (event.key() == Qt::Key_Left || event.key() == Qt::Key_Right) {
        const bool left = event.key() == Qt::Key_Left;
        pieces.move(cursor, word ? (left ? QTextCursor::WordLeft : QTextCursor::WordRight)
                                 : (left ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter),
                    mode);
    } else if (event.matches(QKeySequence::DeleteStartOfWord) || event.matches(QKeySequence::DeleteEndOfWord)) {
        if (!cursor.hasSelection())
            pieces.move(cursor,
                        event.matches(QKeySequence::DeleteStartOfWord) ? QTextCursor::WordLeft : QTextCursor::WordRight,
                        QTextCursor::KeepAnchor);
        pieces.replaceSelection(cursor, QString());
    } else if (event.matches(QKeySequence::Cut) && cursor.hasSelection()) {
        m_memo.copy();
        pieces.replaceSelection(cursor, QString());
    } else if (event.matches(QKeySequence::DeleteEndOfLine)) {
        // As Qt's own: from the anchor to the line's end.
        const QTextBlock last = lastPieceOf(cursor.block());
        cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        pieces.replaceSelection(cursor, QString());
    } else if (!(event.key() == Qt::Key_Backspace && !(event.modifiers() & ~Qt::ShiftModifier)
                 && pieces.backspace(cursor))
               && !(event.matches(QKeySequence::Delete) && pieces.deleteForward(cursor))) {
        return false;
    }
    place(cursor);
    event.accept();
    return true;
}

bool PiecedEditing::commit(const QInputMethodEvent &event, const QString &insertable)
{
    QTextCursor cursor = m_memo.textCursor();
    if ((event.replacementStart() == 0 && event.replacementLength() == 0) || cursor.hasSelection())
        return false;
    // The input method counts the characters to replace in the text, the text area counts a
    // cut as one more.
    const SoftCuts &cuts = m_shown.cuts();
    const auto end = qint64(cuts.textPosition(std::size_t(m_memo.document()->characterCount() - 1)));
    const auto caret = qint64(cuts.textPosition(std::size_t(cursor.position())));
    const qint64 from = std::clamp(caret + event.replacementStart(), qint64(0), end);
    const qint64 to = std::clamp(from + event.replacementLength(), from, end);
    cursor.setPosition(int(cuts.displayPosition(std::size_t(from))));
    cursor.setPosition(int(cuts.displayPosition(std::size_t(to), SoftCuts::Side::After)), QTextCursor::KeepAnchor);
    m_shown.pieces().replaceSelection(cursor, insertable);
    // The caret stays by the characters it was next to, as in Qt's own commit.
    const qint64 added = insertable.size();
    const qint64 after = from > caret ? caret : to <= caret ? caret - (to - from) + added : from + added;
    cursor.setPosition(int(cuts.displayPosition(std::size_t(after))));
    place(cursor);
    return true;
}

void PiecedEditing::moveSelection(int to, const QString &text)
{
    QTextCursor cursor = m_memo.textCursor();
    QTextCursor target(m_memo.document());
    target.setPosition(to);
    // The line the text lands in may grow too long to lay out at every key.
    piecesFor(target, text);
    if (!m_shown.showsPieces()) {
        // Qt's own move: the removal and the text put in where it lands, one undo step.
        target.beginEditBlock();
        cursor.removeSelectedText();
        ShownPieces::insertText(target, text);
        target.endEditBlock();
        place(target);
        return;
    }
    // Qt's own, through the pieces: one step opened where the text lands, which its undo puts
    // the caret back to; the place follows the removal, and one dropped within the selection
    // lands where it was.
    target.beginEditBlock();
    m_shown.pieces().replaceSelection(cursor, QString());
    m_shown.pieces().replaceSelection(target, text);
    target.endEditBlock();
    place(target);
}

void PiecedEditing::deleteSelection()
{
    QTextCursor cursor = m_memo.textCursor();
    if (m_shown.showsPieces())
        m_shown.pieces().replaceSelection(cursor, QString());
    else
        cursor.removeSelectedText();
    place(cursor);
}
