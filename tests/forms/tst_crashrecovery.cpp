// SPDX-License-Identifier: GPL-3.0-or-later
#include "formsfixture.h"

#include "document/blocks.h"
#include "storage/journalfile.h"
#include "platform/editjournal.h"
#include "platform/textsearch.h"

#include <QAction>
#include <QPushButton>
#include <QDir>
#include <QRandomGenerator>
#include <QTextCursor>

#include <filesystem>

using namespace Qt::StringLiterals;

// The journal as the main window keeps it: a run that dies leaves its text, and the next
// offers it back. Destroying the forms without closing the window stands for the crash, as
// nothing on that path ends the journal.
class TestCrashRecovery : public FormsFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void replayEqualsTheTextAfterRandomEdits_data();
    void replayEqualsTheTextAfterRandomEdits();
    void everyCutRecoversAWholeEdit_data();
    void everyCutRecoversAWholeEdit();
    void recoveryKeepsTheEncoding_data();
    void recoveryKeepsTheEncoding();
    void editorEditComesBack_data();
    void editorEditComesBack();
    void editorEditOfALongLineComesBack_data();
    void editorEditOfALongLineComesBack();
    void textTheFileHoldsEndsWithoutABox_data();
    void textTheFileHoldsEndsWithoutABox();
    void recoveringASecondTextOffersCancel();
    void openSaysAnotherRunHoldsChanges_data();
    void openSaysAnotherRunHoldsChanges();
    void startUpChoices_data();
    void startUpChoices();
    void fileChangedSinceOpensUntitled();
    void openOffersWhatWaitsForTheFile_data();
    void openOffersWhatWaitsForTheFile();
    void journalEndsWhenTheTextIsSafe();
    void emergencySaveOfTheFilesOwnTextWritesNothing();
    void foreignFilesAreLeftAlone();
    void turnedOff();

private:
    static std::string folder() { return journalFolder(); }
    static int journals()
    {
        int count = 0;
        if (std::filesystem::exists(folder()))
            for (const auto &entry : std::filesystem::directory_iterator(folder()))
                count += entry.path().extension() == ".journal";
        return count;
    }
    // The program dies: the forms go without any close, and new ones start.
    void crash()
    {
        FAQForm->Journal->flush();
        destroyForms();
        createForms();
    }
};

void TestCrashRecovery::initTestCase()
{
    std::filesystem::remove_all(folder());
}

void TestCrashRecovery::replayEqualsTheTextAfterRandomEdits_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 FAQ\r\n" + QByteArray::fromStdString(S) + "\r\nQ?\r\n---\r\nA.");
    QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 FAQ\r\n" + QByteArray::fromStdString(S) + "\r\nQ?\r\n---\r\nA \x80.");
}

// Typing, line breaks, deletions, undo and redo, line operations and Replace all, each as the
// text area reports it: the recovered text is the text, byte for byte, in its encoding.
void TestCrashRecovery::replayEqualsTheTextAfterRandomEdits()
{
    QFETCH(QByteArray, file);
    const QString name = path(u"faq.txt"_s);
    writeFile(name, file);
    dialogs.files.push_back(name);
    FAQForm->Open->trigger();
    Memo &text = *FAQForm->FAQtext;
    QRandomGenerator random(20261213);
    for (int step = 0; step < 300; ++step) {
        QTextCursor cursor = text.textCursor();
        cursor.setPosition(random.bounded(text.document()->characterCount()));
        text.setTextCursor(cursor);
        switch (random.bounded(7)) {
        case 0: text.replaceSelection(u"ab\u00e9"_s); break;
        case 1: QTest::keyClick(&text, Qt::Key_Return); break;
        case 2: QTest::keyClick(&text, Qt::Key_Backspace); break;
        case 3: text.undo(); break;
        case 4: text.redo(); break;
        case 5: text.insert(random.bounded(text.count() + 1), "line " + S.substr(0, std::size_t(random.bounded(81)))); break;
        case 6: text.replaceAll(TextSearch(u"a"_s, {Qt::CaseSensitive}), u"\u00e9\u00e9"_s); break;
        }
    }
    const std::string expected = text.textCopy().text();
    const Encoding encoding = text.textCopy().encoding();
    crash();
    dialogs.choices.push_back(0);
    FAQForm->RecoverJournals();
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), expected);
    QVERIFY(FAQForm->FAQtext->textCopy().encoding() == encoding);
    QVERIFY(FAQForm->FAQtext->isModified());
    QCOMPARE(FAQForm->windowTitle(), u"Nobrex - "_s + name);
    // Save writes it where it came from, and the journal it came from is gone.
    FAQForm->Save->trigger();
    QCOMPARE(readFile(name), QByteArray::fromStdString(expected));
    QCOMPARE(journals(), 0);
}

void TestCrashRecovery::everyCutRecoversAWholeEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("Replace all") << u"replace all"_s;
    QTest::newRow("undo of Replace all") << u"undo"_s;
    QTest::newRow("a large paste") << u"paste"_s;
    QTest::newRow("Ok writing a block back") << u"ok"_s;
    QTest::newRow("undo of Ok") << u"undo ok"_s;
}

namespace {

// Where each record of a journal file ends, the header's first.
std::vector<std::size_t> recordEnds(const std::string &journal)
{
    std::vector<std::size_t> ends;
    for (std::size_t at = std::string_view("NOBREX JOURNAL 1\n").size(); at + 4 <= journal.size();) {
        const auto byte = [&](std::size_t i) { return std::size_t(std::uint8_t(journal[at + i])); };
        at += 4 + 1 + (byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24) + 8;
        ends.push_back(at);
    }
    return ends;
}

// The text as the journal holds it: a long line shown in pieces is one line.
std::u16string unitsOf(const Memo &memo)
{
    const QString raw = memo.shown().textWithoutCuts();
    return {reinterpret_cast<const char16_t *>(raw.utf16()), std::size_t(raw.size())};
}

} // namespace

// Edits a text area reports in many pieces, and one made of many line operations: the journal
// cut after any of its records brings back the text as it was before the edit or after it.
void TestCrashRecovery::everyCutRecoversAWholeEdit()
{
    QFETCH(QString, edit);
    std::filesystem::remove_all(folder());
    Strings lines{"Title"};
    for (int i = 0; i < 12000; ++i)
        lines.insert(lines.end(), {S, "What is question " + std::to_string(i) + "?", "---", "An answer with a word in it."});
    openText(lines);
    Memo &text = *FAQForm->FAQtext;
    type(u"!"_s);
    const auto writeBack = [] {
        FAQForm->FaqList->setSelectedIndex(3);
        QTest::mouseClick(FAQForm->EditBut, Qt::LeftButton);
        QTest::keyClicks(QAForm->Answer, u"More."_s);
        QAForm->EditDone->trigger();
    };
    if (edit == u"undo ok")
        writeBack();
    else
        text.replaceAll(TextSearch(u"word"_s, {Qt::CaseSensitive}), u"term"_s);
    FAQForm->Journal->flush();
    const std::u16string before = unitsOf(text);
    const std::string path = FAQForm->Journal->path();
    const std::size_t start = readFile(QString::fromStdString(path)).size();
    if (edit == u"replace all") {
        QCOMPARE(text.replaceAll(TextSearch(u"term"_s, {Qt::CaseSensitive}), u"longer word"_s), 12000);
    } else if (edit.startsWith(u"undo")) {
        text.undo();
    } else if (edit == u"paste") {
        text.replaceSelection(QString(300000, u'p'));
    } else {
        writeBack();
    }
    const std::u16string after = unitsOf(text);
    QVERIFY(after != before);
    const std::string journal = readFile(QString::fromStdString(path)).toStdString();
    const std::string snapshotFile = readFile(QString::fromStdString(path.substr(0, path.size() - 8) + ".snapshot")).toStdString();
    const std::optional<JournalSnapshot> base = readSnapshot(snapshotFile);
    QVERIFY(base);
    int records = 0;
    for (const std::size_t cut : recordEnds(journal)) {
        if (cut < start)
            continue;
        ++records;
        const std::optional<JournalContents> read = readJournal(std::string_view(journal).substr(0, cut));
        QVERIFY(read);
        const std::optional<std::u16string> recovered = replayJournal(*base, read->edits);
        QVERIFY(recovered);
        QVERIFY2(*recovered == before || (*recovered == after && cut == journal.size()),
                 qPrintable(u"cut at %1 of %2"_s.arg(cut).arg(journal.size())));
    }
    QVERIFY(records > 1);
    dialogs.answers.push_back(Reply::No);
    FAQForm->close();
}

void TestCrashRecovery::recoveryKeepsTheEncoding_data()
{
    QTest::addColumn<bool>("editFirst");
    QTest::addColumn<bool>("snapshotLost");
    QTest::newRow("Use UTF-8 after an edit") << true << false;
    QTest::newRow("Use UTF-8 after an edit, killed before the snapshot") << true << true;
    QTest::newRow("Use UTF-8 before the first edit") << false << false;
    QTest::newRow("Use UTF-8 before the first edit, killed before the snapshot") << false << true;
}

// A Windows-1252 text made UTF-8 by the user comes back UTF-8, with the character that
// made it so; a journal killed before its snapshot reached the disk reads the file in its own.
void TestCrashRecovery::recoveryKeepsTheEncoding()
{
    QFETCH(bool, editFirst);
    QFETCH(bool, snapshotLost);
    std::filesystem::remove_all(folder());
    const QString name = path(u"faq.txt"_s);
    writeFile(name, "Caf\xe9 FAQ\r\n");
    dialogs.files.push_back(name);
    FAQForm->Open->trigger();
    QTextCursor end = FAQForm->FAQtext->textCursor();
    end.movePosition(QTextCursor::End);
    FAQForm->FAQtext->setTextCursor(end);
    Memo &text = *FAQForm->FAQtext;
    if (editFirst)
        text.replaceSelection(u"\u00e9"_s);
    dialogs.choices.push_back(0);
    text.replaceSelection(u"\u0141"_s);
    type(u"!"_s);
    QVERIFY(FAQForm->FAQtext->textCopy().encoding() == Encoding::utf8());
    const std::string expected = FAQForm->FAQtext->textCopy().text();
    const std::string journal = FAQForm->Journal->path();
    crash();
    if (snapshotLost)
        QVERIFY(std::filesystem::remove(journal.substr(0, journal.size() - 8) + ".snapshot"));
    dialogs.choices.push_back(0);
    FAQForm->RecoverJournals();
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), expected);
    QVERIFY(FAQForm->FAQtext->textCopy().encoding() == Encoding::utf8());
    FAQForm->Save->trigger();
    QCOMPARE(readFile(name), QByteArray::fromStdString(expected));
}

void TestCrashRecovery::editorEditComesBack_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("an edit of block 2, written back in place")
        << 2 << QByteArray("T\r\n" + QByteArray::fromStdString(S) + "\r\nQ1\r\n---\r\nA1\r\n"
                           + QByteArray::fromStdString(S) + "\r\nQ2\r\n---\r\nA2 typed\r\n");
    QTest::newRow("a new block, added")
        << 0 << QByteArray("T\r\n" + QByteArray::fromStdString(S) + "\r\nQ1\r\n---\r\nA1\r\n"
                           + QByteArray::fromStdString(S) + "\r\nQ2\r\n---\r\nA2\r\n"
                           + QByteArray::fromStdString(S) + "\r\nNew typed\r\n---");
}

// What the question and answer editor held when the program was killed comes back at the
// next start, with the document it belongs to, and Ok writes it where it would have gone.
void TestCrashRecovery::editorEditComesBack()
{
    QFETCH(int, entry);
    QFETCH(QByteArray, saved);
    std::filesystem::remove_all(folder());
    openText({"T", S, "Q1", "---", "A1", S, "Q2", "---", "A2"});
    if (entry > 0) {
        FAQForm->FaqList->setSelectedIndex(entry);
        QTest::mouseClick(FAQForm->EditBut, Qt::LeftButton);
        QTest::keyClicks(QAForm->Answer, u" typed"_s);
    } else {
        QTest::mouseClick(FAQForm->Add, Qt::LeftButton);
        QTest::keyClicks(QAForm->Question, u"New typed"_s);
    }
    crash();
    QVERIFY(!QAForm->isVisible());
    dialogs.choices.push_back(0);
    FAQForm->RecoverJournals();
    QCOMPARE(dialogs.questions.size(), 1);
    QVERIFY(dialogs.questions[0].contains(entry > 0 ? u"An unfinished edit of 'Q2'"_s : u"An unfinished edit of 'New typed'"_s));
    QVERIFY(QAForm->isVisible());
    QCOMPARE(QAForm->EditItem, entry);
    QCOMPARE(FAQForm->windowTitle(), u"Nobrex - "_s + path(u"faq.txt"_s));
    // Kept through a second crash before Ok, and gone once Ok wrote it.
    crash();
    dialogs.choices.push_back(0);
    FAQForm->RecoverJournals();
    QCOMPARE(journals(), 1);
    QAForm->EditDone->trigger();
    QCOMPARE(journals(), 1); // the main text's, now changed
    FAQForm->Save->trigger();
    QCOMPARE(readFile(path(u"faq.txt"_s)), saved);
    QCOMPARE(journals(), 0);
}

void TestCrashRecovery::editorEditOfALongLineComesBack_data()
{
    QTest::addColumn<bool>("longQuestion");
    QTest::newRow("a long answer line") << false;
    QTest::newRow("a long question line") << true;
}

// A line the editor shows in pieces comes back as the one line it is, and an answer after a
// question shown in pieces comes back at all.
void TestCrashRecovery::editorEditOfALongLineComesBack()
{
    QFETCH(bool, longQuestion);
    std::filesystem::remove_all(folder());
    const std::string line(100'001, 'x');
    openText({"T", S, longQuestion ? line + "?" : "Q1", "---", longQuestion ? "A1" : line});
    FAQForm->FaqList->setSelectedIndex(1);
    QTest::mouseClick(FAQForm->EditBut, Qt::LeftButton);
    QVERIFY((longQuestion ? QAForm->Question : QAForm->Answer)->shown().showsPieces());
    QTest::keyClick(QAForm->Answer, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(QAForm->Answer, u"typed "_s);
    const std::string question = QAForm->Question->textCopy().text();
    const std::string answer = QAForm->Answer->textCopy().text();
    crash();
    dialogs.choices.push_back(0);
    FAQForm->RecoverJournals();
    QCOMPARE(dialogs.questions.size(), 1);
    QVERIFY(QAForm->isVisible());
    QCOMPARE(QAForm->Question->textCopy().text(), question);
    QCOMPARE(QAForm->Answer->textCopy().text(), answer);
    QAForm->EditDone->trigger();
    FAQForm->Save->trigger();
    const QByteArray block = longQuestion ? QByteArray::fromStdString(line + "?\r\n---\r\ntyped A1")
                                          : QByteArray::fromStdString("Q1\r\n---\r\ntyped " + line);
    QCOMPARE(readFile(path(u"faq.txt"_s)), "T\r\n" + QByteArray::fromStdString(S) + "\r\n" + block + "\r\n");
}

void TestCrashRecovery::textTheFileHoldsEndsWithoutABox_data()
{
    QTest::addColumn<bool>("emergencyFile");
    QTest::newRow("a journal left as a save completed") << false;
    QTest::newRow("a .save with the file's bytes") << true;
}

// Killed just as a save completed: what is left holds nothing the file does not, so it goes
// without a question.
void TestCrashRecovery::textTheFileHoldsEndsWithoutABox()
{
    QFETCH(bool, emergencyFile);
    std::filesystem::remove_all(folder());
    const QString name = path(u"faq.txt"_s);
    writeFile(name, "Title\r\n");
    dialogs.files.push_back(name);
    FAQForm->Open->trigger();
    if (emergencyFile) {
        QTest::qWait(20);
        writeFile(name + u".save"_s, "Title\r\n");
        dialogs.files.push_back(name);
        FAQForm->Open->trigger();
        QVERIFY(!QFile::exists(name + u".save"_s));
    } else {
        type(u"New "_s);
        FAQForm->Journal->flush();
        const std::string journal = FAQForm->Journal->path();
        const std::string snapshot = journal.substr(0, journal.size() - 8) + ".snapshot";
        for (const std::string &file : {journal, snapshot})
            std::filesystem::copy_file(file, file + ".kept");
        FAQForm->Save->trigger();
        for (const std::string &file : {journal, snapshot})
            std::filesystem::rename(file + ".kept", file);
        crash();
        FAQForm->RecoverJournals();
        QCOMPARE(journals(), 0);
    }
    QVERIFY(dialogs.questions.isEmpty());
}

// With two texts left, recovering the second asks about the first, just recovered, with a
// Cancel that keeps both.
void TestCrashRecovery::recoveringASecondTextOffersCancel()
{
    std::filesystem::remove_all(folder());
    type(u"First draft"_s);
    crash();
    type(u"Second draft"_s);
    crash();
    dialogs.choices.insert(dialogs.choices.end(), {0, 0, 2});
    FAQForm->RecoverJournals();
    QCOMPARE(dialogs.questions.size(), 3);
    QVERIFY(dialogs.questions[0].contains(u"Untitled, beginning 'First draft', was last changed"_s));
    QVERIFY(dialogs.questions[1].contains(u"Untitled, beginning 'Second draft',"_s));
    QCOMPARE(dialogs.questions[2], u"Nobrex|The current file has been changed. Save changes?|&Yes|&No|Cancel"_s);
    QCOMPARE(QString::fromStdString(FAQForm->FAQtext->textCopy().text()), u"First draft"_s);
    QCOMPARE(journals(), 2);
    dialogs.answers.push_back(Reply::No);
    FAQForm->close();
}

void TestCrashRecovery::openSaysAnotherRunHoldsChanges_data()
{
    QTest::addColumn<int>("choice");
    QTest::newRow("Open") << 0;
    QTest::newRow("Cancel") << 1;
}

// Another Nobrex, alive, holds unsaved changes of the file: Open says so before it opens.
void TestCrashRecovery::openSaysAnotherRunHoldsChanges()
{
    QFETCH(int, choice);
    std::filesystem::remove_all(folder());
    const QString name = path(u"faq.txt"_s);
    writeFile(name, "Title\r\n");
    JournalWriter other(folder(), {"boot", 4242, name.toStdString(), "UTF-8", 7, 0, 0, -1, ""}, std::nullopt);
    other.append(5, 0, u"!");
    dialogs.files.push_back(name);
    dialogs.choices.push_back(choice);
    FAQForm->Open->trigger();
    QCOMPARE(dialogs.questions.size(), 1);
    QVERIFY(dialogs.questions[0].contains(u"is open in another Nobrex"_s));
    QCOMPARE(FAQForm->windowTitle(), choice == 0 ? u"Nobrex - "_s + name : u"Nobrex - Untitled"_s);
    other.finish();
}

void TestCrashRecovery::startUpChoices_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("left");
    QTest::newRow("Recover") << 0 << u"Draft"_s << 1;
    QTest::newRow("Discard") << 1 << QString() << 0;
    QTest::newRow("Later") << 2 << QString() << 1;
}

// An untitled text: the box names it and offers the three answers; Recover brings it back
// untitled and modified, Discard removes the journal, Later keeps it for the next start.
void TestCrashRecovery::startUpChoices()
{
    QFETCH(int, choice);
    QFETCH(QString, text);
    QFETCH(int, left);
    std::filesystem::remove_all(folder());
    type(u"Draft"_s);
    crash();
    dialogs.choices.push_back(choice);
    FAQForm->RecoverJournals();
    QCOMPARE(dialogs.questions.size(), 1);
    QVERIFY(dialogs.questions[0].startsWith(u"Nobrex 1.0|Untitled, beginning 'Draft', was last changed at "_s));
    QVERIFY(dialogs.questions[0].endsWith(u"|Recover|Discard|Later"_s));
    QCOMPARE(QString::fromStdString(FAQForm->FAQtext->textCopy().text()), text);
    QCOMPARE(FAQForm->FAQtext->isModified(), choice == 0);
    QCOMPARE(FAQForm->windowTitle(), u"Nobrex - Untitled"_s);
    // A recovered text is journalled anew at once; the one it came from is gone.
    QCOMPARE(journals(), left);
    if (choice == 0) {
        dialogs.answers.push_back(Reply::No);
        FAQForm->close();
        QCOMPARE(journals(), 0);
    } else if (choice == 2) {
        crash();
        dialogs.choices.push_back(1);
        FAQForm->RecoverJournals();
        QCOMPARE(dialogs.questions.size(), 2);
        QCOMPARE(journals(), 0);
    }
}

void TestCrashRecovery::fileChangedSinceOpensUntitled()
{
    std::filesystem::remove_all(folder());
    openText({"Title", S, "Q", "---", "A"});
    type(u"Mine "_s);
    const std::string mine = FAQForm->FAQtext->textCopy().text();
    crash();
    writeFile(path(u"faq.txt"_s), "Theirs\r\n");
    dialogs.choices.push_back(0);
    FAQForm->RecoverJournals();
    QVERIFY(dialogs.questions.value(0).contains(u"The file has changed on disk since then"_s));
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), mine);
    QCOMPARE(FAQForm->windowTitle(), u"Nobrex - Untitled"_s);
    QCOMPARE(readFile(path(u"faq.txt"_s)), QByteArray("Theirs\r\n"));
}

void TestCrashRecovery::openOffersWhatWaitsForTheFile_data()
{
    QTest::addColumn<bool>("emergencyFile");
    QTest::addColumn<int>("choice");
    QTest::newRow("journal, Recover") << false << 0;
    QTest::newRow("journal, Later") << false << 2;
    QTest::newRow("journal, Discard") << false << 1;
    QTest::newRow("newer .save, Recover") << true << 0;
    QTest::newRow("newer .save, Discard") << true << 1;
}

// Open of a file with a journal left, or an emergency save newer than it, asks first;
// anything but Recover opens the file as usual.
void TestCrashRecovery::openOffersWhatWaitsForTheFile()
{
    QFETCH(bool, emergencyFile);
    QFETCH(int, choice);
    std::filesystem::remove_all(folder());
    const QString name = path(u"faq.txt"_s);
    writeFile(name, "Title\r\n");
    const QString save = name + u".save"_s;
    QFile::remove(save);
    if (emergencyFile) {
        QTest::qWait(20);
        writeFile(save, "Saved Title\r\n");
    } else {
        dialogs.files.push_back(name);
        FAQForm->Open->trigger();
        type(u"Saved "_s);
        crash();
        dialogs.choices.push_back(2);
        FAQForm->RecoverJournals();
    }
    dialogs.files.push_back(name);
    dialogs.choices.push_back(choice);
    FAQForm->Open->trigger();
    QVERIFY(dialogs.questions.constLast().contains(emergencyFile ? save : name));
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), choice == 0 ? "Saved Title\r\n" : "Title\r\n");
    QCOMPARE(FAQForm->FAQtext->isModified(), choice == 0);
    QCOMPARE(FAQForm->windowTitle(), u"Nobrex - "_s + name);
    // A recovered text has a journal of its own from the start.
    QCOMPARE(journals(), choice == 0 || (!emergencyFile && choice == 2) ? 1 : 0);
    QCOMPARE(QFile::exists(save), emergencyFile && choice != 1);
    if (choice == 0) {
        // A changed text: Open asks about it first, and Recover asks no second time.
        QTest::qWait(20);
        writeFile(save, "Saved again\r\n");
        dialogs.answers.push_back(Reply::No);
        dialogs.files.push_back(name);
        dialogs.choices.push_back(0);
        const qsizetype asked = dialogs.questions.size();
        FAQForm->Open->trigger();
        QCOMPARE(dialogs.questions.size(), asked + 2);
        QCOMPARE(FAQForm->FAQtext->textCopy().text(), "Saved again\r\n");
    }
    if (choice == 0)
        dialogs.answers.push_back(Reply::No);
    FAQForm->close();
}

// Save starts the journal over from the saved text; New, Open and Exit after the question end
// it; a clean exit leaves none.
void TestCrashRecovery::journalEndsWhenTheTextIsSafe()
{
    std::filesystem::remove_all(folder());
    QCOMPARE(journals(), 0);
    type(u"Title"_s);
    QCOMPARE(journals(), 1);
    dialogs.files.push_back(path(u"saved.txt"_s));
    FAQForm->Save->trigger();
    QCOMPARE(journals(), 0);
    type(u"!"_s);
    QCOMPARE(journals(), 1);
    // A save that fails keeps it.
    std::filesystem::remove(path(u"saved.txt"_s).toStdString());
    QDir(dir.path()).mkdir(u"saved.txt"_s);
    FAQForm->Save->trigger();
    QCOMPARE(dialogs.errors.size(), 1);
    QCOMPARE(journals(), 1);
    dialogs.answers.push_back(Reply::No);
    FAQForm->New->trigger();
    QCOMPARE(journals(), 0);
    type(u"x"_s);
    openText({"Other"}, u"other.txt"_s);
    QCOMPARE(journals(), 0);
    type(u"y"_s);
    dialogs.answers.push_back(Reply::No);
    FAQForm->close();
    QCOMPARE(journals(), 0);
}

// Every change undone: the text is the file's again, and an emergency save writes nothing.
void TestCrashRecovery::emergencySaveOfTheFilesOwnTextWritesNothing()
{
    std::filesystem::remove_all(folder());
    openText({"Title", S, "Q", "---", "A"});
    type(u"abc"_s);
    for (int i = 0; i < 3; ++i)
        FAQForm->FAQtext->undo();
    QVERIFY(FAQForm->FAQtext->isModified());
    FAQForm->EmergencySave();
    QVERIFY(!QFile::exists(path(u"faq.txt.save"_s)));
    QCOMPARE(journals(), 0);
}

void TestCrashRecovery::foreignFilesAreLeftAlone()
{
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder());
    const QString foreign = QString::fromStdString(folder()) + u"/notes.journal"_s;
    writeFile(foreign, "not a journal");
    // A journal torn in its header is no journal either.
    writeFile(QString::fromStdString(folder()) + u"/torn.journal"_s, "NOBREX JOURNAL 1\n\x10\0\0");
    FAQForm->RecoverJournals();
    QVERIFY(dialogs.questions.isEmpty());
    QVERIFY(QFile::exists(foreign));
}

void TestCrashRecovery::turnedOff()
{
    std::filesystem::remove_all(folder());
    qputenv("NOBREX_NO_JOURNAL", "1");
    destroyForms();
    createForms();
    type(u"Title"_s);
    qunsetenv("NOBREX_NO_JOURNAL");
    QCOMPARE(journals(), 0);
    QVERIFY(!FAQForm->Journal->enabled());
}

QTEST_MAIN(TestCrashRecovery)
#include "tst_crashrecovery.moc"
