// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/softcuts.h"
#include "document/undoruns.h"

#include <QString>
#include <QStringView>
#include <QTextCursor>

class QTextBlock;
class QTextDocument;

// A text document that shows each long line of a text as several paragraphs, and the cuts
// between them: the text itself has no break there. A paragraph that starts after a cut says
// so in its block format, which Qt's undo and redo bring back with the paragraph; Qt copies a
// paragraph's format to one split off it, so a break of the text's own goes in through
// insertText() here.
class ShownPieces
{
public:
    explicit ShownPieces(QTextDocument &document, PieceLimits limits = {});

    // Shows text, its lines broken by LF, with its long lines cut; the document's undo steps go.
    void show(const QString &text);
    // Takes the document as it stands, with no cut in it, from now on: its undo steps stay.
    void adopt();
    // A change of the text: at `at`, `removed` units replaced by `added`.
    struct Change
    {
        std::size_t at = 0;
        std::size_t removed = 0;
        QString added;
    };
    // Follows a change of the document as contentsChange reports it; returns the change of the
    // text, nothing while show() is at work. A change that replaced the whole document may
    // report its last paragraph separator, which is no part of the text, in either count.
    Change follow(int position, int removed, int added);

    const SoftCuts &cuts() const { return m_cuts; }
    static bool startsAfterCut(const QTextBlock &block);
    // The text shown between two display positions, LF between lines, without the cuts.
    QString textBetween(int from, int to) const;
    // Inserts text, its lines broken by LF, at cursor.
    static void insertText(QTextCursor &cursor, const QString &text);
    // Replaces cursor's selection by text, its lines broken by LF, and cuts the lines it touched
    // anew, as one edit block.
    void replaceSelection(QTextCursor &cursor, const QString &text);
    // How an edit's undo step meets the one before it.
    enum class Step
    {
        // As a typed character's: taken into a run of typing that ends where it starts.
        MayJoin,
        // As an input method's commit: a step of its own, which typing may join.
        Own,
    };
    // Puts text, its lines broken by LF, in at cursor as typing or a paste does, replacing the
    // selection. Where Qt would merge the edit into the undo step before it in a line that is
    // not cut, it joins that step, so that a run of keys across a cut is undone at once.
    void enter(QTextCursor &cursor, const QString &text, Step step = Step::MayJoin);
    // Backspace and Delete while the text has cuts, a run of them one undo step as in a line
    // that is not cut; with a selection across a paragraph break, anywhere. False, changing
    // nothing, where Qt's own does as well: at a line's edge, or without cuts. The cursor ends
    // where it would in a line that is not cut.
    bool backspace(QTextCursor &cursor);
    bool deleteForward(QTextCursor &cursor);
    // Moves cursor as op does, once more where the move only crossed a cut, so that an arrow
    // key moves over a character there as anywhere else; a word move goes by the words of the
    // line rather than of the piece.
    void move(QTextCursor &cursor, QTextCursor::MoveOperation op, QTextCursor::MoveMode mode) const;
    // Whether putting text in at cursor must go through enter() rather than Qt's own typing:
    // the text has cuts, or the edit may have to make one.
    bool needsCare(const QTextCursor &cursor, QStringView text) const;

    // Cuts the pieces in display blocks first to last anew where one outgrew the longest or
    // emptied, or a cut no longer falls between clusters; within the caller's edit block, so
    // that the cuts change in the same undo step as the edit that moved them.
    void recut(int first, int last);

private:
    // Opens an edit's undo step, joining the previous one or not.
    void openStep(QTextCursor &cursor, bool join, bool removal = false);
    void closeStep(QTextCursor &cursor);
    std::size_t textAt(int display) const { return m_cuts.textPosition(std::size_t(display)); }
    // Whether putting text in at cursor may move a cut, or replaces a selection across a
    // paragraph break.
    bool movesCuts(const QTextCursor &cursor, QStringView text) const;
    // replaceSelection() within the caller's edit block.
    void replaceWithin(QTextCursor &cursor, const QString &text);
    // Cuts the pieces around cursor anew where a removal there emptied one or met a cut.
    void recutAround(const QTextCursor &cursor);

    // Whether the cut before block must go: a piece on either side of it is empty, or it falls
    // inside a cluster.
    bool cutMustGo(const QTextBlock &block) const;
    void cutPiece(QTextCursor &cursor, const QTextBlock &block);
    // Where a word move from display goes.
    int wordTarget(int display, QTextCursor::MoveOperation op) const;

    QTextDocument &m_document;
    const PieceLimits m_limits;
    SoftCuts m_cuts;
    std::size_t m_displaySize = 0;
    int m_blockCount = 1;
    bool m_showing = false;
    // The runs of edits through enter(), backspace() and deleteForward(); any other change of
    // the document ends them.
    UndoRuns m_runs;
    bool m_inStep = false;
};
