// SPDX-License-Identifier: GPL-3.0-or-later
// Editing a 200,000-character line shown in pieces acts as editing the same line shown whole:
// every case runs on both and compares the text, the caret, the selection and the clipboard,
// after the case and after each of its undos, and the text after each redo.
#include "platform/shownpieces.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>

#include <functional>
#include <memory>

namespace {

// A text area that sends its edits through the pieces, as the program's own does.
class PiecedEdit : public QPlainTextEdit
{
public:
    // The pieces are built over this widget's own document with the given limits. Any wrapping of
    // a long piece happens at any character, not only at blanks.
    explicit PiecedEdit(PieceLimits limits) : m_pieces(*document(), limits)
    {
        setWordWrapMode(QTextOption::WrapAnywhere);
        // Each document change arrives in display positions, which count the breaks between
        // pieces. follow translates it into a change of the text without cuts, and that change is
        // applied to m_kept. Every change has to pass through follow so the pieces keep track of
        // their cuts.
        connect(document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
            const ShownPieces::Change change = m_pieces.follow(position, removed, added);
            m_kept.replace(qsizetype(change.at), qsizetype(change.removed), change.added);
        });
    }

    void showText(const QString &text)
    {
        // Filling the document also fires the change handler above. The assignment after show
        // overwrites whatever that handler wrote into m_kept meanwhile.
        m_pieces.show(text);
        m_kept = text;
    }
    const ShownPieces &pieces() const { return m_pieces; }
    const QString &kept() const { return m_kept; }
    // Maps a document position to a position in the text without cuts.
    int textPosition(int display) const { return int(m_pieces.cuts().textPosition(std::size_t(display))); }
    // A text position that falls exactly on a cut has two document positions. Side::Before picks
    // the end of the piece before the cut, Side::After the start of the piece after it, as the
    // "type before a cut" and "type after a cut" cases use them.
    int displayPosition(int text, SoftCuts::Side side = SoftCuts::Side::Before) const
    {
        return int(m_pieces.cuts().displayPosition(std::size_t(text), side));
    }

protected:
    // Keys whose default handling would edit the document directly are routed through the pieces.
    // Everything else falls through to QPlainTextEdit at the end.
    void keyPressEvent(QKeyEvent *event) override
    {
        QTextCursor cursor = textCursor();
        // Writes the edited cursor back to the widget and accepts the event. `return done();` ends
        // the handler after any branch that took the key.
        const auto done = [&] {
            setTextCursor(cursor);
            event->accept();
        };
        // Shift extends the selection, so moves keep the anchor.
        const QTextCursor::MoveMode mode = event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                                                   : QTextCursor::MoveAnchor;
        // Left and Right, with or without Ctrl for word steps, are all moved by the pieces with
        // the chosen operation and mode.
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            const bool left = event->key() == Qt::Key_Left;
            const bool word = event->modifiers() & Qt::ControlModifier;
            const QTextCursor::MoveOperation op = word ? (left ? QTextCursor::WordLeft : QTextCursor::WordRight)
                                                       : (left ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter);
            m_pieces.move(cursor, op, mode);
            return done();
        }
        // With no selection, one word before or after the caret is selected through the pieces.
        // The selection is then removed, so an existing selection is removed as it stands.
        if (event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord)) {
            if (!cursor.hasSelection())
                m_pieces.move(cursor, event->matches(QKeySequence::DeleteStartOfWord) ? QTextCursor::WordLeft : QTextCursor::WordRight,
                              QTextCursor::KeepAnchor);
            m_pieces.replaceSelection(cursor, QString());
            return done();
        }
        // Only a bare or Shift-modified Backspace is offered to the pieces. When backspace returns
        // false, the key falls through to Qt's own handling.
        if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier) && m_pieces.backspace(cursor))
            return done();
        // As with Backspace: false from deleteForward leaves the key to Qt.
        if (event->matches(QKeySequence::Delete) && m_pieces.deleteForward(cursor))
            return done();
        // Return becomes a real line break that replaces any selection.
        if (event->key() == Qt::Key_Return) {
            m_pieces.replaceSelection(cursor, QStringLiteral("\n"));
            return done();
        }
        // copy() runs before the removal because it reads the selection through
        // createMimeDataFromSelection. Removing the selection first would leave nothing to copy.
        if (event->matches(QKeySequence::Cut)) {
            copy();
            m_pieces.replaceSelection(cursor, QString());
            return done();
        }
        // Typing means text without Ctrl that starts with a printable character or a non-spacing
        // mark, such as U+0301. Only when needsCare says so do the pieces enter it; otherwise Qt's
        // default handling inserts it.
        const QString text = event->text();
        const bool typing = !(event->modifiers() & Qt::ControlModifier) && !text.isEmpty()
                            && (text.front().isPrint() || text.front().category() == QChar::Mark_NonSpacing);
        if (typing && m_pieces.needsCare(cursor, text)) {
            m_pieces.enter(cursor, text);
            return done();
        }
        QPlainTextEdit::keyPressEvent(event);
    }

    // Pasted text takes the same two ways as typed text. The cursor is set back afterwards so the
    // caret ends after the inserted text.
    void insertFromMimeData(const QMimeData *source) override
    {
        QTextCursor cursor = textCursor();
        if (m_pieces.needsCare(cursor, source->text()))
            m_pieces.enter(cursor, source->text());
        else
            cursor.insertText(source->text());
        setTextCursor(cursor);
    }

    // The clipboard gets the text between the selection's bounds as textBetween gives it, not the
    // document's blocks, which the "copy across a cut" cases compare. Qt takes ownership of the
    // returned object.
    QMimeData *createMimeDataFromSelection() const override
    {
        auto *mime = new QMimeData;
        const QTextCursor cursor = textCursor();
        mime->setText(m_pieces.textBetween(cursor.selectionStart(), cursor.selectionEnd()));
        return mime;
    }

private:
    // Declared before m_kept and built first, from the widget's document.
    ShownPieces m_pieces;
    // The text without cuts, kept up to date only by the contentsChange handler and showText.
    QString m_kept;
};

// A case, told in the text's positions around one place: a cut in the pieced line.
struct Driver
{
    // The widget this driver edits.
    PiecedEdit &edit;
    // A text position on the cut, the same for both edits.
    int at;
    // The length of the piece that ends at the cut, in the pieced line.
    int pieceBefore;

    // Takes a text position and converts it to a document position before placing the caret. On
    // m_whole the line is shown whole, so the side has no effect there.
    void place(int position, SoftCuts::Side side = SoftCuts::Side::Before)
    {
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(edit.displayPosition(position, side));
        edit.setTextCursor(cursor);
    }
    // The anchor is set first and the position second. An anchor after the position gives a
    // backward selection, e.g. (at + 3, at - 3).
    void select(int anchor, int position)
    {
        QTextCursor cursor = edit.textCursor();
        cursor.setPosition(edit.displayPosition(anchor));
        cursor.setPosition(edit.displayPosition(position), QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&edit, Qt::Key(key), modifiers); }
    // One key press per UTF-16 unit, with key code 0 and the unit as text. These presses reach
    // keyPressEvent's typing branch rather than any key-specific branch.
    void type(const QString &text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(&edit, &press);
        }
    }
    // The clipboard is set first because paste() reads it through insertFromMimeData. The pasted
    // text stays in the clipboard, which the compared state includes.
    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        edit.paste();
    }
};

using Script = std::function<void(Driver &)>;

// The state compared: text, caret and anchor as text positions, and the clipboard.
struct State
{
    QString text;
    int position = 0;
    int anchor = 0;
    QString clipboard;
    // Two states are equal only when all four fields match.
    bool operator==(const State &) const = default;
};

// The text comes from kept(), so it has no cuts. Caret and anchor are converted back to text
// positions, so both edits' states can be compared directly.
State stateOf(const PiecedEdit &edit)
{
    const QTextCursor cursor = edit.textCursor();
    return {edit.kept(), edit.textPosition(cursor.position()), edit.textPosition(cursor.anchor()),
            QGuiApplication::clipboard()->text()};
}

// Positions are shown relative to around, so caret 100003 with around 100000 reads "caret 3". The
// text shown is the 40 units starting 20 before around.
QString describe(const State &state, int around)
{
    return QStringLiteral("caret %1 anchor %2 clipboard '%3' text near: '%4'")
        .arg(state.position - around)
        .arg(state.anchor - around)
        .arg(state.clipboard.left(40), state.text.mid(around - 20, 40));
}

// Both states where they differ.
QString differences(const State &pieced, const State &whole, int around)
{
    return QStringLiteral("shown in pieces: %1\nshown whole: %2").arg(describe(pieced, around), describe(whole, around));
}

} // namespace

// Registers Script as a metatype so it can be a data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Script)

class TestPiecedEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sameAsUncut_data();
    void sameAsUncut();
    void randomRunsUndoAsUncut();

private:
    // 100,000 units of words followed by 100,000 letters without a blank.
    QString m_line;
    std::unique_ptr<PiecedEdit> m_pieced;
    std::unique_ptr<PiecedEdit> m_whole;
    // Text position of a cut in the words half, right after a blank.
    int m_blankCut = 0;
    // Text position of a cut in the letters half, between two letters.
    int m_wordCut = 0;
};

// The 27-unit phrase repeated 3,704 times is 100,008 units long, trimmed to 100,000. The letters a
// to z then cycle until the line reaches 200,000.
void TestPiecedEditing::initTestCase()
{
    // Words first, then letters without a blank: cuts after a blank and cuts inside a word.
    m_line = QStringLiteral("lorem ipsum dolor sit amet ").repeated(3'704).left(100'000);
    for (int i = 0; m_line.size() < 200'000; ++i)
        m_line += QChar(u'a' + i % 26);
    m_pieced = std::make_unique<PiecedEdit>(PieceLimits{});
    // The first limit, which the run cases read as longest, is set to 2^40, far beyond the line's
    // length. That is how this edit shows the line whole.
    m_whole = std::make_unique<PiecedEdit>(PieceLimits{std::size_t(1) << 40, 2048});
    for (PiecedEdit *edit : {m_pieced.get(), m_whole.get()}) {
        edit->resize(600, 400);
        edit->showText(QString());
    }
    m_pieced->showText(m_line);
    const SoftCuts &cuts = m_pieced->pieces().cuts();
    QVERIFY(cuts.size() > 50);
    // The tenth cut lies in the words half and the tenth from the end in the letters half. Cut
    // positions are document positions and are converted to text positions here; the two checks
    // below confirm what kind of cut each one is.
    m_blankCut = int(cuts.textPosition(cuts.cut(10).at));
    m_wordCut = int(cuts.textPosition(cuts.cut(cuts.size() - 10).at));
    QCOMPARE(m_line[m_blankCut - 1], QChar(u' '));
    QVERIFY(m_line[m_wordCut - 1].isLetter() && m_line[m_wordCut].isLetter());
}

void TestPiecedEditing::sameAsUncut_data()
{
    QTest::addColumn<bool>("inWord");
    QTest::addColumn<Script>("script");
    // Each case becomes two rows that share one script, told apart by the inWord column.
    const auto both = [](const char *name, const Script &script) {
        QTest::newRow(qPrintable(QStringLiteral("%1, after a blank").arg(name))) << false << script;
        QTest::newRow(qPrintable(QStringLiteral("%1, inside a word").arg(name))) << true << script;
    };
    // A 100-unit paste.
    const QString hundred = QStringLiteral("0123456789").repeated(10);
    both("type before a cut", [](Driver &d) { d.place(d.at); d.type("xyz"); });
    both("type after a cut", [](Driver &d) { d.place(d.at, SoftCuts::Side::After); d.type("xyz"); });
    both("Backspace at a piece's start", [](Driver &d) { d.place(d.at, SoftCuts::Side::After); d.key(Qt::Key_Backspace); });
    both("Backspace at a piece's end", [](Driver &d) { d.place(d.at); d.key(Qt::Key_Backspace); });
    both("Backspace across a cut", [](Driver &d) { d.place(d.at + 2); for (int i = 0; i < 4; ++i) d.key(Qt::Key_Backspace); });
    both("Delete at a piece's end", [](Driver &d) { d.place(d.at); d.key(Qt::Key_Delete); });
    both("Delete at a piece's start", [](Driver &d) { d.place(d.at, SoftCuts::Side::After); d.key(Qt::Key_Delete); });
    both("Delete across a cut", [](Driver &d) { d.place(d.at - 2); for (int i = 0; i < 4; ++i) d.key(Qt::Key_Delete); });
    both("select across a cut and Backspace", [](Driver &d) { d.select(d.at - 3, d.at + 3); d.key(Qt::Key_Backspace); });
    both("select across a cut and Delete", [](Driver &d) { d.select(d.at + 3, d.at - 3); d.key(Qt::Key_Delete); });
    both("select across a cut and type", [](Driver &d) { d.select(d.at - 3, d.at + 3); d.type("Q"); });
    both("paste across a cut", [hundred](Driver &d) { d.select(d.at - 5, d.at + 5); d.paste(hundred); });
    both("paste at a cut", [hundred](Driver &d) { d.place(d.at); d.paste(hundred); });
    both("paste a line break at a cut", [](Driver &d) { d.place(d.at); d.paste("one\ntwo"); });
    both("Return at a cut", [](Driver &d) { d.place(d.at); d.key(Qt::Key_Return); });
    both("Return after a cut", [](Driver &d) { d.place(d.at, SoftCuts::Side::After); d.key(Qt::Key_Return); d.type("n"); });
    both("Right across a cut", [](Driver &d) { d.place(d.at - 1); d.key(Qt::Key_Right); d.key(Qt::Key_Right); d.type("r"); });
    both("Left across a cut", [](Driver &d) { d.place(d.at + 1); d.key(Qt::Key_Left); d.key(Qt::Key_Left); d.type("l"); });
    both("Shift+Right across a cut", [](Driver &d) {
        d.place(d.at - 1);
        for (int i = 0; i < 3; ++i)
            d.key(Qt::Key_Right, Qt::ShiftModifier);
    });
    both("Shift+Left across a cut and type", [](Driver &d) {
        d.place(d.at + 2);
        for (int i = 0; i < 4; ++i)
            d.key(Qt::Key_Left, Qt::ShiftModifier);
        d.type("s");
    });
    both("Ctrl+Right across a cut", [](Driver &d) {
        d.place(d.at - 8);
        for (int i = 0; i < 3; ++i)
            d.key(Qt::Key_Right, Qt::ControlModifier);
        d.type("w");
    });
    both("Ctrl+Left across a cut", [](Driver &d) {
        d.place(d.at + 8);
        for (int i = 0; i < 3; ++i)
            d.key(Qt::Key_Left, Qt::ControlModifier);
        d.type("w");
    });
    both("Ctrl+Shift+Right across a cut", [](Driver &d) {
        d.place(d.at - 2);
        d.key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        d.key(Qt::Key_C, Qt::ControlModifier);
    });
    both("Ctrl+Backspace after a cut", [](Driver &d) { d.place(d.at + 2); d.key(Qt::Key_Backspace, Qt::ControlModifier); });
    both("Ctrl+Delete before a cut", [](Driver &d) { d.place(d.at - 2); d.key(Qt::Key_Delete, Qt::ControlModifier); });
    both("copy across a cut", [](Driver &d) { d.select(d.at - 7, d.at + 7); d.key(Qt::Key_C, Qt::ControlModifier); });
    both("cut across a cut", [](Driver &d) { d.select(d.at - 7, d.at + 7); d.key(Qt::Key_X, Qt::ControlModifier); });
    both("a mark after a cut", [](Driver &d) { d.place(d.at, SoftCuts::Side::After); d.type(QString(QChar(0x0301))); });
    both("a mark before a cut", [](Driver &d) { d.place(d.at); d.type(QString(QChar(0x0301))); });
    both("empty a piece", [](Driver &d) { d.select(d.at, d.at + 1); d.key(Qt::Key_Delete); });
    // Twenty-five pastes of hundred add 2,500 units to the piece that ends at the cut.
    both("a piece outgrows the longest", [hundred](Driver &d) {
        d.place(d.at - 1);
        for (int i = 0; i < 25; ++i)
            d.paste(hundred);
    });
    // Runs of keys, which Qt undoes at once where each key edits next to the one before.
    both("type a run at a piece's end", [](Driver &d) { d.place(d.at); d.type("abcdefghij"); });
    both("type a run at a piece's start", [](Driver &d) { d.place(d.at, SoftCuts::Side::After); d.type("abcdefghij"); });
    both("type a run with marks at a cut", [](Driver &d) { d.place(d.at); d.type(QString::fromUtf8("e\u0301e\u0301 \u00e9t\u00e9")); });
    both("Backspace a run across a cut", [](Driver &d) { d.place(d.at + 5); for (int i = 0; i < 10; ++i) d.key(Qt::Key_Backspace); });
    both("Delete a run across a cut", [](Driver &d) { d.place(d.at - 5); for (int i = 0; i < 10; ++i) d.key(Qt::Key_Delete); });
    both("Backspace and Delete at a cut", [](Driver &d) {
        d.place(d.at);
        for (int i = 0; i < 3; ++i) {
            d.key(Qt::Key_Backspace);
            d.key(Qt::Key_Delete);
        }
    });
    both("type a run, then Backspace it across a cut", [](Driver &d) {
        d.place(d.at - 2);
        d.type("abcde");
        for (int i = 0; i < 9; ++i)
            d.key(Qt::Key_Backspace);
    });
    both("Backspace a run, move, Backspace again", [](Driver &d) {
        d.place(d.at + 3);
        for (int i = 0; i < 5; ++i)
            d.key(Qt::Key_Backspace);
        d.key(Qt::Key_Right);
        d.key(Qt::Key_Backspace);
    });
    both("type a run that moves a cut", [](Driver &d) {
        d.place(d.at - 1);
        // The paste brings the piece before the cut to pieceBefore + (longest − pieceBefore − 4) =
        // longest − 4 units. The fifth of the ten typed letters takes it past longest. pieceBefore
        // is measured on the pieced edit, so both edits paste the same string.
        d.paste(QString(int(PieceLimits{}.longest) - d.pieceBefore - 4, u'p'));
        d.type("abcdefghij");
    });
    both("type over a selection, then a run across a cut", [](Driver &d) {
        d.select(d.at - 3, d.at + 3);
        d.type("abcdefghij");
    });
}

// Both edits restart from the line. The pieced edit runs the script first, then the whole one, and
// each run starts with "before" in the clipboard.
void TestPiecedEditing::sameAsUncut()
{
    QFETCH(bool, inWord);
    QFETCH(Script, script);
    const int at = inWord ? m_wordCut : m_blankCut;
    m_pieced->showText(m_line);
    m_whole->showText(m_line);
    const QTextBlock afterCut = m_pieced->document()->findBlock(m_pieced->displayPosition(at, SoftCuts::Side::After));
    // The block holding the position just after the cut starts the next piece. The block before it
    // is the piece ending at the cut, and its length less one drops the block separator.
    const int pieceBefore = afterCut.previous().length() - 1;
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    Driver pieced{*m_pieced, at, pieceBefore};
    Driver whole{*m_whole, at, pieceBefore};
    script(pieced);
    const State piecedAfter = stateOf(*m_pieced);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    script(whole);
    const State wholeAfter = stateOf(*m_whole);
    if (piecedAfter != wholeAfter)
        QFAIL(qPrintable(differences(piecedAfter, wholeAfter, at)));
    // A case must change the text, the clipboard or the caret, so a script that did nothing cannot
    // pass.
    QVERIFY2(piecedAfter.text != m_line || piecedAfter.clipboard != QStringLiteral("before")
                 || piecedAfter.position != at,
             "the case changed nothing");
    // The cuts never make undo steps of their own: each undo takes both to the same text and
    // caret, and as many take both back to the line as it was; as many redos to the case's end.
    int steps = 0;
    // Both edits are undone in lockstep until both texts are back to the line, and their states
    // are compared after each undo. If one side reaches the line before the other, that shows up
    // as a difference or as a side with no undo left.
    for (; m_whole->kept() != m_line || m_pieced->kept() != m_line; ++steps) {
        if (!m_whole->document()->isUndoAvailable() || !m_pieced->document()->isUndoAvailable())
            QFAIL(qPrintable(QStringLiteral("no undo left after %1 steps\n%2")
                                 .arg(steps)
                                 .arg(differences(stateOf(*m_pieced), stateOf(*m_whole), at))));
        m_pieced->undo();
        m_whole->undo();
        const State piecedUndone = stateOf(*m_pieced);
        const State wholeUndone = stateOf(*m_whole);
        if (piecedUndone != wholeUndone)
            QFAIL(qPrintable(QStringLiteral("undo %1\n%2").arg(steps + 1).arg(differences(piecedUndone, wholeUndone, at))));
    }
    // Redoing the same number of steps must give equal texts at each step and end at the case's
    // text. Both sides must also then agree on whether more redo is left.
    for (int i = 0; i < steps; ++i) {
        m_pieced->redo();
        m_whole->redo();
        QCOMPARE(m_pieced->kept(), m_whole->kept());
    }
    QCOMPARE(m_pieced->kept(), piecedAfter.text);
    QCOMPARE(m_pieced->document()->isRedoAvailable(), m_whole->document()->isRedoAvailable());
}

// The fixed seed makes the rounds repeat from run to run. Rounds alternate between the blank cut
// and the word cut, and start at most three units from the cut.
void TestPiecedEditing::randomRunsUndoAsUncut()
{
    // Keys that Qt may merge into one undo step or not, around a cut, in random order: every
    // undo takes both lines to the same text and caret.
    QRandomGenerator random(20261213);
    for (int round = 0; round < 20; ++round) {
        const int at = round % 2 ? m_wordCut : m_blankCut;
        m_pieced->showText(m_line);
        m_whole->showText(m_line);
        // bounded(7) yields 0 to 6, so start is at − 3 to at + 3.
        const int start = at + int(random.bounded(7)) - 3;
        QStringList keys;
        for (int i = 0; i < 16; ++i)
            keys << QStringList{QStringLiteral("x"), QStringLiteral("\u00e9"), QStringLiteral("Backspace"),
                                QStringLiteral("Delete"), QStringLiteral("Left"), QStringLiteral("Right")}[random.bounded(6)];
        const auto play = [&](Driver &d) {
            d.place(start);
            for (const QString &key : keys) {
                if (key == QStringLiteral("Backspace"))
                    d.key(Qt::Key_Backspace);
                else if (key == QStringLiteral("Delete"))
                    d.key(Qt::Key_Delete);
                else if (key == QStringLiteral("Left"))
                    d.key(Qt::Key_Left);
                else if (key == QStringLiteral("Right"))
                    d.key(Qt::Key_Right);
                else
                    d.type(key);
            }
        };
        // pieceBefore is 0 because play never reads it.
        Driver pieced{*m_pieced, at, 0};
        Driver whole{*m_whole, at, 0};
        play(pieced);
        play(whole);
        const QString what = QStringLiteral("from %1 by the cut: %2").arg(start - at).arg(keys.join(u' '));
        // Undo continues while either side still has undo. A side without undo ignores the call,
        // so the next state comparison catches the mismatch. Both must end at the line.
        for (int step = 1; m_whole->document()->isUndoAvailable() || m_pieced->document()->isUndoAvailable(); ++step) {
            const State piecedState = stateOf(*m_pieced);
            const State wholeState = stateOf(*m_whole);
            if (piecedState != wholeState)
                QFAIL(qPrintable(QStringLiteral("%1\nbefore undo %2\n%3").arg(what).arg(step).arg(differences(piecedState, wholeState, at))));
            m_pieced->undo();
            m_whole->undo();
        }
        QCOMPARE(m_pieced->kept(), m_line);
    }
}

// Runs the private slots in declaration order, initTestCase first, so the line and both edits
// exist before any case.
QTEST_MAIN(TestPiecedEditing)
#include "tst_piecedediting.moc"
