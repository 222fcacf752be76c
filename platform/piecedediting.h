// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shownpieces.h"

#include <QString>

#include <cstddef>

class Memo;
class QInputMethodEvent;
class QKeyEvent;
class QTextCursor;
class ShownLines;

// Whether one of text's lines, broken by LF, has more than longest characters.
bool hasLineLongerThan(const QString &text, std::size_t longest);

// A Memo's edits of its text where a long line may be shown in pieces. Where the text has cuts,
// Qt's own removal of a selection would take the paragraph breaks of the cuts for the text's
// own and join lines, so every way Qt edits the text goes through the pieces or is taken over:
// - typed text, Tab and Return: Memo::keyPressEvent(), through insertAt() and the pieces;
// - Backspace (with or without Shift), Delete, the word deletes (Ctrl+Backspace, Ctrl+Delete),
//   deleting to the line's end (Ctrl+K where the platform binds it) and Cut (Ctrl+X,
//   Shift+Del): key(); Qt's text area does nothing at DeleteCompleteLine (Ctrl+U);
// - Paste (Ctrl+V, Shift+Ins, the menu's) and a drop that copies: Qt calls
//   Memo::insertFromMimeData();
// - the menu's Cut and Delete: Memo::standardMenu() sends them to deleteSelection();
// - a drop that moves: Memo::dropEvent() takes it to moveSelection(), or, from another text
//   area, has that one take the text out through its pieces; a drag of the selection is the
//   Memo's (mouseMoveEvent()), so that a move into a field or another program does the same;
// - the input method: Memo::inputMethodEvent(), through commit();
// - Undo and Redo, by key or menu: Qt's own, which brings each paragraph back with its format,
//   so that a cut comes back as a cut;
// - Copy and Select All change nothing.
// The line operations open their edit blocks here too, so that the lines of one undo step
// each still raise their own change event.
class PiecedEditing
{
public:
    PiecedEditing(Memo &memo, ShownLines &shown);

    // Line i's place in the text area, the caret left after the edit; the caller has checked i.
    void insertLine(int i, const QString &line);
    void removeLine(int i);
    // Replaces the whole of line i by text, its lines broken by LF, at cursor, within the
    // caller's edit block; the lines before i keep their places.
    void replaceLine(QTextCursor &cursor, int i, const QString &text);
    // An undo step of line operations begins or ends; steps may nest.
    void openStep();
    void closeStep();

    // Shows the text in pieces from now on when putting text in at cursor would make a line
    // too long to lay out at every key; the pieces are cut by the edit that makes it so.
    void piecesFor(const QTextCursor &cursor, const QString &text);
    // Puts text in at cursor as typing would, through the pieces while the text has cuts.
    void insertAt(QTextCursor &cursor, const QString &text, ShownPieces::Step step = ShownPieces::Step::MayJoin);
    // Keys whose work Qt's own would do wrong next to a cut; false for the rest.
    bool key(QKeyEvent &event);
    // An input method's commit that replaces or goes in beside the caret, with long lines in
    // pieces; false, changing nothing, for any other input method event.
    bool commit(const QInputMethodEvent &event, const QString &insertable);
    // Moves the selection, whose text is text, to display position `to` in one undo step.
    void moveSelection(int to, const QString &text);
    void deleteSelection();

private:
    // Opens the edit block of one line operation: a step's first one begins the undo step,
    // the later ones join it.
    void beginLineEdit(QTextCursor &cursor);
    // The caret left at cursor, in view.
    void place(const QTextCursor &cursor);

    Memo &m_memo;
    ShownLines &m_shown;
    int m_undoSteps = 0;
    bool m_stepEdited = false;
};
