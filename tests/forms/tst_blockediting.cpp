// SPDX-License-Identifier: GPL-3.0-or-later
#include "formsfixture.h"

#include "platform/memo.h"

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {

// Divides a block's question lines from its answer lines, as S divides blocks. The list shows the
// title line and then the first question line of each block.
const std::string D = "---";

} // namespace

// Each slot runs on forms newly made by the fixture's init. Its cleanup fails the test if a dialog
// came up with no scripted answer, or if a scripted answer was left unused.
class TestBlockEditing : public FormsFixture
{
    Q_OBJECT

private Q_SLOTS:
    void addThenOk();
    void addToEmptyTextStartsWithTitle();
    void editThenOkReplacesInPlace();
    void editThenOkWithoutChangesKeepsText();
    void cancelAndCloseDropTheEdit_data();
    void cancelAndCloseDropTheEdit();
    void addWhileEditingAddsNew();
    void editWhileOpenAppends();
    void typingAtTheEndGoesOnTheLastLine_data();
    void typingAtTheEndGoesOnTheLastLine();
    void okAfterTheBlockChangedAdds_data();
    void okAfterTheBlockChangedAdds();
    void okAfterTheBlockChangedCancelled();
    void editOfMissingBlockAdds();
    void removeDeletesLineByLine();
    void blockButtonsNeedASelection();
    void closingMainWindowIgnoresEditor();
    void editorOpensAtDesignedSize();
    void listAndEditorShowTheDocumentsCharacters_data();
    void listAndEditorShowTheDocumentsCharacters();
    void okWritesTheCharactersSeenInTheTextNowShown_data();
    void okWritesTheCharactersSeenInTheTextNowShown();

private:
    // Index -1 clears the selection, and entry 0 is the title line, which Edit and Remove both
    // pass over.
    static void select(int entry) { FAQForm->FaqList->setSelectedIndex(entry); }
    // Sets a memo's text directly, without key events, appending one line per string.
    static void setMemo(Memo *memo, const Strings &lines)
    {
        memo->clear();
        for (const std::string &line : lines)
            memo->append(line);
    }
};

void TestBlockEditing::addThenOk()
{
    openText({"T", S, "q1", D, "a1"});
    QTest::mouseClick(FAQForm->Add, Qt::LeftButton);
    QVERIFY(QAForm->isVisible());
    // EditItem is 0 for Add; Edit sets it to the selected list entry.
    QCOMPARE(QAForm->EditItem, 0);
    QTest::keyClicks(QAForm->Question, u"new question"_s);
    QTest::keyClicks(QAForm->Answer, u"line 1"_s);
    // Return in the answer memo starts a second line, which becomes a second answer line in the
    // text.
    QTest::keyClick(QAForm->Answer, Qt::Key_Return);
    QTest::keyClicks(QAForm->Answer, u"line 2"_s);

    QAForm->EditDone->trigger();
    // Ok appends the new block at the end, starting with S and with D between question and answer.
    QCOMPARE(allLines(*FAQForm->FAQtext),
             (Strings{"T", S, "q1", D, "a1", S, "new question", D, "line 1", "line 2"}));
    QCOMPARE(FAQForm->FaqList->items(), (Strings{"T", "q1", "new question"}));
    QVERIFY(FAQForm->FAQtext->isModified());
    QVERIFY(!QAForm->isVisible());
    // Ok also empties both memos, so the next Add starts blank.
    QCOMPARE(QAForm->Question->textCopy().text(), "");
    QCOMPARE(QAForm->Answer->textCopy().text(), "");
}

void TestBlockEditing::addToEmptyTextStartsWithTitle()
{
    // With no document opened the text is empty, so the added block gets an empty title line
    // before it.
    FAQForm->AddClick();
    setMemo(QAForm->Question, {"q"});
    QAForm->EditDoneClick();
    // An empty answer leaves the block ending at D, with no line after it.
    QCOMPARE(allLines(*FAQForm->FAQtext), (Strings{"", S, "q", D}));
    QCOMPARE(FAQForm->FaqList->items(), (Strings{"", "q"}));
}

void TestBlockEditing::editThenOkReplacesInPlace()
{
    // Blocks of several question and answer lines, so the edit has to replace a line range with
    // one of another length.
    openText({"T", S, "q1", "q2", D, "a1", "a2", S, "q3", D, "a3"});
    select(1);
    QTest::mouseClick(FAQForm->EditBut, Qt::LeftButton);
    QVERIFY(QAForm->isVisible());
    QCOMPARE(QAForm->EditItem, 1);
    QCOMPARE(allLines(*QAForm->Question), (Strings{"q1", "q2"}));
    QCOMPARE(allLines(*QAForm->Answer), (Strings{"a1", "a2"}));
    QCOMPARE(FAQForm->FaqList->selectedIndex(), 1);

    setMemo(QAForm->Question, {"x"});
    setMemo(QAForm->Answer, {"y", "z"});
    // The spy is attached only after the memos are filled, so it counts just the changes that Ok
    // makes to the main text.
    QSignalSpy changes(FAQForm->FAQtext, &Memo::changed);
    QAForm->EditDone->trigger();
    QCOMPARE(allLines(*FAQForm->FAQtext), (Strings{"T", S, "x", D, "y", "z", S, "q3", D, "a3"}));
    // Six lines out, five in: each its own change.
    QCOMPARE(changes.count(), 11);
    QCOMPARE(FAQForm->FaqList->items(), (Strings{"T", "x", "q3"}));
    // The list is rebuilt after the replace and loses its selection.
    QCOMPARE(FAQForm->FaqList->selectedIndex(), -1);
}

void TestBlockEditing::editThenOkWithoutChangesKeepsText()
{
    // The four blocks are awkward cases: no question, no answer, two D lines, and an answer of
    // 5000 characters. Edit followed by Ok without changes must put each one back line for line.
    const std::string longAnswer(5000, 'a');
    const Strings text{"T", S, D, "a", S, "q", D, S, "q", D, "a1", D, "a2", S, "q", D, longAnswer};
    openText(text);
    // Entries 1 to 4 are the four blocks, each edited and accepted in turn on the text left by the
    // one before.
    for (int entry = 1; entry <= 4; ++entry) {
        select(entry);
        FAQForm->EditButClick();
        QAForm->EditDoneClick();
        QCOMPARE(allLines(*FAQForm->FAQtext), text);
    }
}

void TestBlockEditing::cancelAndCloseDropTheEdit_data()
{
    // The Cancel button and the window's close box have to act alike.
    QTest::addColumn<bool>("viaCancel");
    QTest::newRow("cancel") << true;
    QTest::newRow("close box") << false;
}

void TestBlockEditing::cancelAndCloseDropTheEdit()
{
    QFETCH(bool, viaCancel);
    openText({"T", S, "q1", D, "a1"});
    select(1);
    FAQForm->EditButClick();
    setMemo(QAForm->Answer, {"changed"});
    // Attached after the memo is changed, so only changes to the main text are counted.
    QSignalSpy changes(FAQForm->FAQtext, &Memo::changed);

    if (viaCancel)
        QAForm->CancelBut->trigger();
    else
        QVERIFY(QAForm->close());
    QVERIFY(!QAForm->isVisible());
    QCOMPARE(QAForm->Question->textCopy().text(), "");
    QCOMPARE(QAForm->Answer->textCopy().text(), "");
    // Neither way writes to the text, marks it modified or moves the list's selection.
    QCOMPARE(changes.count(), 0);
    QVERIFY(!FAQForm->FAQtext->isModified());
    QCOMPARE(FAQForm->FaqList->selectedIndex(), 1);

    // Escape does nothing to the editor.
    FAQForm->AddClick();
    QTest::keyClicks(QAForm->Question, u"kept"_s);
    QTest::keyClick(QAForm, Qt::Key_Escape);
    QVERIFY(QAForm->isVisible());
    QCOMPARE(QAForm->Question->textCopy().text(), "kept");
    // Closes the editor left open by the Escape check.
    QAForm->CancelButClick();
}

void TestBlockEditing::addWhileEditingAddsNew()
{
    openText({"T", S, "q1", D, "a1"});
    select(1);
    FAQForm->EditButClick();
    // Add while an edit is open turns it into an add: EditItem becomes 0, but the memos keep what
    // the edit loaded.
    FAQForm->AddClick();
    QCOMPARE(QAForm->EditItem, 0);
    QCOMPARE(allLines(*QAForm->Question), Strings{"q1"});
    setMemo(QAForm->Answer, {"other"});
    QAForm->EditDoneClick();
    // The original block stays, and what the memos hold goes in as a new block at the end.
    QCOMPARE(allLines(*FAQForm->FAQtext), (Strings{"T", S, "q1", D, "a1", S, "q1", D, "other"}));
}

void TestBlockEditing::editWhileOpenAppends()
{
    openText({"T", S, "q1", D, "a1", S, "q2", D, "a2"});
    select(1);
    // A second Edit while the editor is open appends the selected block's lines to those already
    // in the memos instead of replacing them, and EditItem follows the later block.
    FAQForm->EditButClick();
    select(2);
    FAQForm->EditButClick();
    QCOMPARE(QAForm->EditItem, 2);
    QCOMPARE(allLines(*QAForm->Question), (Strings{"q1", "q2"}));
    QCOMPARE(allLines(*QAForm->Answer), (Strings{"a1", "a2"}));
    QAForm->EditDoneClick();
    // Ok then writes the merged lines over block 2 and leaves block 1 as it was.
    QCOMPARE(allLines(*FAQForm->FAQtext),
             (Strings{"T", S, "q1", D, "a1", S, "q1", "q2", D, "a1", "a2"}));
}

void TestBlockEditing::typingAtTheEndGoesOnTheLastLine_data()
{
    QTest::addColumn<Strings>("answer");
    QTest::addColumn<bool>("ctrlEnd");
    QTest::addColumn<Strings>("typed");

    // Each row gives the answer's lines, whether Ctrl+End is pressed first, and the answer lines
    // expected after typing x.
    QTest::newRow("lines, Ctrl+End") << Strings{"a1", "a2"} << true << Strings{"a1", "a2x"};
    QTest::newRow("lines, as the editor opens") << Strings{"a1", "a2"} << false << Strings{"a1", "a2x"};
    // An empty last answer line is a line of its own, and x goes on it rather than on a new line
    // after it.
    QTest::newRow("an empty last line, Ctrl+End") << Strings{"a", ""} << true << Strings{"a", "x"};
    QTest::newRow("an empty last line, as the editor opens") << Strings{"a", ""} << false << Strings{"a", "x"};
    // With no answer lines the memo is empty, and x makes its only line.
    QTest::newRow("no answer, Ctrl+End") << Strings{} << true << Strings{"x"};
}

// The block's last line break is no line of the memo's: what is typed at the end of the
// answer, or of the question, goes on its last line.
void TestBlockEditing::typingAtTheEndGoesOnTheLastLine()
{
    QFETCH(Strings, answer);
    QFETCH(bool, ctrlEnd);
    QFETCH(Strings, typed);

    // The edited block sits between the title and another block, so anything written past its end
    // would show up in the block after it.
    Strings text{"T", S, "q1", "q2", D};
    text.insert(text.end(), answer.begin(), answer.end());
    text.insert(text.end(), {S, "q3", D, "a3"});
    openText(text);
    select(1);
    FAQForm->EditButClick();
    // Both memos get the same keys; the question always ends in q2, so every row expects q2x.
    for (Memo *memo : {QAForm->Question, QAForm->Answer}) {
        if (ctrlEnd) {
            // Away from the end first, so that the key has to bring the caret back.
            memo->moveCursor(QTextCursor::Start);
            QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        }
        QTest::keyClicks(memo, u"x"_s);
    }
    QAForm->EditDoneClick();

    Strings expected{"T", S, "q1", "q2x", D};
    expected.insert(expected.end(), typed.begin(), typed.end());
    expected.insert(expected.end(), {S, "q3", D, "a3"});
    QCOMPARE(allLines(*FAQForm->FAQtext), expected);
}

// What is done in the main window between Edit and Ok, one value per row.
enum class Meanwhile { RemoveEarlierBlock, TypeIntoBlock, New, OpenEqualText };

void TestBlockEditing::okAfterTheBlockChangedAdds_data()
{
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<Strings>("expected");

    const Strings edited{S, "edited", D, "a"};
    // Once block 1 is removed, block 2 holds q3, so the edit of q2 goes to the end and q3 is left
    // alone.
    QTest::newRow("an earlier block removed")
        << Meanwhile::RemoveEarlierBlock
        << Strings{"T", S, "q2", D, "a2", S, "q3", D, "a3", S, "edited", D, "a"};
    // A ! typed at the start of q2's line makes block 2 differ from what the editor read.
    QTest::newRow("the block itself changed")
        << Meanwhile::TypeIntoBlock
        << Strings{"T", S, "q1", D, "a1", S, "!q2", D, "a2", S, "q3", D, "a3", S, "edited", D, "a"};
    // New empties the text, so the edit becomes the only block, after an empty title.
    QTest::newRow("another document started")
        << Meanwhile::New << Strings{"", S, "edited", D, "a"};
    // Opening the same text again still counts as a change, so equal content is not enough for Ok
    // to write in place.
    QTest::newRow("the same text opened again")
        << Meanwhile::OpenEqualText
        << Strings{"T", S, "q1", D, "a1", S, "q2", D, "a2", S, "q3", D, "a3", S, "edited", D, "a"};
}

// The question in the caption|text|buttons form that FakeDialogs records; the block is named by
// its question as read when Edit was clicked.
const QString AddAsNew = u"Nobrex 1.0|'q2' was changed in the text after you opened it. Add your "
                         "edit as a new block at the end?|&Add|&Cancel"_s;

// The editor is not modal: when block EditItem no longer holds what was read, Ok must not
// overwrite whatever block now has that number. It says so, and Add selects the new block.
void TestBlockEditing::okAfterTheBlockChangedAdds()
{
    QFETCH(Meanwhile, meanwhile);
    QFETCH(Strings, expected);
    const Strings text{"T", S, "q1", D, "a1", S, "q2", D, "a2", S, "q3", D, "a3"};
    openText(text);
    select(2);
    // Entry 2 is the q2 block.
    FAQForm->EditButClick();
    setMemo(QAForm->Question, {"edited"});
    setMemo(QAForm->Answer, {"a"});

    switch (meanwhile) {
    case Meanwhile::RemoveEarlierBlock:
        select(1);
        FAQForm->RemoveClick();
        break;
    case Meanwhile::TypeIntoBlock: {
        QTextCursor cursor = FAQForm->FAQtext->textCursor();
        // Text block 6 is the q2 line, after T, S, q1, D, a1 and S.
        cursor.setPosition(FAQForm->FAQtext->document()->findBlockByNumber(6).position());
        FAQForm->FAQtext->setTextCursor(cursor);
        type(u"!"_s);
        break;
    }
    case Meanwhile::New:
        FAQForm->NewClick();
        break;
    case Meanwhile::OpenEqualText:
        openText(text);
        break;
    }
    // The scripted choice is button 0, Add.
    dialogs.choices = {0};
    QAForm->EditDone->trigger();
    QCOMPARE(dialogs.questions, QStringList{AddAsNew});
    QCOMPARE(allLines(*FAQForm->FAQtext), expected);
    QVERIFY(!QAForm->isVisible());
    // Both the list's selection and the block holding the caret end up on the added entry.
    QCOMPARE(FAQForm->FaqList->selectedIndex(), FAQForm->FaqList->count() - 1);
    QCOMPARE(FAQForm->FAQtext->questionIndex().blockAt(FAQForm->FAQtext->textCursor().blockNumber()),
             FAQForm->FaqList->count() - 1);
}

// Choosing Cancel writes nothing and leaves the editor open with the edit as it was.
void TestBlockEditing::okAfterTheBlockChangedCancelled()
{
    const Strings text{"T", S, "q1", D, "a1", S, "q2", D, "a2"};
    openText(text);
    select(2);
    FAQForm->EditButClick();
    setMemo(QAForm->Answer, {"edited"});
    select(1);
    // Removing block 1 moves q2 to entry 1, so the editor's block 2 no longer matches what it
    // read.
    FAQForm->RemoveClick();
    const Strings changed = allLines(*FAQForm->FAQtext);

    dialogs.choices = {1};
    QAForm->EditDone->trigger();
    QCOMPARE(dialogs.questions, QStringList{AddAsNew});
    QCOMPARE(allLines(*FAQForm->FAQtext), changed);
    QVERIFY(QAForm->isVisible());
    QCOMPARE(allLines(*QAForm->Question), Strings{"q2"});
    QCOMPARE(allLines(*QAForm->Answer), Strings{"edited"});
    QVERIFY(dialogs.errors.isEmpty());
}

void TestBlockEditing::editOfMissingBlockAdds()
{
    openText({"T", S, "q1", D, "a1", S, "q2", D, "a2"});
    // An index out of step: the list shows more entries than the text has blocks.
    FAQForm->FaqList->append("stale");
    select(3);
    FAQForm->EditButClick();
    QVERIFY(QAForm->isVisible());
    // Editing an entry that has no block opens an empty editor whose EditItem still names the
    // entry, and Ok then appends.
    QCOMPARE(QAForm->EditItem, 3);
    QCOMPARE(QAForm->Question->textCopy().text(), "");
    setMemo(QAForm->Question, {"q"});
    QAForm->EditDoneClick();
    QCOMPARE(allLines(*FAQForm->FAQtext),
             (Strings{"T", S, "q1", D, "a1", S, "q2", D, "a2", S, "q", D}));
}

void TestBlockEditing::removeDeletesLineByLine()
{
    // Block 1 spans the five lines S, q1, D, a1 and a1b.
    openText({"T", S, "q1", D, "a1", "a1b", S, "q2", D, "a2"});
    select(1);
    QSignalSpy changes(FAQForm->FAQtext, &Memo::changed);
    QTest::mouseClick(FAQForm->Remove, Qt::LeftButton);
    // Each deleted line of the block raises its own change signal.
    QCOMPARE(changes.count(), 5);
    QCOMPARE(allLines(*FAQForm->FAQtext), (Strings{"T", S, "q2", D, "a2"}));
    QCOMPARE(FAQForm->FaqList->items(), (Strings{"T", "q2"}));
    QCOMPARE(FAQForm->FaqList->selectedIndex(), -1);
    QVERIFY(FAQForm->FAQtext->isModified());

    // The last block: the deletion stops at the end of the text.
    select(1);
    FAQForm->RemoveClick();
    QCOMPARE(allLines(*FAQForm->FAQtext), Strings{"T"});
}

void TestBlockEditing::blockButtonsNeedASelection()
{
    openText({"T", S, "q1", D, "a1"});
    QSignalSpy changes(FAQForm->FAQtext, &Memo::changed);
    // Index -1 means no selection and 0 is the title line; neither Remove nor Edit acts on them.
    for (const int entry : {-1, 0}) {
        select(entry);
        FAQForm->RemoveClick();
        FAQForm->EditButClick();
    }
    QCOMPARE(changes.count(), 0);
    QVERIFY(!QAForm->isVisible());
    QVERIFY(dialogs.questions.isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
}

void TestBlockEditing::closingMainWindowIgnoresEditor()
{
    FAQForm->AddClick();
    QTest::keyClicks(QAForm->Question, u"unsaved edit"_s);
    QVERIFY(FAQForm->close());
    QVERIFY(dialogs.questions.isEmpty());
    // With WA_QuitOnClose off, the open editor does not keep the application from quitting once
    // the main window has closed.
    QVERIFY(!QAForm->testAttribute(Qt::WA_QuitOnClose));
}

// 503 by 335 as designed, of which the frame takes 8 by 46 with the caption and the menu bar.
// The frame is the platform's own, so what is compared is where it starts and what it holds.
void TestBlockEditing::editorOpensAtDesignedSize()
{
    // A real click on Add, and the wait lets the window manager place the frame before its
    // geometry is read.
    FAQForm->Add->click();
    QVERIFY(QTest::qWaitForWindowExposed(QAForm));
    const int menuBar = QAForm->MainMenu1->height();
    // The width of 495 is 503 less the 8 the frame takes, and 289 is 335 less the 46 for caption
    // and menu bar. The menu bar's height is added back because it lies inside the window's own
    // size.
    QCOMPARE(QAForm->frameGeometry().topLeft(), QPoint(193, 130));
    QCOMPARE(QAForm->size(), QSize(495, 289 + menuBar));
    QCOMPARE(QAForm->centralWidget()->geometry(), QRect(0, menuBar, 495, 289));
    // The question memo takes the top 113 pixels and the answer memo the remaining 176 of the 289.
    QCOMPARE(QAForm->Question->geometry(), QRect(0, 0, 495, 113));
    QCOMPARE(QAForm->Answer->geometry(), QRect(0, 113, 495, 176));
}

// QTEST_MAIN creates a QApplication, which these widget tests need; the slots defined below it are
// declared in the class, so they still run.
QTEST_MAIN(TestBlockEditing)
#include "tst_blockediting.moc"

void TestBlockEditing::listAndEditorShowTheDocumentsCharacters_data()
{
    QTest::addColumn<Strings>("lines");
    // The same title and question written as UTF-8 bytes and as Windows-1252 bytes must show the
    // same characters in the list.
    QTest::newRow("UTF-8") << Strings{"Caf\xc3\xa9", S, "Qu\xc3\xa9 tal?", D, "\xf0\x9f\x98\x80 \xe2\x82\xac"};
    QTest::newRow("Windows-1252") << Strings{"Caf\xe9", S, "Qu\xe9 tal?", D, "\x80 \x81 \xff"};
}

void TestBlockEditing::listAndEditorShowTheDocumentsCharacters()
{
    QFETCH(Strings, lines);
    openText(lines);
    const QAbstractItemModel *entries = FAQForm->FaqList->model();
    QCOMPARE(entries->index(0, 0).data().toString(), u"Caf\u00e9"_s);
    QCOMPARE(entries->index(1, 0).data().toString(), u"Qu\u00e9 tal?"_s);

    select(1);
    FAQForm->EditButClick();
    // shown() gives the text as displayed, so the question must appear decoded, not as raw bytes.
    QCOMPARE(QAForm->Question->shown().lineText(0), u"Qu\u00e9 tal?"_s);
    QAForm->EditDoneClick();
    // Ok without changes writes back the bytes the file had, in whichever encoding it used.
    QCOMPARE(allLines(*FAQForm->FAQtext), lines);
    QCOMPARE(FAQForm->FaqList->items(), (Strings{lines[0], lines[2]}));
}

void TestBlockEditing::okWritesTheCharactersSeenInTheTextNowShown_data()
{
    QTest::addColumn<Strings>("editedIn");
    QTest::addColumn<Strings>("okIn");
    QTest::addColumn<Strings>("added");

    // Each row gives the text the edited block is read from, the text opened before Ok, and the
    // text expected after Ok adds the block.
    QTest::newRow("Windows-1252 block into a UTF-8 text")
        << Strings{"T", S, "Qu\xe9?", D, "\x80 \x81"} << Strings{"\xc3\xbc", S, "q", D}
        << Strings{"\xc3\xbc", S, "q", D, S, "Qu\xc3\xa9?", D, "\xe2\x82\xac \xc2\x81"};
    // Characters that have no Windows-1252 byte are written as ?.
    QTest::newRow("UTF-8 block into a Windows-1252 text: what it lacks becomes ?")
        << Strings{"T", S, "Qu\xc3\xa9?", D, "\xe6\x97\xa5 \xe2\x82\xac"} << Strings{"\xfc", S, "q", D}
        << Strings{"\xfc", S, "q", D, S, "Qu\xe9?", D, "? \x80"};
}

// The editor outlives an Open: Ok then adds what the user sees to the text shown by then.
void TestBlockEditing::okWritesTheCharactersSeenInTheTextNowShown()
{
    QFETCH(Strings, editedIn);
    QFETCH(Strings, okIn);
    QFETCH(Strings, added);
    openText(editedIn);
    select(1);
    FAQForm->EditButClick();
    // The second Open replaces the text while the editor still holds the block from the first, so
    // Ok finds the block changed.
    openText(okIn);
    // The edit goes in as a new block, which the user agrees to, and, asked about what the
    // text shown lacks, the user keeps "?" in its place.
    dialogs.choices = {0};
    // Only a text that is not UTF-8 brings the second question, so its answer is scripted only
    // then; the fixture fails on any answer left over.
    const bool lacks = FAQForm->FAQtext->textCopy().encoding() != Encoding::utf8();
    if (lacks)
        dialogs.choices.push_back(1);
    QAForm->EditDoneClick();
    // One question for the changed block, and a second only when the text is not UTF-8.
    QCOMPARE(dialogs.questions.size(), lacks ? 2 : 1);
    // The question named as it was read.
    QVERIFY(dialogs.questions[0].startsWith(u"Nobrex 1.0|'Qu\u00e9?' was changed in the text"_s));
    QCOMPARE(allLines(*FAQForm->FAQtext), added);
}
