// SPDX-License-Identifier: GPL-3.0-or-later
#include "formsfixture.h"

#include "platform/findbar.h"
#include "platform/problembar.h"
#include "platform/translations.h"
#include "storage/journalfile.h"

#include <QAccessible>
#include <QCheckBox>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextBlock>

using namespace Qt::StringLiterals;

// Each private slot is one Qt Test function over FAQForm, QAForm and the dialogs recorder. The
// private helpers below are shared by several of the tests.
class TestFind : public FormsFixture
{
    Q_OBJECT

private Q_SLOTS:
    // The counts' English plural forms come with the translations, as in the program.
    void initTestCase() { installTranslations(); }
    void marksChangeNothing();
    void nearMissMendedLosesItsMark();
    void editorFlagsSeparator();
    void problemsYouCanFind();
    void problemsIgnoredStayIgnored();
    void repeatedQuestionsNoted();
    void ignoredBesideTheDocument();
    void misspeltWordsWalkedAndCounted();
    void findStepsAndWraps();
    void noMatchChangesNothing();
    void findsTheCharactersShown_data();
    void findsTheCharactersShown();
    void escapeGivesTheRoomBack();
    void matchScrolledTowardsTheMiddle();
    void listSelectsMatchBlock();
    void replaceOneAtATime();
    void replaceAllIsOneUndoStep();
    void altLettersAreTheWindowsOwn();
    void fitsASmallScreenAtTwiceTheScale();

private:
    // Opens a file holding lines, so that the text starts unmodified with no undo step.
    void openLines(const Strings &lines);
    // Shows and activates the main window; the keys, focus and painting in the tests that call it
    // need an active window.
    void showWindow();
    static FindBar *bar() { return FAQForm->FindBar1; }
    static int selectionStart() { return FAQForm->FAQtext->textCursor().selectionStart(); }
    // Returns the position of the first character of a line, counting lines from 0 as the
    // document's blocks.
    static int positionOfLine(int line)
    {
        return FAQForm->FAQtext->document()->findBlockByNumber(line).position();
    }
};

namespace {

// The marks on a text area's lines: for each marked line, what marks it.
QMap<int, QString> marksOf(Memo &memo)
{
    // The marks follow an edit from the event loop, once the edit is over.
    QCoreApplication::processEvents();
    // Marks are appended to each line in a fixed order, near then dim then match, so a line with
    // two kinds reads, for example, "nearmatch".
    QMap<int, QString> marks;
    const std::vector<LineMark> &shown = memo.marks().shownMarks();
    // shownMarks covers a run of lines starting at firstMarkedLine(), so entry i belongs to that
    // line plus i.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (memo.marks().isProblem(shown[i]))
            marks[memo.marks().firstMarkedLine() + int(i)] += u"near"_s;
    }
    for (const QTextEdit::ExtraSelection &mark : memo.marks().selections()) {
        const int line = mark.cursor.block().blockNumber();
        if (mark.format.hasProperty(QTextFormat::ForegroundBrush))
            marks[line] += u"dim"_s;
    }
    // Tints are asked for within the viewport's rectangle, and each tinted block is recorded as
    // "match".
    for (const TextMarks::Tint &tint : memo.marks().tints(memo.viewport()->rect()))
        marks[tint.block] += u"match"_s;
    return marks;
}

QString noteOfLine(Memo &memo, int line)
{
    // Looks up the note at a point two pixels right of the centre of the caret rectangle at the
    // line's start.
    QTextCursor cursor(memo.document()->findBlockByNumber(line));
    return memo.marks().noteAt(memo.cursorRect(cursor).center() + QPoint(2, 0));
}

} // namespace

void TestFind::openLines(const Strings &lines)
{
    // The trailing "\r\n" ends the last line, which is why tests compare the text with
    // joined(lines) + "\r\n".
    writeFile(path(u"faq.txt"_s), QByteArray::fromStdString(joined(lines) + "\r\n"));
    // The name is appended rather than assigned, so names queued earlier by a test stay in front.
    dialogs.files.push_back(path(u"faq.txt"_s));
    // OpenClick asks first when the current document is modified, which is why tests that reopen
    // queue Reply::No before calling this.
    FAQForm->OpenClick();
}

void TestFind::showWindow()
{
    FAQForm->show();
    FAQForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FAQForm));
}

void TestFind::marksChangeNothing()
{
    const Strings lines{"Title", S, "Why?", "---", "Because.", S + " ", "----", "--- ", "q", "---"};
    openLines(lines);
    showWindow();
    Memo &text = *FAQForm->FAQtext;
    QSignalSpy changes(&text, &Memo::changed);
    // grab renders the window, so it has been laid out and painted once before the marks are read.
    FAQForm->grab();

    const QMap<int, QString> expected{{3, u"dim"_s}, {5, u"near"_s}, {6, u"near"_s}, {7, u"near"_s}, {9, u"dim"_s}};
    QCOMPARE(marksOf(text), expected);
    QCOMPARE(noteOfLine(text, 5),
             u"80 hyphens with a blank after them: not a block separator (nothing may stand before or after the hyphens)"_s);
    QCOMPARE(noteOfLine(text, 7), u"'--- ' ends with a blank: not an answer divider"_s);
    QCOMPARE(noteOfLine(text, 2), QString());
    // Drawing the marks edits nothing: the bytes are as loaded, there is no changed signal, the
    // text is unmodified and there is no undo step.
    QCOMPARE(text.textCopy().text(), joined(lines) + "\r\n");
    QCOMPARE(changes.count(), 0);
    QVERIFY(!text.isModified());
    QVERIFY(!text.document()->isUndoAvailable());
}

void TestFind::nearMissMendedLosesItsMark()
{
    showWindow();
    Memo &text = *FAQForm->FAQtext;
    // The problem bar comes and goes with a key; the window's least size stays, so that
    // neither asks the window system for new size limits.
    const auto leastSize = [] {
        // Posted layout requests are handled first, so that minimumSizeHint reflects the problem
        // bar as it now is.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return FAQForm->minimumSizeHint();
    };
    const QSize least = leastSize();
    type(u"T"_s);
    QTest::keyClick(&text, Qt::Key_Return);
    // 81 hyphens is one too many for a separator. The line is a near miss, and the list keeps only
    // the title entry.
    type(QString(81, u'-'));
    QVERIFY(FAQForm->ProblemBar1->isVisible());
    QCOMPARE(leastSize(), least);
    QCOMPARE(marksOf(text).value(1), u"near"_s);
    QCOMPARE(noteOfLine(text, 1), u"81 hyphens: not a block separator (exactly 80 start a block)"_s);
    QCOMPARE(FAQForm->FaqList->items(), Strings{"T"});

    // Backspace leaves exactly 80 hyphens, a real separator. The mark and the note go, and an
    // empty block entry appears.
    QTest::keyClick(&text, Qt::Key_Backspace);
    QCOMPARE(marksOf(text).value(1), QString());
    QCOMPARE(noteOfLine(text, 1), QString());
    QCOMPARE(FAQForm->FaqList->items(), (Strings{"T", ""}));
}

void TestFind::editorFlagsSeparator()
{
    FAQForm->AddClick();
    Memo &question = *QAForm->Question;
    for (const QString &line : {u"Why?"_s, QString(80, u'-'), u"---"_s}) {
        QTest::keyClicks(&question, line);
        QTest::keyClick(&question, Qt::Key_Return);
    }
    // In an editor area a full separator is flagged with a note about a new block, while "---" is
    // not.
    QCOMPARE(marksOf(question), (QMap<int, QString>{{1, u"near"_s}}));
    QVERIFY(noteOfLine(question, 1).contains(u"new block"_s));
    QCOMPARE(noteOfLine(question, 2), QString());
    // Dismisses the editor.
    QAForm->CancelButClick();
}

void TestFind::problemsYouCanFind()
{
    // A separator one hyphen short merges block 2 into block 1; a divider with a blank.
    const Strings lines{"T", S, "q1", "---", "a1", std::string(79, '-'), "q2", "--- ", "a2",
                        S, "q3", "---", "a3", std::string(81, '-')};
    openLines(lines);
    showWindow();
    ProblemBar *problems = FAQForm->ProblemBar1;
    QVERIFY(problems->isVisible());
    QCOMPARE(problems->countLabel->text(), u"3 structure problems"_s);
    const Strings entries{"T", "q1", "q3"};
    QCOMPARE(FAQForm->FaqList->items(), entries);
    const auto flag = [](int entry) {
        return FAQForm->FaqList->model()->index(entry, 0).data(Qt::ToolTipRole).toString();
    };
    QCOMPARE(flag(0), QString());
    QCOMPARE(flag(1), u"Has a structure problem: line 6, 79 hyphens: not a block separator (exactly 80 start a block)"_s);
    QVERIFY(flag(2).startsWith(u"Has a structure problem: line 14, 81 hyphens"_s));
    // A flagged entry also carries an icon.
    QVERIFY(!FAQForm->FaqList->model()->index(1, 0).data(Qt::DecorationRole).isNull());

    // F8 walks them in order and round; Shift+F8 back.
    Memo &text = *FAQForm->FAQtext;
    // Each selects its line, and its block's entry in the list as Find does.
    const auto press = [&](Qt::KeyboardModifiers modifiers, int line, int entry) {
        // F8 is pressed in the list, yet it moves the selection in the text area.
        QTest::keyClick(FAQForm->FaqList, Qt::Key_F8, modifiers);
        QCOMPARE(text.textCursor().selectionStart(), positionOfLine(line));
        QCOMPARE(text.textCursor().selectedText(), QString::fromStdString(lines[std::size_t(line)]));
        QVERIFY(problems->noteLabel->text().startsWith(u"Line %1: "_s.arg(line + 1)));
        QCOMPARE(text.accessibleDescription(), problems->noteLabel->text());
        QCOMPARE(FAQForm->FaqList->selectedIndex(), entry);
    };
    FAQForm->FaqList->setFocus();
    press(Qt::NoModifier, 5, 1);
    QCOMPARE(problems->noteLabel->text(), u"Line 6: 79 hyphens: not a block separator (exactly 80 start a block)"_s);
    QCOMPARE(QAccessible::queryAccessibleInterface(problems->noteLabel)->text(QAccessible::Name),
             problems->noteLabel->text());
    press(Qt::NoModifier, 7, 1);
    press(Qt::NoModifier, 13, 2);
    press(Qt::NoModifier, 5, 1);
    press(Qt::ShiftModifier, 13, 2);
    press(Qt::ShiftModifier, 7, 1);

    // Mended by typing, one after the other; the last one gives the room back.
    text.moveCursor(QTextCursor::EndOfBlock);
    QTest::keyClick(&text, Qt::Key_Backspace);
    QCOMPARE(problems->countLabel->text(), u"2 structure problems"_s);
    QCOMPARE(problems->noteLabel->text(), QString());
    QTest::keyClick(FAQForm->FaqList, Qt::Key_F8, Qt::NoModifier);
    QTest::keyClick(&text, Qt::Key_End);
    QTest::keyClick(&text, Qt::Key_Backspace);
    QCOMPARE(problems->countLabel->text(), u"1 structure problem"_s);
    QCOMPARE(FAQForm->FaqList->items(), (Strings{"T", "q1", "q3", ""}));
    QTest::keyClick(&text, Qt::Key_F8);
    QTest::keyClick(&text, Qt::Key_End);
    QTest::keyClick(&text, Qt::Key_Minus);
    QVERIFY(!problems->isVisible());
    QCOMPARE(text.accessibleDescription(), QString());
    QCOMPARE(FAQForm->FaqList->items(), (Strings{"T", "q1", "q2", "q3", ""}));
    for (int entry = 0; entry < 5; ++entry)
        QCOMPARE(flag(entry), QString());

    // Closed, it stays closed until the next problem appears.
    QTest::keyClick(&text, Qt::Key_Z, Qt::ControlModifier);
    // Undo brought a problem back, so the bar reappears; the close button then hides it.
    QVERIFY(problems->isVisible());
    problems->closeButton->click();
    QVERIFY(!problems->isVisible());
    QTest::keyClick(&text, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!problems->isVisible());
    // F8 shows the closed bar again.
    QTest::keyClick(&text, Qt::Key_F8);
    QVERIFY(problems->isVisible());
}

// A block whose divider went and a rule of hyphens are flagged; Ignore on one stops flagging
// its text, in this document only, also when it opens again.
void TestFind::problemsIgnoredStayIgnored()
{
    // XDG_STATE_HOME points at a temporary folder for this test only, so the ignore list is
    // written there. The scope guard restores the old value on every exit from the test.
    QTemporaryDir state;
    const QByteArray stateBefore = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateBefore); });
    const std::string rule(40, '-');
    const Strings lines{"T", S, "Why?", "It is.", "Really.", S, "How?", "---", rule, "   " + rule};
    openLines(lines);
    showWindow();
    ProblemBar *problems = FAQForm->ProblemBar1;
    Memo &text = *FAQForm->FAQtext;
    QCOMPARE(problems->countLabel->text(), u"2 structure problems"_s);
    const auto flag = [](int entry) {
        return FAQForm->FaqList->model()->index(entry, 0).data(Qt::ToolTipRole).toString();
    };
    QCOMPARE(flag(1), u"Has a structure problem: line 3, a block with no '---' line: all 3 of its lines read as its question"_s);
    QCOMPARE(noteOfLine(text, 2), u"a block with no '---' line: all 3 of its lines read as its question"_s);
    QCOMPARE(marksOf(text).value(9), QString());

    QTest::keyClick(FAQForm->FaqList, Qt::Key_F8);
    QCOMPARE(text.textCursor().selectedText(), u"Why?"_s);
    QCOMPARE(FAQForm->FaqList->selectedIndex(), 1);
    QVERIFY(problems->ignoreButton->isVisible());
    QTest::keyClick(&text, Qt::Key_F8);
    QCOMPARE(text.textCursor().blockNumber(), 8);
    // Ignore clears the current problem, its note and the Ignore button, and unflags the How?
    // entry. The text stays unmodified.
    problems->ignoreButton->click();
    QCOMPARE(problems->countLabel->text(), u"1 structure problem"_s);
    QCOMPARE(problems->noteLabel->text(), QString());
    QCOMPARE(text.accessibleDescription(), QString());
    QVERIFY(!problems->ignoreButton->isVisible());
    QCOMPARE(flag(2), QString());
    QCOMPARE(marksOf(text).value(8), QString());
    QVERIFY(!text.isModified());
    // Kept in the state folder, for the user's eyes only, as the journals are.
    const QDir kept(QString::fromStdString(stateFolder()) + u"/ignored"_s);
    // Exactly one list file is expected in the ignored folder.
    const QFileInfoList lists = kept.entryInfoList(QDir::Files);
    QCOMPARE(lists.size(), 1);
    // Neither the folder nor its list may give group or others read or write access, and the
    // folder must also deny them execute.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    QCOMPARE(QFileInfo(kept.path()).permissions() & (others | QFile::ExeGroup | QFile::ExeOther), QFile::Permissions());
    for (const QFileInfo &list : lists)
        QCOMPARE(list.permissions() & others, QFile::Permissions());

    // Typed again elsewhere, the same text is no problem either; the block still is.
    text.moveCursor(QTextCursor::End);
    // The same rule typed on a new last line is not counted either, since ignoring goes by the
    // text.
    QTest::keyClick(&text, Qt::Key_Return);
    QTest::keyClicks(&text, QString::fromStdString(rule));
    QCOMPARE(problems->countLabel->text(), u"1 structure problem"_s);

    // Kept for the document: opened again, the rule stays ignored; another document flags it.
    dialogs.answers.push_back(Reply::No);
    // The typing made the document modified, so the reopen is answered No.
    openLines(lines);
    QCOMPARE(text.nearMisses().lines(), std::vector<int>{2});
    writeFile(path(u"other.txt"_s), QByteArray::fromStdString(joined(lines)));
    dialogs.files.push_back(path(u"other.txt"_s));
    FAQForm->OpenClick();
    QCOMPARE(text.nearMisses().lines(), (std::vector<int>{2, 8}));
}

// A question worded as an earlier one is noted on its line: F8 walks to it among the structure
// problems, the list flags its entry, an edit that makes another repeat is noted at once, and
// Ignore hides it, also when the document opens again.
void TestFind::repeatedQuestionsNoted()
{
    QTemporaryDir state;
    const QByteArray stateBefore = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateBefore); });
    const Strings lines{"T", S, "How do I install Nobrex?", "---", "Run it.", std::string(40, '-'), S, "Why is it slow?", "---",
                        "It is not.", S, "How can I install Nobrex?", "---", "Run that."};
    openLines(lines);
    showWindow();
    ProblemBar *problems = FAQForm->ProblemBar1;
    Memo &text = *FAQForm->FAQtext;
    const auto flag = [](int entry) {
        return FAQForm->FaqList->model()->index(entry, 0).data(Qt::ToolTipRole).toString();
    };
    const QString note = u"Question 3 may repeat question 1: How do I install Nobrex?"_s;
    QCOMPARE(problems->countLabel->text(), u"1 structure problem"_s);
    // Compared once the window is free, not while the document opens.
    QTRY_COMPARE(problems->repeatsLabel->text(), u"1 question may repeat others"_s);
    QCOMPARE(flag(3), note);
    QCOMPARE(flag(2), QString());

    QTest::keyClick(FAQForm->FaqList, Qt::Key_F8);
    QCOMPARE(text.textCursor().blockNumber(), 5);
    QTest::keyClick(&text, Qt::Key_F8);
    QCOMPARE(text.textCursor().selectedText(), u"How can I install Nobrex?"_s);
    QCOMPARE(problems->noteLabel->text(), note);
    QCOMPARE(FAQForm->FaqList->selectedIndex(), 3);
    QTest::keyClick(&text, Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(text.textCursor().blockNumber(), 5);

    // Reworded into a repeat: noted once the typing pauses.
    QTextCursor cursor(text.document()->findBlockByNumber(7));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    text.setTextCursor(cursor);
    QTest::keyClicks(&text, u"How can one install Nobrex?"_s);
    QTRY_COMPARE(problems->repeatsLabel->text(), u"2 questions may repeat others"_s);
    QCOMPARE(flag(2), u"Question 2 may repeat question 1: How do I install Nobrex?"_s);
    // Undo removes the second repeat again.
    QTest::keyClick(&text, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(problems->repeatsLabel->text(), u"1 question may repeat others"_s);
    QCOMPARE(flag(2), QString());

    text.moveCursor(QTextCursor::Start);
    QTest::keyClick(&text, Qt::Key_F8, Qt::ShiftModifier);
    QCOMPARE(text.textCursor().blockNumber(), 11);
    problems->ignoreButton->click();
    QVERIFY(!problems->repeatsLabel->isVisible());
    QCOMPARE(flag(3), QString());
    QCOMPARE(problems->noteLabel->text(), QString());
    QVERIFY(problems->duplicateNotes().empty());

    dialogs.answers.push_back(Reply::No);
    openLines(lines);
    QVERIFY(problems->duplicateNotes().empty());
    QCOMPARE(text.nearMisses().lines(), std::vector<int>{5});
}

// A repository that keeps faq.ignored beside faq.txt shares what is ignored: the editor reads
// it, and Ignore writes there instead of to the user's own list.
void TestFind::ignoredBesideTheDocument()
{
    QTemporaryDir state;
    const QByteArray stateBefore = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    const auto restore = qScopeGuard([&] { qputenv("XDG_STATE_HOME", stateBefore); });
    const std::string rule(40, '-');
    // faq.ignored beside faq.txt already lists the rule, so no near miss is counted when the
    // document opens.
    writeFile(path(u"faq.ignored"_s), QByteArray::fromStdString(rule + "\n"));
    openLines({"T", S, "How do I install Nobrex?", "---", "Run it.", rule, S, "How can I install Nobrex?", "---", "So."});
    showWindow();
    ProblemBar *problems = FAQForm->ProblemBar1;
    QCOMPARE(FAQForm->FAQtext->nearMisses().count(), 0);
    QTRY_VERIFY(problems->repeatsLabel->isVisible());
    QTest::keyClick(FAQForm->FaqList, Qt::Key_F8);
    QCOMPARE(FAQForm->FAQtext->textCursor().blockNumber(), 7);
    problems->ignoreButton->click();
    QVERIFY(problems->duplicateNotes().empty());
    QFile beside(path(u"faq.ignored"_s));
    QVERIFY(beside.open(QIODevice::ReadOnly));
    // Ignore appends the question's text as a new line of faq.ignored, and no list is created
    // under the state folder.
    QCOMPARE(beside.readAll(), QByteArray::fromStdString(rule + "\nHow can I install Nobrex?\n"));
    QVERIFY(!QDir(QString::fromStdString(stateFolder()) + u"/ignored"_s).exists());
}

void TestFind::misspeltWordsWalkedAndCounted()
{
    openLines({"Title", S, "Why recieve mail?", "---", "See /usr/shre/doc and qt6-bse-dev.", S, "Anothr one"});
    showWindow();
    Memo &text = *FAQForm->FAQtext;
    ProblemBar *problems = FAQForm->ProblemBar1;
    QVERIFY(!problems->isVisible());
    const auto press = [&](Qt::KeyboardModifiers modifiers, const QString &word) {
        // F7 walks misspelt words the way F8 walks problems, and it gives the text area the focus.
        QTest::keyClick(FAQForm->FaqList, Qt::Key_F7, modifiers);
        QCOMPARE(text.textCursor().selectedText(), word);
        QVERIFY(text.hasFocus());
    };
    FAQForm->FaqList->setFocus();
    press(Qt::NoModifier, u"recieve"_s);
    // The bar opens for spelling alone; its structure count stays hidden because the structure is
    // sound.
    QVERIFY(problems->isVisible());
    QCOMPARE(problems->noteLabel->text(), u"Line 3: \u201crecieve\u201d is not in the dictionary"_s);
    QTRY_COMPARE(problems->spellingLabel->text(), u"2 misspelt words"_s);
    QVERIFY(!problems->countLabel->isVisible());
    // Going forward, F7 visits recieve and Anothr, then wraps to recieve; Shift+F7 goes back round
    // to Anothr.
    press(Qt::NoModifier, u"Anothr"_s);
    press(Qt::NoModifier, u"recieve"_s);
    press(Qt::ShiftModifier, u"Anothr"_s);
    QVERIFY(!text.isModified());

    // An edit keeps the bar and counts again; the note of the word it replaced goes.
    QCOMPARE(problems->noteLabel->text(), u"Line 7: \u201cAnothr\u201d is not in the dictionary"_s);
    // Typing replaces the selected "Anothr" with "Anothre", which is still misspelt, so the count
    // stays 2. " wrod" then adds a third.
    QTest::keyClicks(&text, u"Anothre"_s);
    QVERIFY(problems->isVisible());
    QCOMPARE(problems->noteLabel->text(), QString());
    QCOMPARE(text.accessibleDescription(), QString());
    QTRY_COMPARE(problems->spellingLabel->text(), u"2 misspelt words"_s);
    QTest::keyClicks(&text, u" wrod"_s);
    QTRY_COMPARE(problems->spellingLabel->text(), u"3 misspelt words"_s);
    problems->closeButton->click();
    QVERIFY(!problems->isVisible());

    // In the editor, F7 walks the area the keyboard is in.
    FAQForm->AddClick();
    // The Question area holds "Whta" and the Answer area "wrod"; F7 in each area finds only that
    // area's own word.
    QAForm->Question->insertPlainText(u"Whta now?"_s);
    QAForm->Answer->insertPlainText(u"A good wrod."_s);
    QAForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(QAForm));
    QAForm->Answer->setFocus();
    QTest::keyClick(QAForm->Answer, Qt::Key_F7);
    QCOMPARE(QAForm->Answer->textCursor().selectedText(), u"wrod"_s);
    QAForm->Question->setFocus();
    QTest::keyClick(QAForm->Question, Qt::Key_F7);
    QCOMPARE(QAForm->Question->textCursor().selectedText(), u"Whta"_s);
}

void TestFind::findStepsAndWraps()
{
    openLines({"Apples", S, "apple pie?", "---", "An APPLE.", S, "pear"});
    showWindow();
    // Ctrl+F opens the bar with its field focused.
    QTest::keyClick(FAQForm->FAQtext, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar()->isVisible());
    QVERIFY(bar()->findField->hasFocus());

    QTest::keyClicks(bar()->findField, u"apple"_s);
    QCOMPARE(selectionStart(), 0);
    QCOMPARE(FAQForm->FAQtext->textCursor().selectedText(), u"Apple"_s);
    QCOMPARE(bar()->countLabel->text(), u"1 of 3"_s);
    QCOMPARE(marksOf(*FAQForm->FAQtext).value(2), u"match"_s);

    QTest::keyClick(bar()->findField, Qt::Key_F3);
    QCOMPARE(selectionStart(), positionOfLine(2));
    QCOMPARE(bar()->countLabel->text(), u"2 of 3"_s);
    QTest::keyClick(bar()->findField, Qt::Key_Return);
    QCOMPARE(selectionStart(), positionOfLine(4) + 3);
    QCOMPARE(bar()->countLabel->text(), u"3 of 3"_s);
    QVERIFY(bar()->noteLabel->text().isEmpty());
    // F3 in the text wraps from the last match to the first, and the note tells of the wrap.
    QTest::keyClick(FAQForm->FAQtext, Qt::Key_F3);
    QCOMPARE(selectionStart(), 0);
    QVERIFY(!bar()->noteLabel->text().isEmpty());

    QTest::keyClick(bar()->findField, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(selectionStart(), positionOfLine(4) + 3);
    QVERIFY(!bar()->noteLabel->text().isEmpty());
    // Shift+Return steps back without wrapping, so the note empties.
    QTest::keyClick(bar()->findField, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(selectionStart(), positionOfLine(2));
    QVERIFY(bar()->noteLabel->text().isEmpty());

    bar()->matchCase->setChecked(true);
    QCOMPARE(bar()->countLabel->text(), u"1 of 1"_s);
    QCOMPARE(selectionStart(), positionOfLine(2));
    QVERIFY(!FAQForm->FAQtext->isModified());
}

void TestFind::noMatchChangesNothing()
{
    openLines({"Title", S, "q"});
    showWindow();
    QTextCursor caret = FAQForm->FAQtext->textCursor();
    // Places the caret at character 3 of "Title", inside the first line.
    caret.setPosition(3);
    FAQForm->FAQtext->setTextCursor(caret);
    const QColor base = bar()->findField->palette().color(QPalette::Base);

    QTest::keyClick(FAQForm->FAQtext, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(bar()->findField, u"zebra"_s);
    // No match leaves the caret and selection alone, gives the field a different background and
    // selects no entry.
    QCOMPARE(bar()->countLabel->text(), u"No match"_s);
    QCOMPARE(FAQForm->FAQtext->textCursor().position(), 3);
    QVERIFY(!FAQForm->FAQtext->textCursor().hasSelection());
    QVERIFY(bar()->findField->palette().color(QPalette::Base) != base);
    QCOMPARE(FAQForm->FaqList->selectedIndex(), -1);
    QVERIFY(!FAQForm->FAQtext->isModified());
}

void TestFind::findsTheCharactersShown_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 menu\r\n" + QByteArray(80, '-') + "\r\nA CAF\xc3\x89?\r\n");
    QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 menu\r\n" + QByteArray(80, '-') + "\r\nA CAF\xc9?\r\n");
}

// The bar searches what the text area shows, so é is found whichever bytes stand for it,
// and without case É too.
void TestFind::findsTheCharactersShown()
{
    QFETCH(QByteArray, bytes);
    writeFile(path(u"cafe.txt"_s), bytes);
    dialogs.files.push_back(path(u"cafe.txt"_s));
    FAQForm->OpenClick();
    showWindow();
    QTest::keyClick(FAQForm->FAQtext, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(bar()->findField, u"caf"_s);
    // é is sent as a key event carrying its text, and the field takes the character from that
    // text.
    QTest::sendKeyEvent(QTest::Click, bar()->findField, Qt::Key_Eacute, u"\u00e9"_s, Qt::NoModifier);
    QCOMPARE(bar()->countLabel->text(), u"1 of 2"_s);
    QCOMPARE(FAQForm->FAQtext->textCursor().selectedText(), u"Caf\u00e9"_s);
    bar()->findNext();
    QCOMPARE(FAQForm->FAQtext->textCursor().selectedText(), u"CAF\u00c9"_s);
    // The second match lies in the block of entry 1, which becomes selected.
    QCOMPARE(FAQForm->FaqList->selectedIndex(), 1);
}

void TestFind::escapeGivesTheRoomBack()
{
    showWindow();
    const int height = FAQForm->FAQtext->height();
    // Ctrl+H opens the bar with its replace field. The text area shrinks once the layout runs,
    // hence the wait.
    QTest::keyClick(FAQForm->FAQtext, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(bar()->replaceField->isVisible());
    QTRY_VERIFY(FAQForm->FAQtext->height() < height);

    QTest::keyClick(bar()->findField, Qt::Key_Escape);
    QVERIFY(!bar()->isVisible());
    QVERIFY(FAQForm->FAQtext->hasFocus());
    // Escape in the field hides the bar, returns the focus to the text and gives back its full
    // height.
    QTRY_COMPARE(FAQForm->FAQtext->height(), height);

    QTest::keyClick(FAQForm->FAQtext, Qt::Key_F, Qt::ControlModifier);
    // Ctrl+F opens only the find part of the bar.
    QVERIFY(!bar()->replaceField->isVisible());
    // Escape in the text closes the bar as well.
    FAQForm->FAQtext->setFocus();
    QTest::keyClick(FAQForm->FAQtext, Qt::Key_Escape);
    QVERIFY(!bar()->isVisible());
    QTRY_COMPARE(FAQForm->FAQtext->height(), height);
}

void TestFind::matchScrolledTowardsTheMiddle()
{
    Strings lines{"T"};
    for (int i = 1; i <= 300; ++i)
        lines.push_back(i == 150 ? "the needle" : "hay " + std::to_string(i));
    openLines(lines);
    showWindow();
    QTest::keyClick(FAQForm->FAQtext, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(bar()->findField, u"needle"_s);
    Memo &text = *FAQForm->FAQtext;
    QCOMPARE(text.textCursor().blockNumber(), 150);
    const int height = text.viewport()->height();
    const int y = text.cursorRect().center().y();
    // The match must land in the middle half of the viewport, not at an edge.
    QVERIFY2(y > height / 4 && y < height * 3 / 4, qPrintable(u"%1 of %2"_s.arg(y).arg(height)));
}

void TestFind::listSelectsMatchBlock()
{
    openLines({"Title", "intro", S, "q1", "---", "a1", S, "q2", "---", "the word"});
    showWindow();
    QTest::keyClick(FAQForm->FAQtext, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(bar()->findField, u"word"_s);
    QCOMPARE(FAQForm->FaqList->selectedIndex(), 2);
    QCOMPARE(selectionStart(), positionOfLine(9) + 4);
    QCOMPARE(FAQForm->FAQtext->textCursor().position(), positionOfLine(9) + 8);

    bar()->findField->setText(u"intro"_s);
    bar()->findNext();
    // intro lies in the title block, before the first separator, so entry 0 is selected.
    QCOMPARE(FAQForm->FaqList->selectedIndex(), 0);
    QCOMPARE(selectionStart(), positionOfLine(1));
}

void TestFind::replaceOneAtATime()
{
    openLines({"cat", S, "cat?", "---", "dog"});
    showWindow();
    QTest::keyClick(FAQForm->FAQtext, Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(bar()->findField, u"cat"_s);
    QTest::keyClicks(bar()->replaceField, u"lion"_s);
    QSignalSpy changes(FAQForm->FAQtext, &Memo::changed);

    QTest::mouseClick(bar()->replaceButton, Qt::LeftButton);
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), joined({"lion", S, "cat?", "---", "dog"}) + "\r\n");
    QCOMPARE(changes.count(), 1);
    QCOMPARE(FAQForm->FaqList->items(), (Strings{"lion", "cat?"}));
    QCOMPARE(selectionStart(), positionOfLine(2));
    QVERIFY(FAQForm->FAQtext->isModified());
}

void TestFind::replaceAllIsOneUndoStep()
{
    const Strings lines{"Old name", S, "What is Old?", "---", "Old is old.", S, "Why?", "---", "OLD"};
    openLines(lines);
    showWindow();
    QTest::keyClick(FAQForm->FAQtext, Qt::Key_H, Qt::ControlModifier);
    QTest::keyClicks(bar()->findField, u"Old"_s);
    bar()->matchCase->setChecked(true);
    QTest::keyClicks(bar()->replaceField, u"Newer"_s);

    QTest::mouseClick(bar()->replaceAllButton, Qt::LeftButton);
    QCOMPARE(FAQForm->FAQtext->textCopy().text(),
             joined({"Newer name", S, "What is Newer?", "---", "Newer is old.", S, "Why?", "---", "OLD"}) + "\r\n");
    QCOMPARE(bar()->noteLabel->text(), u"3 replaced"_s);
    QCOMPARE(FAQForm->FaqList->items(), (Strings{"Newer name", "What is Newer?", "Why?"}));

    FAQForm->FAQtext->setFocus();
    // One undo takes back all three replacements, and nothing is left to undo.
    QTest::keyClick(FAQForm->FAQtext, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), joined(lines) + "\r\n");
    QVERIFY(!FAQForm->FAQtext->document()->isUndoAvailable());
}

// Every menu and control of the main window has an Alt letter of its own, the find bar's
// included, and the bar's letters press its buttons.
void TestFind::altLettersAreTheWindowsOwn()
{
    openLines({"Old", S, "Old?", "---", "Old."});
    showWindow();
    QTest::keyClick(FAQForm->FAQtext, Qt::Key_H, Qt::ControlModifier);
    QStringList captions;
    // Captions come from the menu bar's titles and the texts of the window's buttons.
    for (const QAction *menu : FAQForm->MainMenu1->actions())
        captions << menu->text();
    for (const QAbstractButton *button : FAQForm->findChildren<QAbstractButton *>()) {
        // The bars' close buttons are a sign, named for screen readers, and Escape.
        if (!qobject_cast<const QToolButton *>(button))
            captions << button->text();
    }
    QMap<int, QString> letters;
    for (const QString &caption : captions) {
        const QKeySequence letter = QKeySequence::mnemonic(caption);
        QVERIFY2(!letter.isEmpty(), qPrintable(caption));
        // toCombined joins key and modifiers into one int, so two captions with the same letter
        // collide here.
        const int key = letter[0].toCombined();
        QVERIFY2(!letters.contains(key), qPrintable(letters.value(key) + u" and "_s + caption));
        letters.insert(key, caption);
    }

    QTest::keyClicks(bar()->findField, u"Old"_s);
    QTest::keyClicks(bar()->replaceField, u"New"_s);
    // Alt+P presses Replace, so only the first "Old" becomes "New".
    QTest::keyClick(bar()->replaceField, Qt::Key_P, Qt::AltModifier);
    // A button's letter clicks it as a short animation ends.
    QTRY_COMPARE(FAQForm->FAQtext->textCopy().text(), joined({"New", S, "Old?", "---", "Old."}) + "\r\n");
    // Alt+L presses Replace all for the rest.
    QTest::keyClick(bar()->replaceField, Qt::Key_L, Qt::AltModifier);
    QTRY_COMPARE(FAQForm->FAQtext->textCopy().text(), joined({"New", S, "New?", "---", "New."}) + "\r\n");
    // The editor stays hidden, so the letters pressed no other control.
    QVERIFY(!QAForm->isVisible());
}

// At 200 % a screen of 1,000 pixels is 500 to the window, frame included (8 wide, 46 high with
// the caption and the menu as designed): the window with both bars open still fits, and at its
// designed width the find field keeps room for a long term.
void TestFind::fitsASmallScreenAtTwiceTheScale()
{
    // 79 hyphens keep the problem bar open, and replace mode shows the find bar with both fields.
    openLines({"T", S, "q", "---", "a", std::string(79, '-')});
    bar()->open(FindMode::Replace);
    showWindow();
    QVERIFY(FAQForm->ProblemBar1->isVisible());
    const QSize least = FAQForm->minimumSizeHint();
    QVERIFY2(least.width() + 8 <= 500 && least.height() + 46 <= 500,
             qPrintable(u"%1 x %2"_s.arg(least.width()).arg(least.height())));
    // The window system may apply the resize later, hence the QTRY_COMPARE on the width.
    FAQForm->resize(484, 395);
    QTRY_COMPARE(FAQForm->width(), 484);
    QVERIFY2(bar()->findField->width() >= 300, qPrintable(QString::number(bar()->findField->width())));
}

QTEST_MAIN(TestFind)
#include "tst_find.moc"
