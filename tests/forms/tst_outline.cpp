// SPDX-License-Identifier: GPL-3.0-or-later
#include "formsfixture.h"

#include "document/blocks.h"
#include "document/linebuffer.h"
#include "document/questionindex.h"
#include "platform/findbar.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QMimeData>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const std::string D = "---";

// Title, then blocks q1..q3, without a final line break.
const Strings Three{"T", S, "q1", D, "a1", S, "q2", D, "a2", S, "q3", D, "a3"};

} // namespace

enum class Command { Remove, EditOk, AddOk, MoveDown, MoveLastUp };
enum class Move { CtrlUp, CtrlDown, Drop };

// The question list as the way around the text: going to a block, editing it, moving it,
// and taking a command back with one undo.
class TestOutline : public FormsFixture
{
    Q_OBJECT

private Q_SLOTS:
    void selectingShowsTheBlock();
    void selectingNoBlockChangesNothing();
    void doubleClickAndReturnEdit();
    void moves_data();
    void moves();
    void moveToTheEndKeepsEveryLine_data();
    void moveToTheEndKeepsEveryLine();
    void movesThatScale_data();
    void movesThatScale();
    void undoFromAnywhereInTheWindow();
    void oneUndoStepPerCommand_data();
    void oneUndoStepPerCommand();
    void newDocumentEmptiesTheUndoStack_data();
    void newDocumentEmptiesTheUndoStack();
    void editorStartsInQuestion();
    void editShowsTheAnswerFromItsFirstLine();
    void boxesAreNamed();

private:
    static void select(int entry) { FAQForm->FaqList->setSelectedIndex(entry); }
    static QPoint entryCentre(int entry)
    {
        ListBox *list = FAQForm->FaqList;
        return list->visualRect(list->model()->index(entry, 0)).center();
    }
    // A double click is a click and then the double click event.
    static void doubleClick(int entry)
    {
        QTest::mouseClick(FAQForm->FaqList->viewport(), Qt::LeftButton, {}, entryCentre(entry));
        QTest::mouseDClick(FAQForm->FaqList->viewport(), Qt::LeftButton, {}, entryCentre(entry));
    }
    static Strings text() { return allLines(*FAQForm->FAQtext); }
    static int caretLine() { return FAQForm->FAQtext->textCursor().blockNumber(); }
    static int topLine() { return FAQForm->FAQtext->cursorForPosition(QPoint(1, 1)).blockNumber(); }
    static void showMainWindow()
    {
        FAQForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(FAQForm));
    }
};

void TestOutline::selectingShowsTheBlock()
{
    // Long lines early on wrap over many display lines, which the scroll bar counts.
    Strings lines{"T"};
    for (int b = 1; b <= 300; ++b) {
        const std::string n = std::to_string(b);
        lines.insert(lines.end(), {S, "q" + n, D, b % 50 == 1 ? std::string(3000, 'w') : "a" + n});
    }
    openText(lines);
    showMainWindow();
    FAQForm->FaqList->setFocus();
    FAQForm->FAQtext->setModified(true);
    QSignalSpy changes(FAQForm->FAQtext, &Memo::changed);

    select(150);
    QCOMPARE(topLine(), 1 + 149 * 4);
    QCOMPARE(caretLine(), 2 + 149 * 4);
    QCOMPARE(FAQForm->FAQtext->textCursor().positionInBlock(), 0);

    // Arrow keys and a click select as well; the view follows each.
    QTest::keyClick(FAQForm->FaqList, Qt::Key_Down);
    QCOMPARE(topLine(), 1 + 150 * 4);
    QTest::mouseClick(FAQForm->FaqList->viewport(), Qt::LeftButton, {}, entryCentre(152));
    QCOMPARE(FAQForm->FaqList->selectedIndex(), 152);
    QCOMPARE(topLine(), 1 + 151 * 4);
    // Clicking the selected entry again goes back to its block after a scroll elsewhere.
    FAQForm->FAQtext->verticalScrollBar()->setValue(0);
    QTest::mouseClick(FAQForm->FaqList->viewport(), Qt::LeftButton, {}, entryCentre(152));
    QCOMPARE(topLine(), 1 + 151 * 4);
    QTest::keyClick(FAQForm->FaqList, Qt::Key_Home);
    QCOMPARE(topLine(), 0);
    QCOMPARE(caretLine(), 0);

    // The last block cannot reach the top: the view ends at the end of the text.
    QTest::keyClick(FAQForm->FaqList, Qt::Key_End);
    QScrollBar *bar = FAQForm->FAQtext->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(topLine() <= 1 + 299 * 4);
    QCOMPARE(caretLine(), 2 + 299 * 4);

    QCOMPARE(changes.count(), 0);
    QVERIFY(FAQForm->FAQtext->isModified());
    QCOMPARE(FAQForm->FaqList->selectedIndex(), 300);
    QCOMPARE(QApplication::focusWidget(), FAQForm->FaqList);
}

void TestOutline::selectingNoBlockChangesNothing()
{
    openText({"T", S, "q1", D, "a1", S});
    QTextCursor cursor = FAQForm->FAQtext->textCursor();
    cursor.setPosition(3);
    FAQForm->FAQtext->setTextCursor(cursor);
    // An entry out of step with the text: nothing to go to.
    FAQForm->FaqList->append("stale");
    select(3);
    QCOMPARE(FAQForm->FAQtext->textCursor().position(), 3);

    // A separator that ends the text: the caret goes to the end, after it.
    select(2);
    QCOMPARE(caretLine(), 5);
    QVERIFY(FAQForm->FAQtext->textCursor().atEnd());
    QVERIFY(!FAQForm->FAQtext->isModified());
}

void TestOutline::doubleClickAndReturnEdit()
{
    openText(Three);
    showMainWindow();
    doubleClick(2);
    QVERIFY(QAForm->isVisible());
    QCOMPARE(QAForm->EditItem, 2);
    QCOMPARE(allLines(*QAForm->Question), Strings{"q2"});
    QAForm->CancelButClick();

    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        select(3);
        QTest::keyClick(FAQForm->FaqList, key);
        QVERIFY(QAForm->isVisible());
        QCOMPARE(QAForm->EditItem, 3);
        QCOMPARE(allLines(*QAForm->Answer), Strings{"a3"});
        QAForm->CancelButClick();
    }

    // The same rules as the Edit button: nothing for the title or without a selection.
    for (const int entry : {0, -1}) {
        select(entry);
        QTest::keyClick(FAQForm->FaqList, Qt::Key_Return);
        QVERIFY(!QAForm->isVisible());
    }
    doubleClick(0);
    QVERIFY(!QAForm->isVisible());
}

void TestOutline::moveToTheEndKeepsEveryLine_data()
{
    QTest::addColumn<Move>("how");
    QTest::newRow("Ctrl+Down") << Move::CtrlDown;
    QTest::newRow("a drop at the end") << Move::Drop;
}

// A file without a final line break whose last answer has a blank line and a second
// paragraph, its first block moved to the last place and saved: every line is in the file,
// and one undo gives the original back.
void TestOutline::moveToTheEndKeepsEveryLine()
{
    QFETCH(Move, how);
    const Strings lines{"Title", S, "Q1", D, "A1", "", "A1 second paragraph", S, "Q2", D, "A2"};
    openText(lines);
    select(1);
    ListBox *list = FAQForm->FaqList;
    if (how == Move::CtrlDown) {
        QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    } else {
        QAbstractItemModel *model = list->model();
        const std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(1, 0)}));
        model->dropMimeData(dragged.get(), Qt::MoveAction, 3, 0, {});
    }
    FAQForm->Save->trigger();

    QCOMPARE(readFile(path(u"faq.txt"_s)),
             QByteArray::fromStdString(joined({"Title", S, "Q2", D, "A2", S, "Q1", D, "A1", "",
                                               "A1 second paragraph"})));
    QCOMPARE(list->selectedIndex(), 2);
    FAQForm->FAQtext->undo();
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), joined(lines));
    QVERIFY(dialogs.errors.isEmpty());
}

void TestOutline::moves_data()
{
    QTest::addColumn<Move>("how");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("dropBefore"); // the row a drop goes in front of
    QTest::addColumn<Strings>("expected");
    QTest::addColumn<int>("selected");

    const Strings b1{S, "q1", D, "a1"}, b2{S, "q2", D, "a2"}, b3{S, "q3", D, "a3"};
    const auto text = [](std::initializer_list<Strings> blocks) {
        Strings lines{"T"};
        for (const Strings &block : blocks)
            lines.insert(lines.end(), block.begin(), block.end());
        return lines;
    };
    QTest::newRow("Ctrl+Down") << Move::CtrlDown << 1 << 0 << text({b2, b1, b3}) << 2;
    QTest::newRow("Ctrl+Up of the last") << Move::CtrlUp << 3 << 0 << text({b1, b3, b2}) << 2;
    QTest::newRow("Ctrl+Up of the first") << Move::CtrlUp << 1 << 0 << Three << 1;
    QTest::newRow("Ctrl+Down of the last") << Move::CtrlDown << 3 << 0 << Three << 3;
    QTest::newRow("Ctrl+Down of the title") << Move::CtrlDown << 0 << 0 << Three << 0;
    QTest::newRow("drop the first at the end") << Move::Drop << 1 << 4 << text({b2, b3, b1}) << 3;
    QTest::newRow("drop the last first") << Move::Drop << 3 << 1 << text({b3, b1, b2}) << 1;
    QTest::newRow("drop in front of the title") << Move::Drop << 2 << 0 << Three << 2;
    QTest::newRow("drop where it is") << Move::Drop << 2 << 3 << Three << 2;
    QTest::newRow("drag the title") << Move::Drop << 0 << 3 << Three << 0;
}

void TestOutline::moves()
{
    QFETCH(Move, how);
    QFETCH(int, entry);
    QFETCH(int, dropBefore);
    QFETCH(Strings, expected);
    QFETCH(int, selected);

    openText(Three);
    select(entry);
    QSignalSpy changes(FAQForm->FAQtext, &Memo::changed);
    ListBox *list = FAQForm->FaqList;
    switch (how) {
    case Move::CtrlUp:
    case Move::CtrlDown:
        QTest::keyClick(list, how == Move::CtrlUp ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
        break;
    case Move::Drop: {
        QAbstractItemModel *model = list->model();
        const std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(entry, 0)}));
        const bool allowed = dragged && model->canDropMimeData(dragged.get(), Qt::MoveAction,
                                                               dropBefore, 0, {});
        // The view shows no drop indicator where the model takes no drop.
        QCOMPARE(allowed, entry >= 1 && dropBefore >= 1);
        if (dragged)
            model->dropMimeData(dragged.get(), Qt::MoveAction, dropBefore, 0, {});
        break;
    }
    }

    QCOMPARE(text(), expected);
    QCOMPARE(list->items(), questionEntries(*FAQForm->FAQtext));
    QCOMPARE(list->selectedIndex(), selected);
    const bool moved = expected != Three;
    QCOMPARE(FAQForm->FAQtext->isModified(), moved);
    if (moved) {
        // One change event for each line operation of the move, and the block in view.
        LineBuffer same(joined(Three));
        MoveBlock(same, entry, selected);
        QCOMPARE(changes.count(), same.changes());
        QCOMPARE(caretLine(), *FAQForm->FAQtext->findSeparator(selected) + 1);
    } else {
        QCOMPARE(changes.count(), 0);
    }
    QVERIFY(dialogs.errors.isEmpty());
}

enum class Far { First, Last, PageUp, PageDown };

void TestOutline::movesThatScale_data()
{
    QTest::addColumn<Far>("how");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("expected"); // where the block goes; -1: one page from entry

    QTest::newRow("Ctrl+Shift+Up") << Far::First << 25 << 1;
    QTest::newRow("Ctrl+Shift+Down") << Far::Last << 3 << 30;
    QTest::newRow("Ctrl+Shift+Up of the first") << Far::First << 1 << 1;
    QTest::newRow("Ctrl+PageDown") << Far::PageDown << 2 << -1;
    QTest::newRow("Ctrl+PageUp") << Far::PageUp << 29 << -1;
    QTest::newRow("Ctrl+PageUp near the top") << Far::PageUp << 2 << 1;
    QTest::newRow("Ctrl+PageDown near the end") << Far::PageDown << 29 << 30;
}

// Each is one move, reversed by one undo or by the opposite keys, back to the same bytes.
void TestOutline::movesThatScale()
{
    QFETCH(Far, how);
    QFETCH(int, entry);
    QFETCH(int, expected);

    Strings lines{"T"};
    for (int b = 1; b <= 30; ++b)
        lines.insert(lines.end(), {S, "q" + std::to_string(b), D, "a"});
    openText(lines);
    showMainWindow();
    ListBox *list = FAQForm->FaqList;
    const int page = list->viewport()->height() / list->sizeHintForRow(0) - 1;
    QVERIFY(page >= 3);
    if (expected < 0)
        expected = how == Far::PageUp ? entry - page : entry + page;
    const std::string original = FAQForm->FAQtext->textCopy().text();
    const std::string heading = list->items()[std::size_t(entry)];
    const auto press = [list](Far far) {
        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
            {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_PageUp, Qt::ControlModifier},
            {Qt::Key_PageDown, Qt::ControlModifier},
        };
        QTest::keyClick(list, keys[int(far)].first, keys[int(far)].second);
    };

    select(entry);
    QSignalSpy changes(FAQForm->FAQtext, &Memo::changed);
    press(how);
    QCOMPARE(list->items()[std::size_t(expected)], heading);
    QCOMPARE(list->selectedIndex(), expected);
    LineBuffer same(original);
    MoveBlock(same, entry, expected);
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), same.text());
    QCOMPARE(changes.count(), same.changes());
    if (expected == entry)
        return;

    QTest::keyClick(list, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), original);
    QTest::keyClick(list, Qt::Key_Y, Qt::ControlModifier);
    select(expected);
    const Far back[] = {Far::Last, Far::First, Far::PageDown, Far::PageUp};
    if (std::abs(expected - entry) != page) {
        // Back by one-place moves: the ends, and a page cut short by them, are no way back.
        for (int at = expected; at != entry; at += entry > expected ? 1 : -1)
            QTest::keyClick(list, entry > expected ? Qt::Key_Down : Qt::Key_Up, Qt::ControlModifier);
    } else {
        press(back[int(how)]);
    }
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), original);
}

void TestOutline::undoFromAnywhereInTheWindow()
{
    openText(Three);
    showMainWindow();
    FAQForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FAQForm));
    const std::string original = FAQForm->FAQtext->textCopy().text();
    select(2);
    FAQForm->Remove->click();
    const std::string removed = FAQForm->FAQtext->textCopy().text();
    QVERIFY(removed != original);

    // The list, a button, and the find field while it has nothing to undo of its own.
    FAQForm->FindBar1->open(FindMode::Find);
    QWidget *const places[] = {FAQForm->FaqList, FAQForm->Remove, FAQForm->FindBar1->findField};
    for (QWidget *place : places) {
        place->setFocus();
        QTest::keyClick(place, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FAQForm->FAQtext->textCopy().text(), original);
        QTest::keyClick(place, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(FAQForm->FAQtext->textCopy().text(), removed);
        QTest::keyClick(place, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(FAQForm->FAQtext->textCopy().text(), removed);
        QTest::keyClick(place, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(place, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(FAQForm->FAQtext->textCopy().text(), removed);
    }
    // Typed into the find field, Ctrl+Z takes back the typing there, not the text's step.
    QTest::keyClicks(FAQForm->FindBar1->findField, u"q"_s);
    QTest::keyClick(FAQForm->FindBar1->findField, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(FAQForm->FindBar1->findField->text(), QString());
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), removed);
}

void TestOutline::oneUndoStepPerCommand_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("lineOperations");

    QTest::newRow("Remove") << Command::Remove << 4;
    QTest::newRow("Edit, Ok") << Command::EditOk << 8;
    QTest::newRow("Add, Ok") << Command::AddOk << 3;
    QTest::newRow("move down") << Command::MoveDown << 8;
    QTest::newRow("move the last block up") << Command::MoveLastUp << 10;
}

// Each command is one step of the undo stack, made of line operations that each raise their
// change event; the undo and the redo raise one each, as a typed edit does.
void TestOutline::oneUndoStepPerCommand()
{
    QFETCH(Command, command);
    QFETCH(int, lineOperations);

    openText(Three);
    Memo *memo = FAQForm->FAQtext;
    // A typed edit first, which must stay a step of its own.
    memo->moveCursor(QTextCursor::End);
    type(u"!"_s);
    const std::string typed = memo->textCopy().text();
    QSignalSpy changes(memo, &Memo::changed);

    switch (command) {
    case Command::Remove:
        select(3);
        FAQForm->Remove->click();
        break;
    case Command::EditOk:
        select(2);
        FAQForm->EditBut->click();
        QTest::keyClicks(QAForm->Question, u"?"_s);
        QAForm->EditDone->trigger();
        break;
    case Command::AddOk:
        FAQForm->Add->click();
        QTest::keyClicks(QAForm->Question, u"q4"_s);
        QAForm->EditDone->trigger();
        break;
    case Command::MoveDown:
        select(1);
        QTest::keyClick(FAQForm->FaqList, Qt::Key_Down, Qt::ControlModifier);
        break;
    case Command::MoveLastUp:
        select(3);
        QTest::keyClick(FAQForm->FaqList, Qt::Key_Up, Qt::ControlModifier);
        break;
    }
    QCOMPARE(changes.count(), lineOperations);
    const std::string done = memo->textCopy().text();
    QVERIFY(done != typed);

    const auto press = [&](const QKeySequence &keys, const std::string &expected) {
        changes.clear();
        QTest::keySequence(memo, keys);
        QCOMPARE(memo->textCopy().text(), expected);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(FAQForm->FaqList->items(), questionEntries(*memo));
    };
    press(QKeySequence(u"Ctrl+Z"_s), typed);
    press(QKeySequence(u"Ctrl+Shift+Z"_s), done);
    press(QKeySequence(u"Ctrl+Z"_s), typed);
    press(QKeySequence(u"Ctrl+Y"_s), done);
    press(QKeySequence(u"Ctrl+Z"_s), typed);
    // The next undo takes back the typing alone.
    press(QKeySequence(u"Ctrl+Z"_s), joined(Three));
    QVERIFY(memo->isModified());
    QVERIFY(dialogs.errors.isEmpty());
}

enum class Replace { Open, OpenSameText, New };

void TestOutline::newDocumentEmptiesTheUndoStack_data()
{
    QTest::addColumn<Replace>("replace");
    QTest::newRow("Open") << Replace::Open;
    QTest::newRow("Open of an equal text") << Replace::OpenSameText;
    QTest::newRow("New") << Replace::New;
}

void TestOutline::newDocumentEmptiesTheUndoStack()
{
    QFETCH(Replace, replace);
    openText(Three);
    select(1);
    FAQForm->RemoveClick();
    QVERIFY(FAQForm->FAQtext->document()->isUndoAvailable());

    switch (replace) {
    case Replace::Open:
        openText({"Other"}, u"other.txt"_s);
        break;
    case Replace::OpenSameText:
        writeFile(path(u"same.txt"_s), QByteArray::fromStdString(FAQForm->FAQtext->textCopy().text()));
        dialogs.answers.push_back(Reply::No);
        dialogs.files.push_back(path(u"same.txt"_s));
        FAQForm->Open->trigger();
        break;
    case Replace::New:
        dialogs.answers.push_back(Reply::No);
        FAQForm->New->trigger();
        break;
    }
    const std::string shown = FAQForm->FAQtext->textCopy().text();
    QVERIFY(!FAQForm->FAQtext->document()->isUndoAvailable());
    QTest::keySequence(FAQForm->FAQtext, QKeySequence(u"Ctrl+Z"_s));
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), shown);
}

void TestOutline::editorStartsInQuestion()
{
    openText(Three);
    FAQForm->Add->click();
    QCOMPARE(QAForm->focusWidget(), QAForm->Question);
    QAForm->Answer->setFocus();
    QTest::keyClicks(QAForm->Answer, u"a"_s);
    QAForm->EditDone->trigger();

    // The answer had the keyboard when the editor closed; Add and Edit start in the question,
    // Edit after the text it appended.
    QAForm->Answer->setFocus();
    FAQForm->Add->click();
    QCOMPARE(QAForm->focusWidget(), QAForm->Question);
    QTest::keyClicks(QAForm->Question, u"x"_s);
    QAForm->Answer->setFocus();
    select(2);
    FAQForm->EditBut->click();
    QCOMPARE(QAForm->focusWidget(), QAForm->Question);
    QCOMPARE(QAForm->Question->toPlainText(), u"x\nq2"_s);
    QVERIFY(QAForm->Question->textCursor().atEnd());
    QAForm->CancelButClick();

    // Lines appended to an empty box leave a final line break, which is no line: the caret
    // stays on the question's last line.
    QAForm->Answer->setFocus();
    FAQForm->EditBut->click();
    QCOMPARE(QAForm->focusWidget(), QAForm->Question);
    QCOMPARE(QAForm->Question->textCursor().blockNumber(), 0);
    QVERIFY(QAForm->Question->textCursor().atBlockEnd());
    QAForm->CancelButClick();
}

void TestOutline::editShowsTheAnswerFromItsFirstLine()
{
    Strings lines{"T", S, "q1", D};
    for (int i = 1; i <= 200; ++i)
        lines.push_back("answer line " + std::to_string(i));
    openText(lines);
    // Once into an empty editor, once appended to what it holds.
    for (const int firstLine : {0, 200}) {
        select(1);
        FAQForm->EditBut->click();
        QVERIFY(QTest::qWaitForWindowExposed(QAForm));
        QCoreApplication::processEvents();
        Memo *answer = QAForm->Answer;
        QCOMPARE(answer->cursorForPosition(QPoint(1, 1)).blockNumber(), firstLine);
        QCOMPARE(answer->shown().lineText(firstLine), u"answer line 1"_s);
        QCOMPARE(QAForm->focusWidget(), QAForm->Question);
    }
    QAForm->CancelButClick();
}

void TestOutline::boxesAreNamed()
{
    const std::pair<QWidget *, QString> named[] = {
        {FAQForm->FaqList, u"Questions"_s},
        {FAQForm->FAQtext, u"FAQ text"_s},
        {QAForm->Question, u"Question"_s},
        {QAForm->Answer, u"Answer"_s},
    };
    for (const auto &[widget, name] : named) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }
    // The placeholders are shown in empty boxes only, and never part of the text.
    QCOMPARE(QAForm->Question->placeholderText(), u"Question"_s);
    QCOMPARE(QAForm->Answer->placeholderText(), u"Answer"_s);
    FAQForm->Add->click();
    QAForm->EditDone->trigger();
    QCOMPARE(text(), (Strings{"", S, D}));
}

QTEST_MAIN(TestOutline)
#include "tst_outline.moc"
