// SPDX-License-Identifier: GPL-3.0-or-later
// What comes into the text area from the user: keys, an input method, the clipboard, a drop,
// Replace, each cleaned for the encoding and checked against the capacity.

#include "memo.h"

#include "document/exceptions.h"
#include "dialogs.h"
#include "form.h"
#include "guard.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>


bool Memo::confirmCharacters(const QString &text)
{
    const QString lacking = encoding().lacking(text);
    if (lacking.isEmpty() || m_lacking == Lacking::QuestionMark)
        return true;
    QStringList named;
    for (qsizetype i = 0; i < lacking.size(); ++i) {
        const bool pair = lacking[i].isHighSurrogate() && i + 1 < lacking.size();
        const QString character = lacking.mid(i, pair ? 2 : 1);
        const char32_t code = pair ? QChar::surrogateToUcs4(lacking[i], lacking[i + 1]) : lacking[i].unicode();
        named << QStringLiteral("%1 (U+%2)").arg(character, QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
        if (pair)
            ++i;
    }
    const QString question =
        tr("This document is Windows-1252, which has no place for %1.\n\n"
           "Use UTF-8 keeps them: the document is UTF-8 from now on, and the next save writes "
           "its other non-ASCII characters as UTF-8 too.\nUse ? puts \"?\" in their place.")
            .arg(named.join(QStringLiteral(", ")));
    switch (Dialogs::current().askChoice(applicationTitle(), question,
                                         {tr("Use UTF-8"), tr("Use ?"), tr("Cancel")})) {
    case 0:
        if (!becomeUtf8())
            return false;
        Q_EMIT utf8Chosen();
        return true;
    case 1:
        m_lacking = Lacking::QuestionMark;
        Q_EMIT questionMarksChosen();
        return true;
    default:
        return false;
    }
}

bool Memo::becomeUtf8()
{
    const Encoding before = encoding();
    setEncoding(Encoding::utf8());
    try {
        requireRoom({}, {});
        return true;
    } catch (const EInvalidOperation &error) {
        setEncoding(before);
        showException(error);
        return false;
    }
}

std::optional<QString> Memo::admit(QStringView text)
{
    if (!confirmCharacters(text.toString()))
        return std::nullopt;
    return cleaned(text);
}

std::optional<QString> Memo::cleaned(QStringView text)
{
    const QString insertable = encoding().toInsertable(text);
    if (!fits(insertable))
        return std::nullopt;
    wrapAnywhereFor(insertable);
    return insertable;
}

namespace {

// Whether the text area inserts what the key types, by the same rule as Qt's own: format
// characters (zero-width joiners, marks of direction), printable and private-use characters,
// characters outside the basic plane and a tab; nothing typed with Ctrl alone or Ctrl+Shift,
// which are commands.
bool typesText(const QKeyEvent &event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c == u'\t'
           || (c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

// The last piece of the line block shows the start or a piece of.
QTextBlock lastPieceOf(QTextBlock block)
{
    while (ShownPieces::startsAfterCut(block.next()))
        block = block.next();
    return block;
}

} // namespace

// Where the text has cuts, Qt's own removal of a selection would take the paragraph breaks of
// the cuts for the text's own and join lines, so every way Qt edits the text goes through the
// pieces or is taken over:
// - typed text, Tab and Return: keyPressEvent(), through insertAt() and the pieces;
// - Backspace (with or without Shift), Delete, the word deletes (Ctrl+Backspace, Ctrl+Delete),
//   deleting to the line's end (Ctrl+K where the platform binds it) and Cut (Ctrl+X,
//   Shift+Del): keyThroughPieces(); Qt's text area does nothing at DeleteCompleteLine (Ctrl+U);
// - Paste (Ctrl+V, Shift+Ins, the menu's) and a drop that copies: Qt calls insertFromMimeData();
// - the menu's Cut and Delete: standardMenu() sends them to cutSelection() and deleteSelection();
// - a drop that moves: dropEvent() takes it to moveSelection(), or, from another text area,
//   has that one take the text out through its pieces; a drag of the selection is ours
//   (mouseMoveEvent()), so that a move into a field or another program does the same;
// - the input method: inputMethodEvent();
// - Undo and Redo, by key or menu: Qt's own, which brings each paragraph back with its format,
//   so that a cut comes back as a cut;
// - Copy and Select All change nothing.
void Memo::keyPressEvent(QKeyEvent *event)
{
    if (isContextMenuKey(*event)) {
        // Below the caret, clear of the word it is on.
        const QRect caret = cursorRect();
        requestContextMenu(*this, viewport()->mapTo(this, QPoint(caret.left(), caret.bottom())));
        event->accept();
        return;
    }
    // Shift+Enter would insert a soft line separator, which the file format cannot hold:
    // every line break typed is a hard one.
    if (event->matches(QKeySequence::InsertParagraphSeparator)
        || event->matches(QKeySequence::InsertLineSeparator)) {
        if (fits(QStringLiteral("\n"))) {
            QTextCursor cursor = textCursor();
            if (m_shown.showsPieces())
                m_shown.pieces().replaceSelection(cursor, QStringLiteral("\n"));
            else
                cursor.insertBlock();
            setTextCursor(cursor);
            ensureCursorVisible();
        }
        event->accept();
        return;
    }
    const bool toEnd = event->matches(QKeySequence::MoveToEndOfDocument);
    if (m_textEnd == TextEnd::LastLine && (toEnd || event->matches(QKeySequence::SelectEndOfDocument))) {
        QTextCursor cursor = textCursor();
        cursor.setPosition(lastLineEnd(), toEnd ? QTextCursor::MoveAnchor : QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    if (!typesText(*event)) {
        if (m_shown.showsPieces() && keyThroughPieces(event))
            return;
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const std::optional<QString> insertable = admit(event->text());
    if (!insertable) {
        event->accept();
        return;
    }
    piecesFor(textCursor(), *insertable);
    if (m_shown.showsPieces() && m_shown.pieces().needsCare(textCursor(), *insertable)) {
        QTextCursor cursor = textCursor();
        insertAt(cursor, *insertable);
        event->accept();
        return;
    }
    if (*insertable == event->text()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), *insertable,
                       event->isAutoRepeat(), ushort(event->count()));
    QPlainTextEdit::keyPressEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
}

int Memo::lastLineEnd() const
{
    const QTextBlock last = document()->lastBlock();
    const int end = document()->characterCount() - 1;
    return last.length() <= 1 && last.previous().isValid() ? end - 1 : end;
}

bool Memo::keyThroughPieces(QKeyEvent *event)
{
    QTextCursor cursor = textCursor();
    const QTextCursor::MoveMode mode = event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                                               : QTextCursor::MoveAnchor;
    const bool word = event->modifiers() & Qt::ControlModifier;
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        const bool left = event->key() == Qt::Key_Left;
        m_shown.pieces().move(cursor, word ? (left ? QTextCursor::WordLeft : QTextCursor::WordRight)
                                   : (left ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter),
                      mode);
    } else if (event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord)) {
        if (!cursor.hasSelection())
            m_shown.pieces().move(cursor,
                          event->matches(QKeySequence::DeleteStartOfWord) ? QTextCursor::WordLeft : QTextCursor::WordRight,
                          QTextCursor::KeepAnchor);
        m_shown.pieces().replaceSelection(cursor, QString());
    } else if (event->matches(QKeySequence::Cut) && cursor.hasSelection()) {
        copy();
        m_shown.pieces().replaceSelection(cursor, QString());
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        // As Qt's own: from the anchor to the line's end.
        const QTextBlock last = lastPieceOf(cursor.block());
        cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        m_shown.pieces().replaceSelection(cursor, QString());
    } else if (!(event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)
                 && m_shown.pieces().backspace(cursor))
               && !(event->matches(QKeySequence::Delete) && m_shown.pieces().deleteForward(cursor))) {
        return false;
    }
    setTextCursor(cursor);
    ensureCursorVisible();
    event->accept();
    return true;
}

void Memo::insertAt(QTextCursor &cursor, const QString &text, ShownPieces::Step step)
{
    piecesFor(cursor, text);
    if (m_shown.showsPieces() && m_shown.pieces().needsCare(cursor, text))
        m_shown.pieces().enter(cursor, text, step);
    else
        cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QString Memo::selectedText() const
{
    const QTextCursor cursor = textCursor();
    if (m_shown.showsPieces())
        return m_shown.textBetween(cursor.selectionStart(), cursor.selectionEnd());
    QString selected = cursor.selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n');
    return selected;
}

void Memo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    // Qt reports a composition in progress as a change of the document, though the text
    // stays as it is until the composition is committed.
    if (committed.isEmpty() && event->replacementLength() == 0 && !textCursor().hasSelection()) {
        m_composing = true;
        QPlainTextEdit::inputMethodEvent(event);
        m_composing = false;
        return;
    }
    const std::optional<QString> insertable = admit(committed);
    if (insertable && event->preeditString().isEmpty() && event->replacementLength() == 0)
        piecesFor(textCursor(), *insertable);
    if (m_shown.showsPieces() && insertable && commitThroughPieces(*event, *insertable)) {
        event->accept();
        return;
    }
    if (m_shown.showsPieces() && insertable && event->preeditString().isEmpty() && event->replacementLength() == 0
        && m_shown.pieces().needsCare(textCursor(), *insertable)) {
        QTextCursor cursor = textCursor();
        insertAt(cursor, *insertable, ShownPieces::Step::Own);
        event->accept();
        return;
    }
    if (insertable == committed) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent replaced(event->preeditString(), event->attributes());
    replaced.setCommitString(insertable.value_or(QString()), event->replacementStart(),
                             event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&replaced);
}

bool Memo::commitThroughPieces(const QInputMethodEvent &event, const QString &insertable)
{
    QTextCursor cursor = textCursor();
    if ((event.replacementStart() == 0 && event.replacementLength() == 0) || cursor.hasSelection())
        return false;
    // The input method counts the characters to replace in the text, the text area counts a
    // cut as one more.
    const SoftCuts &cuts = m_shown.cuts();
    const auto end = qint64(cuts.textPosition(std::size_t(document()->characterCount() - 1)));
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
    setTextCursor(cursor);
    ensureCursorVisible();
    if (!event.preeditString().isEmpty()) {
        QInputMethodEvent composing(event.preeditString(), event.attributes());
        m_composing = true;
        QPlainTextEdit::inputMethodEvent(&composing);
        m_composing = false;
    }
    return true;
}

void Memo::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText())
        return;
    const std::optional<QString> insertable = admit(source->text());
    if (!insertable || insertable->isEmpty())
        return;
    QTextCursor cursor = textCursor();
    insertAt(cursor, *insertable);
}

void Memo::moveSelection(int to)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    const QString text = selectedText();
    QTextCursor target(document());
    target.setPosition(to);
    // The line the text lands in may grow too long to lay out at every key.
    piecesFor(target, text);
    if (!m_shown.showsPieces()) {
        // Qt's own move: the removal and the text put in where it lands, one undo step.
        target.beginEditBlock();
        cursor.removeSelectedText();
        ShownPieces::insertText(target, text);
        target.endEditBlock();
        setTextCursor(target);
        ensureCursorVisible();
        return;
    }
    // Qt's own, through the pieces: one step opened where the text lands, which its undo puts
    // the caret back to; the place follows the removal, and one dropped within the selection
    // lands where it was.
    target.beginEditBlock();
    m_shown.pieces().replaceSelection(cursor, QString());
    m_shown.pieces().replaceSelection(target, text);
    target.endEditBlock();
    setTextCursor(target);
    ensureCursorVisible();
}

void Memo::dropEvent(QDropEvent *event)
{
    Memo *from = event->source() ? qobject_cast<Memo *>(event->source()->parent()) : nullptr;
    const bool moving = from && from->m_shown.showsPieces() && event->dropAction() == Qt::MoveAction
                        && from->textCursor().hasSelection() && event->mimeData()->hasText();
    if (!moving) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    if (from != this) {
        // Qt's drag would take the text out of the text area it came from paragraph by
        // paragraph: here it counts as a copy, and that text area takes it out through its
        // pieces.
        QPlainTextEdit::dropEvent(event);
        if (event->isAccepted()) {
            event->setDropAction(Qt::CopyAction);
            from->deleteSelection();
        }
        return;
    }
    moveSelection(cursorForPosition(event->position().toPoint()).position());
    // Qt still ends its drag, given nothing to put in; the drag, dropped here, removes nothing.
    const QMimeData nothing;
    QDropEvent ended(event->position(), event->possibleActions(), &nothing, event->buttons(), event->modifiers());
    QPlainTextEdit::dropEvent(&ended);
    event->acceptProposedAction();
}

void Memo::mousePressEvent(QMouseEvent *event)
{
    m_dragFrom.reset();
    const QTextCursor cursor = textCursor();
    if (m_shown.showsPieces() && event->button() == Qt::LeftButton && cursor.hasSelection()) {
        const int at = cursorForPosition(event->position().toPoint()).position();
        if (at >= cursor.selectionStart() && at <= cursor.selectionEnd())
            m_dragFrom = event->position().toPoint();
    }
    QPlainTextEdit::mousePressEvent(event);
}

void Memo::mouseMoveEvent(QMouseEvent *event)
{
    // Qt's own drag of the selection, moved elsewhere, takes the text out paragraph by
    // paragraph: with cuts, the drag is ours, and a move takes it out through the pieces.
    if (!m_dragFrom || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - *m_dragFrom).manhattanLength() < QApplication::startDragDistance()) {
        QPlainTextEdit::mouseMoveEvent(event);
        return;
    }
    m_dragFrom.reset();
    auto *drag = new QDrag(viewport());
    drag->setMimeData(createMimeDataFromSelection());
    if (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction) == Qt::MoveAction && drag->target() != viewport())
        deleteSelection();
}

QMenu *Memo::standardMenu()
{
    QMenu *menu = createStandardContextMenu();
    // Qt names the menu's actions. Of those that edit, Paste already comes through
    // insertFromMimeData(), and Undo and Redo bring back the cuts with the paragraphs.
    const auto takeOver = [&](const char *name, void (Memo::*handler)()) {
        QAction *action = menu->findChild<QAction *>(QString::fromLatin1(name));
        if (!action)
            return;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this,
                [this, handler]() noexcept { runGuarded([&] { (this->*handler)(); }); });
    };
    takeOver("edit-cut", &Memo::cutSelection);
    takeOver("edit-delete", &Memo::deleteSelection);
    return menu;
}

void Memo::contextMenuEvent(QContextMenuEvent *event)
{
    popUpContextMenu(standardMenu(), *this, event->globalPos(), openedBy(*event));
}

void Memo::cutSelection()
{
    if (!textCursor().hasSelection())
        return;
    copy();
    deleteSelection();
}

void Memo::deleteSelection()
{
    QTextCursor cursor = textCursor();
    if (m_shown.showsPieces())
        m_shown.pieces().replaceSelection(cursor, QString());
    else
        cursor.removeSelectedText();
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData *Memo::createMimeDataFromSelection() const
{
    // Qt's own copy turns a no-break space into a space; the byte must survive a copy.
    auto *mime = new QMimeData;
    mime->setText(selectedText());
    return mime;
}

void Memo::replaceSelection(const QString &text)
{
    if (!confirmCharacters(text))
        throw EAbort();
    const std::optional<QString> insertable = cleaned(text);
    if (!insertable)
        throw EInvalidOperation("Text exceeds memo capacity");
    QTextCursor cursor = textCursor();
    insertAt(cursor, *insertable);
}

bool Memo::fits(const QString &text)
{
    const QString replaced = selectedText();
    const auto sizeOf = [this](const QString &s) {
        return TextSize{bytesOf(s), std::size_t(s.count(QChar::ParagraphSeparator) + s.count(QChar(u'\n')))};
    };
    try {
        requireRoom(sizeOf(replaced), sizeOf(text));
        return true;
    } catch (const EInvalidOperation &) {
        return false;
    }
}
