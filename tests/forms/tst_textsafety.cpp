// SPDX-License-Identifier: GPL-3.0-or-later
#include "formsfixture.h"

#include "storage/recovery.h"
#include "platform/findbar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QDir>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Each private slot is a test that drives the FAQ form through the fixture's scripted dialogs,
// then checks what the form wrote to disk or asked the user.
class TestTextSafety : public FormsFixture
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs each slot that has a matching _data slot once per row that the _data slot adds,
    // and reads the row's columns by name through QFETCH.
    void emergencySave_data();
    void emergencySave();
    void emergencySaveNowhere();
    void fileCutAtNulStaysAsItWas_data();
    void fileCutAtNulStaysAsItWas();
    void okPastCapacityChangesNothing();
    void noSilentQuestionMarks_data();
    void noSilentQuestionMarks();
    void questionMarksAskedOncePerOpening();
    void useUtf8InEditorReplacesItsBlock();
};

namespace {

// How the editor is left when the program is ended from outside.
enum class EditorState { Closed, Added, EditedUnchanged, Edited, UnchangedButRemoved };

} // namespace

// Registering the enum lets QTest::addColumn<EditorState> and QFETCH carry it as a row value.
Q_DECLARE_METATYPE(EditorState)

enum class Input { Typed, Pasted, Ok, ReplaceAll };
// Each choice is pushed as an int into dialogs.choices. Utf8, QuestionMark and Cancel are 0, 1 and
// 2, the order of the buttons in the question text, so the cast picks that button. NotAsked is
// never pushed, because its row expects no question.
enum class Choice { Utf8, QuestionMark, Cancel, NotAsked };

void TestTextSafety::emergencySave_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<EditorState>("editor");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedBlock");

    // In every row, a non-empty expected or expectedBlock names a file the save must write,
    // relative to the temporary folder. An empty one means that file must not appear.
    const auto closed = EditorState::Closed;
    QTest::newRow("named, modified") << true << u"Title"_s << closed << u"faq.txt.save"_s << QString();
    QTest::newRow("untitled, modified") << false << u"Title"_s << closed << u"home/Untitled.save"_s << QString();
    // With nothing typed, these rows expect the text to stay unmodified, so an idle editor leaves
    // nothing to write.
    QTest::newRow("named, unmodified") << true << QString() << closed << QString() << QString();
    QTest::newRow("untitled, unmodified") << false << QString() << closed << QString() << QString();
    QTest::newRow("untitled, a new block in the editor")
        << false << QString() << EditorState::Added << QString() << u"home/Untitled.editor.save"_s;
    QTest::newRow("named, modified, a block edited in the editor")
        << true << u"Title"_s << EditorState::Edited << u"faq.txt.save"_s << u"faq.txt.editor.save"_s;
    // Opening a block and leaving it as it was writes nothing, because "&Ok" would change nothing.
    QTest::newRow("named, a block opened and left as it was")
        << true << QString() << EditorState::EditedUnchanged << QString() << QString();
    // Removing the block modifies the text, so the text is saved. The editor's block is written
    // too, because the text no longer holds it.
    QTest::newRow("named, a block opened as it was, then removed from the text")
        << true << QString() << EditorState::UnchangedButRemoved << u"faq.txt.save"_s
        << u"faq.txt.editor.save"_s;
}

// What the form writes when the program is ended from outside: the text as Save would
// write it, and the editor's block, when it holds one "&Ok" has not written, as a block of
// its own; nothing asked, and nothing at all for an unmodified text and an idle editor.
void TestTextSafety::emergencySave()
{
    QFETCH(bool, named);
    QFETCH(QString, typed);
    QFETCH(EditorState, editor);
    QFETCH(QString, expected);
    QFETCH(QString, expectedBlock);
    // HOME and XDG_STATE_HOME both point into a fresh temporary folder, so an untitled save lands
    // in home/ and any use of the state folder would show up in the check at the end.
    QTemporaryDir root;
    const QDir folder(root.path());
    QVERIFY(folder.mkpath(u"home"_s));
    qputenv("HOME", folder.filePath(u"home"_s).toLocal8Bit());
    qputenv("XDG_STATE_HOME", folder.filePath(u"state"_s).toLocal8Bit());
    const QString name = folder.filePath(u"faq.txt"_s);
    const QByteArray document = QByteArray::fromStdString(joined({"Old", S, "q1", "---", "a1"}));
    if (named) {
        writeFile(name, document);
        dialogs.files = {name};
        FAQForm->Open->trigger();
    }
    // An empty string types nothing.
    type(typed);
    if (editor == EditorState::Added) {
        FAQForm->Add->click();
        QTest::keyClicks(QAForm->Question, u"New question"_s);
        QTest::keyClicks(QAForm->Answer, u"One"_s);
        QTest::keyClick(QAForm->Answer, Qt::Key_Return);
        QTest::keyClick(QAForm->Answer, Qt::Key_Return);
        QTest::keyClicks(QAForm->Answer, u"Two"_s);
    } else if (editor != EditorState::Closed) {
        // Index 1 is the entry for the q1 block, the block the expected editor files hold.
        FAQForm->FaqList->setSelectedIndex(1);
        FAQForm->EditBut->click();
        if (editor == EditorState::Edited)
            QTest::keyClicks(QAForm->Answer, u" more"_s);
        if (editor == EditorState::UnchangedButRemoved) {
            // Remove acts on the selected entry, so the same block is selected again before it is
            // removed.
            FAQForm->FaqList->setSelectedIndex(1);
            FAQForm->Remove->click();
        }
    }

    // The text is read before the save, so the .save file can be compared with exactly what Save
    // would have written.
    const std::string text = FAQForm->FAQtext->textCopy().text();
    FAQForm->EmergencySave();

    QVERIFY(dialogs.questions.isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
    // Hidden files are listed too, and the original faq.txt is taken out, so the count holds only
    // files the emergency save made.
    QStringList written = folder.entryList(QDir::Files | QDir::Hidden);
    written += QDir(folder.filePath(u"home"_s)).entryList(QDir::Files | QDir::Hidden);
    written.removeOne(u"faq.txt"_s);
    QCOMPARE(written.size(), int(!expected.isEmpty()) + int(!expectedBlock.isEmpty()));
    if (!expected.isEmpty())
        QCOMPARE(readFile(folder.filePath(expected)), QByteArray::fromStdString(text));
    if (editor == EditorState::Added)
        QCOMPARE(readFile(folder.filePath(expectedBlock)),
                 QByteArray::fromStdString(S) + "\r\nNew question\r\n---\r\nOne\r\n\r\nTwo\r\n");
    if (editor == EditorState::Edited)
        QCOMPARE(readFile(folder.filePath(expectedBlock)),
                 QByteArray::fromStdString(S) + "\r\nq1\r\n---\r\na1 more\r\n");
    if (editor == EditorState::UnchangedButRemoved)
        QCOMPARE(readFile(folder.filePath(expectedBlock)),
                 QByteArray::fromStdString(S) + "\r\nq1\r\n---\r\na1\r\n");
    // The save writes beside the named file and never over it.
    if (named)
        QCOMPARE(readFile(name), document);
    // When the home folder is usable, the state folder is never created.
    QVERIFY(!QFile::exists(folder.filePath(u"state"_s)));
}

// With no place to write, the failure names each place tried, and the editor's block is
// still written where it can be.
void TestTextSafety::emergencySaveNowhere()
{
    QTemporaryDir root;
    const QDir folder(root.path());
    // XDG_STATE_HOME names a plain file and HOME names a folder that does not exist, so neither
    // place can hold a save.
    writeFile(folder.filePath(u"a file"_s), "x");
    qputenv("HOME", folder.filePath(u"no home"_s).toLocal8Bit());
    qputenv("XDG_STATE_HOME", folder.filePath(u"a file"_s).toLocal8Bit());
    type(u"Title"_s);

    try {
        FAQForm->EmergencySave();
        // Reaching this line means the save returned normally instead of throwing ERecoveryLost.
        QFAIL("reported as written");
    } catch (const ERecoveryLost &lost) {
        const QString message = QString::fromUtf8(lost.what());
        // The message has to name both the home path and the path under the state folder, so the
        // user learns every place that was tried.
        QVERIFY2(message.contains(folder.filePath(u"no home/Untitled.save"_s))
                     && message.contains(folder.filePath(u"a file/nobrex/Untitled.save"_s)),
                 qPrintable(message));
    }
    // The failure is reported only by the exception; no error box is shown.
    QVERIFY(dialogs.errors.isEmpty());
}

void TestTextSafety::fileCutAtNulStaysAsItWas_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<bool>("cut");

    QTest::newRow("no NUL") << QByteArray("Title\r\nmore") << QByteArray("Title\r\nmore") << false;
    // The explicit size keeps the bytes after the embedded NUL in the array. The expected load
    // stops at that NUL, so "Title\r\nab" comes out.
    QTest::newRow("a stray NUL") << QByteArray("Title\r\nab\0cd\r\nrest", 19)
                                 << QByteArray("Title\r\nab") << true;
    // Here the first NUL follows the 'T', so only the three bytes before it load.
    QTest::newRow("UTF-16") << QByteArray("\xff\xfeT\0i\0t\0l\0e\0\r\0\n\0", 16)
                            << QByteArray("\xff\xfeT") << true;
}

// Open of a file cut at a NUL takes the text before it but never offers the file's name to
// Save: the document becomes untitled, and one box says so.
void TestTextSafety::fileCutAtNulStaysAsItWas()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, loaded);
    QFETCH(bool, cut);
    const QString name = path(u"file.txt"_s);
    writeFile(name, file);
    dialogs.files = {name};
    FAQForm->Open->trigger();

    QCOMPARE(QByteArray::fromStdString(FAQForm->FAQtext->textCopy().text()), loaded);
    // A cut file opens untitled, so Save cannot overwrite the longer original with the shortened
    // text.
    QCOMPARE(FAQForm->windowTitle(), cut ? u"Nobrex - Untitled"_s : u"Nobrex - "_s + name);
    QCOMPARE(dialogs.informations.size(), cut ? 1 : 0);
    if (cut)
        QVERIFY(dialogs.informations.front().startsWith(u"Nobrex 1.0|"_s));

    // A cut document makes Save ask for a name. The empty answer declines it, so nothing is
    // written.
    if (cut)
        dialogs.files = {QString()};
    FAQForm->Save->trigger();
    // Without a cut, Open is the only file request, since Save reuses the name. With a cut, Save
    // adds a second request.
    QCOMPARE(int(dialogs.fileRequests.size()), cut ? 2 : 1);
    QCOMPARE(dialogs.informations.size(), cut ? 1 : 0);
    // An uncut load equals the file, so the save writes the same bytes back.
    QCOMPARE(readFile(name), cut ? file : loaded);
}

// An Ok that would take the text past the capacity is refused before any line changes;
// the editor stays open with what the user wrote.
void TestTextSafety::okPastCapacityChangesNothing()
{
    // One separator-less line per kilobyte, up to 28 bytes short of the capacity.
    std::string text = "Title\r\n" + S + "\r\nq\r\n---\r\n";
    // The 1022 characters plus "\r\n" make one 1024-byte line. The loop adds lines while a whole
    // one still fits under MemoCapacity.
    const std::string line(1022, 'a');
    while (text.size() + 1024 <= MemoCapacity)
        text += line + "\r\n";
    // Padding with 'b' brings the text to exactly MemoCapacity - 28 bytes, leaving 28 bytes of
    // room.
    text += std::string(MemoCapacity - 28 - text.size(), 'b');
    const QString name = path(u"big.txt"_s);
    writeFile(name, QByteArray::fromStdString(text));
    dialogs.files = {name};
    FAQForm->Open->trigger();
    QCOMPARE(FAQForm->FAQtext->textCopy().text().size(), MemoCapacity - 28);

    FAQForm->Add->click();
    // 2048 characters are far more than the 28 bytes left, so Ok has to be refused.
    QTest::keyClicks(QAForm->Answer, QString(2048, u'x'));
    QAForm->EditDone->trigger();
    QCOMPARE(dialogs.errors, QStringList{u"Text exceeds memo capacity."_s});
    QVERIFY(QAForm->isVisible());
    QCOMPARE(QAForm->Answer->textCopy().text(), std::string(2048, 'x'));
    // The byte-for-byte comparison shows no line was added or changed, and the next line shows the
    // text was not even marked modified.
    QVERIFY(FAQForm->FAQtext->textCopy().text() == text);
    QVERIFY(!FAQForm->FAQtext->isModified());

}

void TestTextSafety::noSilentQuestionMarks_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");

    // "Café" in Windows-1252, then a block whose answer gets "Łódź".
    const QByteArray cp1252 = "Caf\xe9\r\n" + QByteArray(80, '-') + "\r\nWhere?\r\n---\r\nx";
    // This is the same document in UTF-8. It is what Use UTF-8 turns the Windows-1252 file into,
    // and the plain start for the row that is never asked.
    const QByteArray utf8 = "Caf\xc3\xa9\r\n" + QByteArray(80, '-') + "\r\nWhere?\r\n---\r\nx";
    const QByteArray lodz = "\xc5\x81\xc3\xb3" "d\xc5\xba";
    // Windows-1252 has "ó" but not "Ł" or "ź", so Use ? turns only those two into "?".
    const QByteArray lodzLost = "?\xf3" "d?";
    QTest::newRow("typed, Use UTF-8") << Input::Typed << Choice::Utf8 << cp1252 << utf8 + lodz;
    QTest::newRow("typed, Use ?") << Input::Typed << Choice::QuestionMark << cp1252 << cp1252 + lodzLost;
    // Each Cancel drops only the key it was asked about, so the "ó" and "d" typed between go in.
    QTest::newRow("typed, Cancel") << Input::Typed << Choice::Cancel << cp1252 << cp1252 + "\xf3" "d";
    QTest::newRow("pasted, Use UTF-8") << Input::Pasted << Choice::Utf8 << cp1252 << utf8 + lodz;
    // Cancelling a paste drops the whole paste.
    QTest::newRow("pasted, Cancel") << Input::Pasted << Choice::Cancel << cp1252 << cp1252;
    // The editor's answer gets a line of its own; Ok writes every line with its break.
    QTest::newRow("Ok, Use UTF-8") << Input::Ok << Choice::Utf8 << cp1252 << utf8 + "\r\n" + lodz + "\r\n";
    QTest::newRow("Ok, Use ?") << Input::Ok << Choice::QuestionMark << cp1252 << cp1252 + "\r\n" + lodzLost + "\r\n";
    QTest::newRow("Ok, Cancel") << Input::Ok << Choice::Cancel << cp1252 << cp1252;
    QTest::newRow("Replace all, Use ?") << Input::ReplaceAll << Choice::QuestionMark << cp1252
                                        << QByteArray(cp1252).replace("x", lodzLost);
    QTest::newRow("Replace all, Cancel") << Input::ReplaceAll << Choice::Cancel << cp1252 << cp1252;
    QTest::newRow("UTF-8 document") << Input::Ok << Choice::NotAsked << utf8 << utf8 + "\r\n" + lodz + "\r\n";
}

// Characters the document's encoding lacks are asked about before they go in, however they
// come; each answer saves its own bytes.
void TestTextSafety::noSilentQuestionMarks()
{
    QFETCH(Input, input);
    QFETCH(Choice, choice);
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    const QString name = path(u"faq.txt"_s);
    writeFile(name, file);
    dialogs.files = {name};
    FAQForm->Open->trigger();
    // Typed a key at a time, "Ł" and "ź" are asked about apart after Cancel; after Use ? the
    // document no longer asks.
    const int asked = choice == Choice::NotAsked ? 0
                      : input == Input::Typed && choice == Choice::Cancel ? 2 : 1;
    // One answer is queued per expected question. For example, typed with Cancel queues 2, because
    // "Ł" and "ź" are asked about one at a time.
    for (int i = 0; i < asked; ++i)
        dialogs.choices.push_back(int(choice));
    Memo &text = *FAQForm->FAQtext;
    text.moveCursor(QTextCursor::End);
    const QString lodz = u"\u0141\u00f3d\u017a"_s;
    switch (input) {
    case Input::Typed:
        // Each character travels in the key event's text, since Key_A only gives the event a key
        // code.
        for (const QChar c : lodz)
            QTest::sendKeyEvent(QTest::Click, &text, Qt::Key_A, QString(c), Qt::NoModifier);
        break;
    case Input::Pasted:
        QApplication::clipboard()->setText(lodz);
        text.paste();
        break;
    case Input::Ok:
        FAQForm->FaqList->setSelectedIndex(1);
        FAQForm->EditBut->click();
        QAForm->Answer->moveCursor(QTextCursor::End);
        QAForm->Answer->insertPlainText(lodz);
        QAForm->EditDone->trigger();
        // Cancel refuses the Ok, so the editor stays open with the edit. Any other answer lets Ok
        // close it.
        QCOMPARE(QAForm->isVisible(), choice == Choice::Cancel);
        break;
    case Input::ReplaceAll:
        FAQForm->FindBar1->open(FindMode::Replace);
        FAQForm->FindBar1->findField->setText(u"x"_s);
        FAQForm->FindBar1->replaceField->setText(lodz);
        FAQForm->FindBar1->replaceAllButton->click();
        break;
    }
    if (choice != Choice::NotAsked) {
        QCOMPARE(dialogs.questions.size(), asked);
        QCOMPARE(dialogs.questions.first(),
                 u"Nobrex 1.0|This document is Windows-1252, which has no place for "_s
                 + (input == Input::Typed ? u"\u0141 (U+0141)"_s : u"\u0141 (U+0141), \u017a (U+017A)"_s)
                 + u".\n\nUse UTF-8 keeps them: the document is UTF-8 from now on, and the next "
                   "save writes its other non-ASCII characters as UTF-8 too.\nUse ? puts \"?\" in "
                   "their place.|Use UTF-8|Use ?|Cancel"_s);
    } else {
        QVERIFY(dialogs.questions.isEmpty());
    }
    // An editor left open by Cancel is closed without writing, so the save checks only the main
    // text.
    if (QAForm->isVisible())
        QAForm->CancelButClick();
    // An unmodified text is not saved, so the file keeps the bytes it was opened with.
    if (text.isModified())
        FAQForm->Save->trigger();
    QCOMPARE(readFile(name), saved);
}

// After Use ? the box stays away, in the text and in the editor, until the document is
// opened again.
void TestTextSafety::questionMarksAskedOncePerOpening()
{
    const QString name = path(u"faq.txt"_s);
    writeFile(name, "Caf\xe9\r\n" + QByteArray(80, '-') + "\r\nWhere?\r\n---\r\nx");
    dialogs.files = {name};
    FAQForm->Open->trigger();
    Memo &text = *FAQForm->FAQtext;
    // The lambda moves the caret to the end before each key, so the characters follow whatever the
    // memo already holds.
    const auto type = [](Memo &memo, QChar c) {
        memo.moveCursor(QTextCursor::End);
        QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_A, QString(c), Qt::NoModifier);
    };
    // Only one answer is queued, so a second question would find none queued.
    dialogs.choices = {int(Choice::QuestionMark)};
    type(text, u'\u0141');
    type(text, u'\u017a');
    QCOMPARE(dialogs.questions.size(), 1);
    FAQForm->Add->click();
    type(*QAForm->Answer, u'\u0141');
    QAForm->EditDone->trigger();
    // The editor's Ok does not ask again after Use ? was chosen in the text.
    QCOMPARE(dialogs.questions.size(), 1);
    QVERIFY(text.textCopy().text().ends_with("x??\r\n" + std::string(80, '-') + "\r\n---\r\n?"));

    FAQForm->Save->trigger();
    dialogs.files = {name};
    // Opening the document again clears the earlier choice, so the next character that cannot be
    // written brings a second question.
    FAQForm->Open->trigger();
    dialogs.choices = {int(Choice::Cancel)};
    type(text, u'\u0141');
    QCOMPARE(dialogs.questions.size(), 2);
}

// Use UTF-8 chosen in the editor converts the block the editor was opened on too; Ok
// replaces it rather than adding the edit beside it.
void TestTextSafety::useUtf8InEditorReplacesItsBlock()
{
    const QString name = path(u"faq.txt"_s);
    writeFile(name, "Caf\xe9\r\n" + QByteArray(80, '-') + "\r\nQu\xe9?\r\n---\r\nx\r\n"
                        + QByteArray(80, '-') + "\r\nNext\r\n---\r\ny\r\n");
    dialogs.files = {name};
    FAQForm->Open->trigger();
    FAQForm->FaqList->setSelectedIndex(1);
    FAQForm->EditBut->click();
    // Use UTF-8 is chosen while the editor, not the main text, is being edited.
    dialogs.choices = {int(Choice::Utf8)};
    QApplication::clipboard()->setText(u"\u0141\u00f3d\u017a"_s);
    QAForm->Answer->moveCursor(QTextCursor::End);
    QAForm->Answer->paste();
    QCOMPARE(dialogs.questions.size(), 1);
    // The main text's encoding has already changed before Ok, because the choice applies to the
    // whole document.
    QCOMPARE(FAQForm->FAQtext->textCopy().encoding(), Encoding::utf8());
    QAForm->EditDone->trigger();
    QVERIFY(!QAForm->isVisible());
    FAQForm->Save->trigger();
    // The block appears once, its question converted to UTF-8 and its answer extended. This shows
    // Ok replaced the block instead of adding a converted copy beside it.
    QCOMPARE(readFile(name), "Caf\xc3\xa9\r\n" + QByteArray(80, '-') + "\r\nQu\xc3\xa9?\r\n---\r\nx\r\n"
                                 "\xc5\x81\xc3\xb3" "d\xc5\xba\r\n" + QByteArray(80, '-') + "\r\nNext\r\n---\r\ny\r\n");
}

// QTEST_MAIN makes the application and runs every test slot. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestTextSafety)
#include "tst_textsafety.moc"
