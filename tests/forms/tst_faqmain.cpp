// SPDX-License-Identifier: GPL-3.0-or-later
#include "formsfixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QWindow>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
// Questions are compared as whole strings, with the caption and the message joined by '|'. This
// one constant therefore pins both parts of the unsaved-changes prompt that New, Open and Close
// ask.
const QString Prompt = u"Nobrex|The current file has been changed. Save changes?"_s;
}

// Each private slot runs as one Qt Test function against the FAQForm window and the dialogs
// recorder used throughout. A slot whose name ends in _data fills a table, and Qt Test runs the
// slot of the same name once for each of its rows.
class TestFAQmain : public FormsFixture
{
    Q_OBJECT

private Q_SLOTS:
    void startsUntitledAndEmpty();
    void listFollowsTyping();
    void newClearsEverything();
    void promptOutcomes_data();
    void promptOutcomes();
    void openLoadsAndNames();
    void openOfEqualTextOnlyRenames();
    void openOfMissingFileChangesNothing();
    void saveOfUntitledNamesButKeepsCaption();
    void saveIntoMissingFolderKeepsModified();
    void saveAsCancelledChangesNothing();
    void saveAsRenames();
    void saveOverChangeOnDisk_data();
    void saveOverChangeOnDisk();
    void captionShowsPathAsItIs_data();
    void captionShowsPathAsItIs();
    void dialogsProposeNames();
    void closeWithFailingSaveStaysOpen();
    void escapedExceptionShowsErrorBox();
    void keyboardContextMenus_data();
    void keyboardContextMenus();
    void windowShortcuts_data();
    void windowShortcuts();
};

void TestFAQmain::startsUntitledAndEmpty()
{
    // An empty document is named Untitled in both the caption and the save dialog, and its text
    // starts empty and in UTF-8.
    QCOMPARE(FAQForm->windowTitle(), u"Nobrex - Untitled"_s);
    QCOMPARE(FAQForm->SaveDialog.FileName(), u"Untitled"_s);
    QCOMPARE(FAQForm->FaqList->count(), 0);
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), "");
    QCOMPARE(FAQForm->FAQtext->textCopy().encoding(), Encoding::utf8());
    QVERIFY(!FAQForm->FAQtext->isModified());
    // The document is unmodified, so close() succeeds without asking anything, as the empty
    // questions list confirms.
    QVERIFY(FAQForm->close());
    QVERIFY(dialogs.questions.isEmpty());
}

void TestFAQmain::listFollowsTyping()
{
    // The first typed line becomes the title entry, and typing sets the modified flag.
    type(u"Title"_s);
    QCOMPARE(FAQForm->FaqList->items(), Strings{"Title"});
    QVERIFY(FAQForm->FAQtext->isModified());

    FAQForm->FaqList->setSelectedIndex(0);
    // Selecting the title entry took the caret to line 0.
    FAQForm->FAQtext->moveCursor(QTextCursor::End);
    // Return and then the separator S on a line of its own start a block whose question is still
    // empty, hence the "" entry.
    QTest::keyClick(FAQForm->FAQtext, Qt::Key_Return);
    type(QString::fromStdString(S));
    QCOMPARE(FAQForm->FaqList->items(), (Strings{"Title", ""}));
    QTest::keyClick(FAQForm->FAQtext, Qt::Key_Return);
    // Typing the question fills that entry. After these edits no entry is selected, although entry
    // 0 was selected above.
    type(u"Why?"_s);
    QCOMPARE(FAQForm->FaqList->items(), (Strings{"Title", "Why?"}));
    QCOMPARE(FAQForm->FaqList->selectedIndex(), -1);
}

void TestFAQmain::newClearsEverything()
{
    const QString cp1252 = path(u"cp1252.txt"_s);
    // The single byte 0xE9 is not valid UTF-8, and the open is expected to read the file as
    // Windows-1252.
    writeFile(cp1252, "caf\xe9");
    dialogs.files = {cp1252};
    FAQForm->Open->trigger();
    QCOMPARE(FAQForm->FAQtext->textCopy().encoding(), Encoding::windows1252());
    type(u"x"_s);
    // The typed "x" made the document modified, so New shows the prompt; answering No drops the
    // edit without saving it.
    dialogs.answers = {Reply::No};
    FAQForm->New->trigger();
    QCOMPARE(dialogs.questions, QStringList{Prompt});
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), "");
    QVERIFY(!FAQForm->FAQtext->isModified());
    QCOMPARE(FAQForm->FaqList->count(), 0);
    QCOMPARE(FAQForm->windowTitle(), u"Nobrex - Untitled"_s);

    // Nothing to ask the second time.
    FAQForm->New->trigger();
    QCOMPARE(dialogs.questions.size(), 1);
    // A new text is UTF-8, whatever the one before it was.
    type(u"y"_s);
    // A key event with Qt::Key_unknown carrying the text é makes the text area insert the event's
    // text instead of a mapped key.
    QKeyEvent accent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, u"\u00e9"_s);
    QApplication::sendEvent(FAQForm->FAQtext, &accent);
    // é is stored as the two UTF-8 bytes C3 A9. Had the Windows-1252 encoding of the earlier file
    // carried over, it would be the single byte E9.
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), "y\xc3\xa9");
    QCOMPARE(FAQForm->FaqList->items(), Strings{"y\xc3\xa9"});
    // The list's items() hold the raw bytes, while its model gives the view the decoded QString.
    QCOMPARE(FAQForm->FaqList->model()->index(0, 0).data().toString(), u"y\u00e9"_s);
}

// The command that meets the unsaved-changes prompt in promptOutcomes.
enum class Command { New, Open, Close };

// named opens doc.txt before typing, so a Yes can save without a dialog. saved means doc.txt holds
// the typed text afterwards, and goesOn means the command completes. Each command gets four rows,
// twelve in all. For example, "close, yes and the save dialog cancelled" is untitled: Yes leads to
// a save dialog that is cancelled, nothing is written and the window stays open.
void TestFAQmain::promptOutcomes_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<Reply>("answer");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("goesOn");

    const std::pair<const char *, Command> commands[] = {
        {"new", Command::New}, {"open", Command::Open}, {"close", Command::Close}};
    for (const auto &[name, command] : commands) {
        // No discards the edit and lets the command go on; saved is false because doc.txt keeps
        // "old".
        QTest::addRow("%s, no", name) << command << Reply::No << true << false << true;
        QTest::addRow("%s, yes on a named document", name)
            << command << Reply::Yes << true << true << true;
        QTest::addRow("%s, yes and the save dialog cancelled", name)
            << command << Reply::Yes << false << false << false;
        QTest::addRow("%s, escape", name) << command << Reply::Cancel << true << false << false;
    }
}

void TestFAQmain::promptOutcomes()
{
    QFETCH(Command, command);
    QFETCH(Reply, answer);
    QFETCH(bool, named);
    QFETCH(bool, saved);
    QFETCH(bool, goesOn);

    const QString document = path(u"doc.txt"_s);
    const QString other = path(u"other.txt"_s);
    // other.txt ends in CRLF, so the Open rows can check that its bytes are loaded exactly as they
    // are.
    writeFile(document, "old");
    writeFile(other, "other\r\n");
    if (named) {
        dialogs.files = {document};
        // OpenClick is called directly and takes its file name from dialogs.files.
        FAQForm->OpenClick();
    }
    type(u"typed "_s);
    const std::string typed = FAQForm->FAQtext->textCopy().text();
    const QString caption = FAQForm->windowTitle();

    dialogs.answers = {answer};
    // Yes on an untitled document shows a save dialog. The empty name queued for it cancels that
    // dialog, and with it the command.
    if (answer == Reply::Yes && !named)
        dialogs.files.push_back(QString());
    // The prompt comes before the open dialog, so the name for Open is queued behind any
    // save-dialog entry.
    if (command == Command::Open && goesOn)
        dialogs.files.push_back(other);

    bool closed = false;
    switch (command) {
    case Command::New:
        FAQForm->New->trigger();
        break;
    case Command::Open:
        FAQForm->Open->trigger();
        break;
    case Command::Close:
        closed = FAQForm->close();
        break;
    }

    // Every row asks exactly one question and shows no error box.
    QCOMPARE(dialogs.questions, QStringList{Prompt});
    QVERIFY(dialogs.errors.isEmpty());
    // Only the rows that save change doc.txt. The caret starts at the beginning of the opened
    // text, so typed reads "typed old" there.
    QCOMPARE(readFile(document), saved ? QByteArray::fromStdString(typed) : QByteArray("old"));
    // A command that stops leaves the text, the modified flag, the caption and the document name
    // as they were, and the window open.
    if (!goesOn) {
        QCOMPARE(FAQForm->FAQtext->textCopy().text(), typed);
        QVERIFY(FAQForm->FAQtext->isModified());
        QCOMPARE(FAQForm->windowTitle(), caption);
        QCOMPARE(FAQForm->SaveDialog.FileName(), named ? document : u"Untitled"_s);
        QVERIFY(!closed);
        return;
    }
    switch (command) {
    case Command::New:
        QCOMPARE(FAQForm->FAQtext->textCopy().text(), "");
        QCOMPARE(FAQForm->windowTitle(), u"Nobrex - Untitled"_s);
        break;
    case Command::Open:
        // The CRLF line ending survives the open unchanged.
        QCOMPARE(FAQForm->FAQtext->textCopy().text(), "other\r\n");
        QCOMPARE(FAQForm->windowTitle(), "Nobrex - "_L1 + other);
        break;
    case Command::Close:
        QVERIFY(closed);
        break;
    }
}

void TestFAQmain::openLoadsAndNames()
{
    const QString file = path(u"faq.txt"_s);
    // T is the title, S separates blocks and "---" divides a question from its answer. The entries
    // are therefore the title and the first line of each block: T, q1 and q2.
    writeFile(file, QByteArray::fromStdString(joined({"T", S, "q1", "---", "a1", S, "q2"})));
    dialogs.files = {file};
    FAQForm->Open->trigger();
    QCOMPARE(FAQForm->FaqList->items(), (Strings{"T", "q1", "q2"}));
    // A freshly opened document is unmodified, and both the save dialog and the open dialog now
    // propose its path.
    QVERIFY(!FAQForm->FAQtext->isModified());
    QCOMPARE(FAQForm->windowTitle(), "Nobrex - "_L1 + file);
    QCOMPARE(FAQForm->SaveDialog.FileName(), file);
    QCOMPARE(FAQForm->OpenDialog.FileName(), file);
}

void TestFAQmain::openOfEqualTextOnlyRenames()
{
    // The file written next holds exactly the text typed here.
    type(u"same"_s);
    const QString file = path(u"same.txt"_s);
    writeFile(file, "same");
    FAQForm->FaqList->setSelectedIndex(0);
    QSignalSpy changes(FAQForm->FAQtext, &Memo::changed);

    // The typed text made the document modified, so Open asks first; answering No lets it go on
    // without saving.
    dialogs.answers = {Reply::No};
    dialogs.files = {file};
    FAQForm->Open->trigger();
    // The loaded bytes equal the current text, so nothing is replaced. There is no changed signal,
    // entry 0 stays selected and the modified flag stays set; only the caption takes the file's
    // path.
    QCOMPARE(changes.count(), 0);
    QVERIFY(FAQForm->FAQtext->isModified());
    QCOMPARE(FAQForm->FaqList->selectedIndex(), 0);
    QCOMPARE(FAQForm->windowTitle(), "Nobrex - "_L1 + file);
}

void TestFAQmain::openOfMissingFileChangesNothing()
{
    type(u"kept"_s);
    const QString missing = path(u"missing.txt"_s);
    dialogs.answers = {Reply::No};
    dialogs.files = {missing};
    FAQForm->Open->trigger();
    // A failed open shows an error box captioned "Nobrex 1.0" that names the path. The document
    // keeps its text, its modified flag and its Untitled name.
    QCOMPARE(dialogs.errors, QStringList{"Cannot open file "_L1 + missing + "."_L1});
    QCOMPARE(dialogs.errorCaptions, QStringList{u"Nobrex 1.0"_s});
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), "kept");
    QVERIFY(FAQForm->FAQtext->isModified());
    QCOMPARE(FAQForm->windowTitle(), u"Nobrex - Untitled"_s);
    QCOMPARE(FAQForm->SaveDialog.FileName(), u"Untitled"_s);
}

void TestFAQmain::saveOfUntitledNamesButKeepsCaption()
{
    type(u"draft"_s);
    const QString file = path(u"draft.txt"_s);
    dialogs.files = {file};
    // Save on an untitled document asks for a name through the save dialog, writes the file and
    // clears the modified flag.
    FAQForm->Save->trigger();
    QCOMPARE(readFile(file), QByteArray("draft"));
    QVERIFY(!FAQForm->FAQtext->isModified());
    QCOMPARE(FAQForm->SaveDialog.FileName(), file);
    // SaveDialog now holds the path, yet the caption still reads Untitled. Open and Save As put a
    // path in the caption; this Save does not.
    QCOMPARE(FAQForm->windowTitle(), u"Nobrex - Untitled"_s);

    // Named now: the second Save asks nothing.
    type(u"!"_s);
    FAQForm->Save->trigger();
    QCOMPARE(readFile(file), QByteArray("draft!"));
    // Only one file request was made in total, because the second Save wrote "draft!" straight to
    // the known name.
    QCOMPARE(dialogs.fileRequests.size(), std::size_t(1));
}

void TestFAQmain::saveIntoMissingFolderKeepsModified()
{
    type(u"text"_s);
    const QString file = path(u"no/such/folder/x.txt"_s);
    dialogs.files = {file};
    FAQForm->Save->trigger();
    // Writing into a folder that does not exist fails with "Cannot create file", and the text
    // stays modified.
    QCOMPARE(dialogs.errors, QStringList{"Cannot create file "_L1 + file + "."_L1});
    QVERIFY(FAQForm->FAQtext->isModified());
    // The dialog named the document before the write failed.
    QCOMPARE(FAQForm->SaveDialog.FileName(), file);
    QCOMPARE(FAQForm->windowTitle(), u"Nobrex - Untitled"_s);
}

void TestFAQmain::saveAsCancelledChangesNothing()
{
    type(u"text"_s);
    // An empty name stands for a cancelled dialog.
    dialogs.files = {QString()};
    FAQForm->SaveAs->trigger();
    QVERIFY(FAQForm->FAQtext->isModified());
    // Cancelling Save As keeps both the document name and the caption.
    QCOMPARE(FAQForm->SaveDialog.FileName(), u"Untitled"_s);
    QCOMPARE(FAQForm->windowTitle(), u"Nobrex - Untitled"_s);
}

void TestFAQmain::saveAsRenames()
{
    type(u"text"_s);
    const QString file = path(u"as.txt"_s);
    dialogs.files = {file};
    FAQForm->SaveAs->trigger();
    QCOMPARE(readFile(file), QByteArray("text"));
    QVERIFY(!FAQForm->FAQtext->isModified());
    // Unlike Save on an untitled document, Save As puts the new path in the caption.
    QCOMPARE(FAQForm->windowTitle(), "Nobrex - "_L1 + file);
}

// What another program did to the open document's file before Save.
enum class Outside { Appended, Touched, Removed };

void TestFAQmain::saveOverChangeOnDisk_data()
{
    // asked says whether Save first shows the four-part question. choice is the index of the
    // button pressed in it, 0 for &Save and 1 for &Cancel, and -1 in rows that ask nothing.
    QTest::addColumn<Outside>("outside");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("choice");

    QTest::newRow("a line appended, Cancel") << Outside::Appended << true << 1;
    QTest::newRow("a line appended, Save") << Outside::Appended << true << 0;
    // Only the file times change and the bytes stay as loaded. The test expects Save to write
    // without asking.
    QTest::newRow("touched, the bytes as loaded") << Outside::Touched << false << -1;
    // A file removed from disk is written again without a question.
    QTest::newRow("removed: written again") << Outside::Removed << false << -1;
}

void TestFAQmain::saveOverChangeOnDisk()
{
    QFETCH(Outside, outside);
    QFETCH(bool, asked);
    QFETCH(int, choice);

    // openText leaves the document in faq.txt, the path used on the next line.
    openText({"T", S, "q"});
    const QString file = path(u"faq.txt"_s);
    type(u"typed "_s);
    // typed is what Save must write if it goes ahead.
    const QByteArray typed = QByteArray::fromStdString(FAQForm->FAQtext->textCopy().text());
    // onDisk is what must remain in the file when Save is cancelled.
    QByteArray onDisk = readFile(file);
    switch (outside) {
    case Outside::Appended:
        onDisk += "\r\nfrom outside";
        writeFile(file, onDisk);
        break;
    case Outside::Touched: {
        // stat reads the modification time. utimensat then sets the access time (index 0) and the
        // modification time (index 1) to one whole second later, with nanoseconds 0, and leaves
        // the bytes alone.
        struct stat now {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &now), 0);
        const timespec later[2] = {{now.st_mtim.tv_sec + 1, 0}, {now.st_mtim.tv_sec + 1, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), later, 0), 0);
        break;
    }
    case Outside::Removed:
        QVERIFY(QFile::remove(file));
        break;
    }
    // Only rows that expect the question queue a button choice.
    if (asked)
        dialogs.choices = {choice};

    FAQForm->Save->trigger();
    const QStringList question{
        u"Nobrex 1.0|'faq.txt' has changed on disk since it was opened. Save over it?|&Save|&Cancel"_s};
    QCOMPARE(dialogs.questions, asked ? question : QStringList());
    QVERIFY(dialogs.errors.isEmpty());
    // For example, "a line appended, Cancel" has asked true and choice 1. written is then false,
    // the file keeps the appended line and the text stays modified.
    const bool written = !asked || choice == 0;
    QCOMPARE(readFile(file), written ? typed : onDisk);
    QCOMPARE(FAQForm->FAQtext->isModified(), !written);
    // The document name stays the file's path even when Save was cancelled.
    QCOMPARE(FAQForm->SaveDialog.FileName(), file);

    // What Save wrote is what it knows the file by: the next Save asks nothing.
    if (written) {
        // Typing again and saving must ask no new question, so the count stays 1 for rows that
        // asked and 0 for the others.
        type(u"again "_s);
        FAQForm->Save->trigger();
        QCOMPARE(dialogs.questions.size(), asked ? 1 : 0);
        QCOMPARE(readFile(file), QByteArray::fromStdString(FAQForm->FAQtext->textCopy().text()));
    }
}

void TestFAQmain::captionShowsPathAsItIs_data()
{
    QTest::addColumn<QString>("name");
    // Qt treats "[*]" in a window title as the place of the modified mark. These names carry it
    // inside the name, doubled, and at the end of the path.
    QTest::newRow("placeholder inside") << u"a[*]b.txt"_s;
    QTest::newRow("two placeholders") << u"[*][*]x.txt"_s;
    QTest::newRow("placeholder last") << u"x.[*]"_s;
}

void TestFAQmain::captionShowsPathAsItIs()
{
    QFETCH(QString, name);
    const QString file = path(name);
    dialogs.files = {file};
    FAQForm->SaveAs->trigger();
    // What the window system is given, which is what the user reads.
    FAQForm->winId();
    // winId created the native window, so windowHandle() is not null here.
    QCOMPARE(FAQForm->windowHandle()->title(), "Nobrex - "_L1 + file);
}

void TestFAQmain::dialogsProposeNames()
{
    const QString first = path(u"first.txt"_s);
    writeFile(first, "1");
    // Four names are queued. The first Open loads first.txt, and the three empty names cancel the
    // second Open, the Save As and the Save.
    dialogs.files = {first, QString(), QString(), QString()};
    FAQForm->Open->trigger();
    // The document is unmodified after the open, so New asks nothing and shows no file dialog.
    FAQForm->New->trigger();
    FAQForm->Open->trigger();
    FAQForm->SaveAs->trigger();
    FAQForm->Save->trigger();

    // The four requests are Open, Open, Save As and Save. Save still needs a dialog because New
    // made the document untitled again.
    QCOMPARE(dialogs.fileRequests.size(), std::size_t(4));
    const FileDialogRequest &firstOpen = dialogs.fileRequests[0];
    QCOMPARE(firstOpen.kind, FileDialogKind::Open);
    QCOMPARE(firstOpen.fileName, u"Untitled"_s);
    QCOMPARE(firstOpen.filters,
             (QStringList{u"Text Files (*.txt)"_s, u"All Files (*.*)"_s}));
    // The open dialog starts on its first filter, Text Files, with no default suffix, while the
    // save dialog proposes txt.
    QCOMPARE(firstOpen.filterIndex, 0);
    QCOMPARE(firstOpen.defaultSuffix, QString());
    // After New the open dialog still proposes the file opened last.
    QCOMPARE(dialogs.fileRequests[1].fileName, first);
    const FileDialogRequest &saveAs = dialogs.fileRequests[2];
    QCOMPARE(saveAs.kind, FileDialogKind::Save);
    QCOMPARE(saveAs.fileName, u"Untitled"_s);
    QCOMPARE(saveAs.defaultSuffix, u"txt"_s);
    // The Save dialog after New proposes Untitled, not first.txt.
    QCOMPARE(dialogs.fileRequests[3].fileName, u"Untitled"_s);
}

void TestFAQmain::closeWithFailingSaveStaysOpen()
{
    const QString file = path(u"locked.txt"_s);
    writeFile(file, "locked");
    dialogs.files = {file};
    FAQForm->Open->trigger();
    // Mode 0444 makes the file read-only, so the save that Close asks for fails.
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    // The caret is at the start after opening, so the text becomes "more locked".
    type(u"more "_s);

    dialogs.answers = {Reply::Yes};
    // Yes starts a save. Its failure makes close() return false, shows the error box and leaves
    // the file unchanged.
    QVERIFY(!FAQForm->close());
    QCOMPARE(dialogs.errors, QStringList{"Cannot create file "_L1 + file + "."_L1});
    QVERIFY(FAQForm->FAQtext->isModified());
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), "more locked");
    QCOMPARE(readFile(file), QByteArray("locked"));
}

void TestFAQmain::escapedExceptionShowsErrorBox()
{
    // Any handler: the guard shows the message with a period, even after one already there.
    runGuarded([] { throw EInvalidOperation("Went wrong."); });
    // EAbort adds no error box, which is why the list holds only the first message.
    runGuarded([] { throw EAbort(); });
    QCOMPARE(dialogs.errors, QStringList{u"Went wrong.."_s});
    QCOMPARE(dialogs.errorCaptions, QStringList{u"Nobrex 1.0"_s});
}

// The usual keys run the File and Help commands from anywhere in the window, while the menu
// items show no shortcut.
void TestFAQmain::windowShortcuts_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("command");
    // How many file dialogs the command shows; each is cancelled.
    QTest::addColumn<int>("fileDialogs");
    // inList puts the focus in the list in some rows and in the text area in others, so that both
    // places are covered.
    QTest::addColumn<bool>("inList");

    QTest::newRow("Ctrl+N New") << QKeySequence(Qt::CTRL | Qt::Key_N) << u"New"_s << 0 << false;
    QTest::newRow("Ctrl+O Open") << QKeySequence(Qt::CTRL | Qt::Key_O) << u"Open"_s << 1 << true;
    QTest::newRow("Ctrl+S Save") << QKeySequence(Qt::CTRL | Qt::Key_S) << u"Save"_s << 1 << false;
    // Ctrl+Shift+S must reach Save As and not Save.
    QTest::newRow("Ctrl+Shift+S Save As") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << u"SaveAs"_s << 1
                                          << true;
    QTest::newRow("Ctrl+Q Exit") << QKeySequence(Qt::CTRL | Qt::Key_Q) << u"Exit"_s << 0 << false;
    QTest::newRow("F1 Manual") << QKeySequence(Qt::Key_F1) << u"Manual"_s << 0 << true;
}

void TestFAQmain::windowShortcuts()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, command);
    QFETCH(int, fileDialogs);
    QFETCH(bool, inList);
    // The keys are pressed into an active window, which the test waits for.
    FAQForm->show();
    FAQForm->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FAQForm));
    const std::pair<QString, QAction *> commands[] = {{u"New"_s, FAQForm->New},   {u"Open"_s, FAQForm->Open},
                                                      {u"Save"_s, FAQForm->Save}, {u"SaveAs"_s, FAQForm->SaveAs},
                                                      {u"Exit"_s, FAQForm->Exit}, {u"Manual"_s, FAQForm->Manual}};
    QStringList triggered;
    for (const auto &[name, action] : commands) {
        // The menu items carry no shortcut of their own, yet the keys below must still trigger
        // them.
        QVERIFY(action->shortcut().isEmpty());
        // FAQForm is the connection's context object; each trigger appends the command's name to
        // triggered.
        connect(action, &QAction::triggered, FAQForm, [&triggered, name] { triggered << name; });
    }
    // Each queued empty name cancels one dialog, so Open, Save and Save As end without touching a
    // file.
    for (int i = 0; i < fileDialogs; ++i)
        dialogs.files.push_back(QString());
    QWidget *focus = inList ? static_cast<QWidget *>(FAQForm->FaqList) : FAQForm->FAQtext;
    focus->setFocus();
    QTest::keySequence(focus, keys);
    // Exactly one command fires per key sequence, and it is the expected one.
    QCOMPARE(triggered, QStringList{command});
    QCOMPARE(dialogs.fileRequests.size(), std::size_t(fileDialogs));
}

// Shift+F10, for a keyboard without a Menu key, opens the context menu of every text area and
// of the list, named after its area.
void TestFAQmain::keyboardContextMenus_data()
{
    // area is the accessible name the widget is looked up by, and the menu must be named area plus
    // " menu". firstItem is the text of the menu's first action.
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("firstItem");
    QTest::newRow("main text") << u"FAQ text"_s << u"Check spelling"_s;
    QTest::newRow("question") << u"Question"_s << u"Check spelling"_s;
    QTest::newRow("answer") << u"Answer"_s << u"Check spelling"_s;
    QTest::newRow("list") << u"Questions"_s << u"&Add"_s;
}

void TestFAQmain::keyboardContextMenus()
{
    QFETCH(QString, area);
    QFETCH(QString, firstItem);
    // A document with one question is opened and its entry selected; AddClick then shows QAForm,
    // whose Question and Answer areas two rows look for.
    openText({"Title", S, "Why?", "---", "Because."});
    FAQForm->FaqList->setSelectedIndex(1);
    FAQForm->AddClick();
    QWidget *window = area == u"Question"_s || area == u"Answer"_s ? static_cast<QWidget *>(QAForm) : FAQForm;
    QWidget *widget = nullptr;
    // Widgets are matched by accessible name; if several match, the last one found is kept.
    for (QWidget *candidate : window->findChildren<QWidget *>())
        if (candidate->accessibleName() == area)
            widget = candidate;
    QVERIFY(widget);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    widget->setFocus();
    // Shift+F10 goes to the focused widget, and the menu it opens becomes the application's active
    // popup.
    QTest::keyClick(widget, Qt::Key_F10, Qt::ShiftModifier);
    // The QPointer goes null when the menu object is destroyed, which the wait after Escape relies
    // on.
    QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QCOMPARE(menu->accessibleName(), area + u" menu"_s);
    QCOMPARE(menu->actions().first()->text(), firstItem);
    // The first item is already active when the menu opens.
    QCOMPARE(menu->activeAction(), menu->actions().first());
    QTest::keyClick(menu, Qt::Key_Escape);
    // Escape closes the menu, and it is destroyed afterwards, hence QTRY_VERIFY.
    QTRY_VERIFY(menu.isNull());
    // Closes the editor that AddClick showed.
    QAForm->CancelBut->trigger();
}

QTEST_MAIN(TestFAQmain)
#include "tst_faqmain.moc"
