// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/capacity.h"
#include "document/lines.h"
#include "document/nearmisses.h"
#include "document/questionindex.h"
#include "encoding.h"
#include "piecedediting.h"
#include "shownlines.h"
#include "storeedit.h"
#include "textcopy.h"
#include "textintake.h"
#include "textmarks.h"
#include "textsearch.h"

#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QTextCursor;

// How much of a file a load took: all of it, or only the text before its first NUL byte.
enum class LoadedPart { Whole, BeforeNul };

// Whether a caret from top to bottom in a view height high lies close enough to an edge that a
// jump there should bring it towards the middle.
bool nearViewEdge(int top, int bottom, int height);

// The word-wrapping text area. Wrapping is only how it shows the text: every line operation
// works on hard lines, and a line reads whole.
//
// The change event, changed(), is raised once by every operation or edit that changes the
// text, synchronously inside it, and by nothing else: not by a no-op, a clear, a save or a
// load of an equal text. The modified flag is ours, not the document's, because undoing
// back to a saved state still counts as a change.
//
// The text's own copy, its bytes and its count against the capacity are a TextCopy's; the
// mapping between the lines as held and the paragraphs shown is the ShownLines' that shown()
// hands out; the edits that must go through a long line's pieces are a PiecedEditing's, and
// what text may come in is a TextIntake's.
class Memo : public QPlainTextEdit, public Lines
{
    Q_OBJECT

public:
    // capacity: the most bytes and hard lines the text may hold.
    explicit Memo(QWidget *parent = nullptr, std::size_t capacity = MemoCapacity,
                  std::size_t lineCapacity = MemoLineCapacity);
    ~Memo() override;

    int count() const override { return m_shown.lineCount(); }
    std::string line(int i) const override;
    Head lineHead(int i, std::size_t limit) const override;
    void insert(int i, std::string_view s) override;
    void remove(int i) override { m_editing.removeLine(i); }
    std::optional<int> findSeparator(int k) const override { return m_index.separatorLine(k); }

    // The text's own copy: its bytes, its encoding, its file and its count against the
    // capacity.
    TextCopy &textCopy() { return *m_copy; }
    const TextCopy &textCopy() const { return *m_copy; }

    // Empties the text without a change event and clears the modified flag. The empty text
    // is a new one, in UTF-8.
    void clear();
    // Replaces the text with a file's, in the encoding the file's bytes call for; throws
    // EFOpenError or EInvalidOperation.
    LoadedPart load(const std::string &fileName);
    // Replaces the text with one rebuilt after a crash, held in encoding, as a change that
    // leaves the text modified; throws EInvalidOperation, changing nothing, past the capacity.
    void recover(const QString &text, Encoding encoding);

    // Wraps anywhere from now on when text about to go in has a long run without a blank;
    // only a load or a clear goes back to word boundaries.
    void wrapAnywhereFor(const QString &text);

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // The question index of the text, kept in step with every change.
    const QuestionIndex &questionIndex() const { return m_index; }
    // The structure problems of the text, kept in step likewise.
    const NearMisses &nearMisses() const { return m_nearMisses; }
    // Lines with one of these texts are no problem from now on.
    void setIgnoredProblems(std::set<std::string> texts);

    // Brings block k into view, found through the index: its separator line at the top as
    // far as the text allows, the caret at the start of the line after it (block 0: line 0).
    // Does nothing when block k does not exist.
    void showBlock(int k);

    // While one lives, every edit of the text is one edit to the journal: recorded whole or
    // not at all. Undo steps and Replace all are; they may nest.
    class WholeEdit
    {
    public:
        explicit WholeEdit(Memo &memo);
        ~WholeEdit();
        WholeEdit(const WholeEdit &) = delete;
        WholeEdit &operator=(const WholeEdit &) = delete;

    private:
        Memo &m_memo;
    };

    // While one lives, the line operations make one step of the undo stack, each of them
    // still raising its own change event. Steps may nest; the outermost one counts.
    class UndoStep
    {
    public:
        explicit UndoStep(Memo &memo);
        ~UndoStep();
        UndoStep(const UndoStep &) = delete;
        UndoStep &operator=(const UndoStep &) = delete;

    private:
        Memo &m_memo;
        const WholeEdit m_whole;
    };

    // Whether text may come in. Where the encoding lacks some of its characters the user is
    // asked first: the text becomes UTF-8 (and utf8Chosen() tells the windows), the
    // characters become "?", or nothing comes in. Never asks in UTF-8 or for text that fits.
    bool confirmCharacters(const QString &text);
    // Makes the text UTF-8 from now on, the characters shown kept; false, with the error box
    // shown, when the text would then pass the capacity.
    bool becomeUtf8() { return m_intake.becomeUtf8(); }
    // What becomes of characters the encoding lacks: asked about each time, or "?" without a
    // word once the user chose so for the document. A load, a recovery or a clear asks again.
    enum class Lacking { Ask, QuestionMark };
    Lacking lacking() const { return m_lacking; }
    void setLacking(Lacking lacking) { m_lacking = lacking; }
    // Where Ctrl+End goes: the very end, or, where a final line break only ends the last line
    // as in a block's lines, the end of that line, so that what is typed there goes on it.
    enum class TextEnd { AfterBreak, LastLine };
    void setTextEnd(TextEnd end) { m_textEnd = end; }
    // The end of the last line: before a final line break, if any.
    int lastLineEnd() const;

    // Replaces the selection as typing would; throws EInvalidOperation, changing nothing,
    // when the text would exceed the capacity, and EAbort when the user calls it off.
    void replaceSelection(const QString &text);
    // Replaces every match of search as one undo step and one change event, and returns
    // how many there were; throws EInvalidOperation, changing nothing, past the capacity.
    // A match lies within a line.
    int replaceAll(const TextSearch &search, const QString &with);

    // Moves the selection to display position `to`, as a drag of it dropped there does, in one
    // undo step.
    void moveSelection(int to);
    // Qt's context menu of the text area, its Cut and Delete made to go through the pieces.
    QMenu *standardMenu();

    // The mapping between the lines as held and the paragraphs shown.
    const ShownLines &shown() const { return m_shown; }
    // Shows the text in pieces from now on, before an edit that may make a line too long to lay
    // out at every key; the edit cuts the lines it touches.
    void showInPieces();
    // Replaces the whole of line i by text, its lines broken by LF, at cursor, within the
    // caller's edit block; the lines before i keep their places.
    void replaceLine(QTextCursor &cursor, int i, const QString &text) { m_editing.replaceLine(cursor, i, text); }

    // The structure marks and find tints drawn over the lines in view.
    TextMarks &marks() { return *m_marks; }

    // Centres the caret when it lies near the top or bottom edge, so that the lines after a
    // jump's target show too; a caret well inside the view stays where it is.
    void centreCaretNearEdge();

Q_SIGNALS:
    void changed();
    // The user chose to make this text UTF-8 rather than lose characters.
    void utf8Chosen();
    // The user chose "?" for characters the encoding lacks, for the rest of the document.
    void questionMarksChosen();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    // The view's geometry, which Qt keeps protected, is what the mapping reads the lines in
    // view by.
    friend class ShownLines;

    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void replaceSilently(const QString &text);
    void wrapAnywhereFor(std::string_view bytes);
    void setWrapAnywhere(bool anywhere);
    // The index, the problems, the modified flag and the change event after an edit.
    void linesChanged(const ShownLines::LineChange &lines);
    // Follows a change of a text shown in pieces.
    void followPieces(int position, int charsRemoved, int charsAdded);
    // The menu's Cut and Delete.
    void cutSelection();
    void deleteSelection() { m_editing.deleteSelection(); }

    const std::unique_ptr<TextCopy> m_copy;
    ShownLines m_shown{*this};
    PiecedEditing m_editing{*this, m_shown};
    TextIntake m_intake{*this};
    Lacking m_lacking = Lacking::Ask;
    TextEnd m_textEnd = TextEnd::AfterBreak;
    TextMarks *m_marks = new TextMarks(this, MarkScope::None);
    QuestionIndex m_index;
    NearMisses m_nearMisses;
    bool m_modified = false;
    bool m_silent = false;
    bool m_composing = false;
    bool m_wrapAnywhere = false;
    // Where a press in the selection of a text with cuts may start a drag of it.
    std::optional<QPoint> m_dragFrom;
};
