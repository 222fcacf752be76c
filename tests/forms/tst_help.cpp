// SPDX-License-Identifier: GPL-3.0-or-later
#include "formsfixture.h"

#include "document/blocks.h"

#include <QAction>
#include <QDir>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The single entry dialogs.questions should record when Manual is triggered on changed text;
// promptOutcomes compares the whole list against it.
const QString Prompt = u"Nobrex|The current file has been changed. Save changes?"_s;

// The title and the question of every block of the shipped manual, in order.
const Strings ManualIndex = {
    "Nobrex Manual",
    "What is Nobrex?",
    "What does a FAQ file look like?",
    "What does the list above the text show?",
    "How do I add a question?",
    "How do I edit a question?",
    "What if the document changes while I edit a question?",
    "How do I remove a question?",
    "How do I put the questions in another order?",
    "Can I type in the text directly?",
    "What do the rules, bold lines and wavy underlines in the text mean?",
    "How do I find the lines that are almost separators?",
    "How is spelling checked?",
    "How do I find and replace text?",
    "How do I start a new FAQ or open one?",
    "How does saving work?",
    "Which characters can a FAQ file hold?",
    "What happens to changes I have not saved?",
    "What if Nobrex is ended without closing its window?",
    "What if Nobrex crashes, is killed or the power fails?",
    "What if a file cannot be opened or saved?",
    "How do I publish my FAQ on the web?",
    "How do I bring in a FAQ I already have?",
    "How do I check my FAQ before it is published?",
    "What happens when I open this manual?",
};

// Makes a folder the current one for a scope: Help Manual reads Manual.txt from there.
class CurrentFolder
{
public:
    // The folder in effect before is read first and put back by the destructor, so a QVERIFY that
    // returns early still leaves the manual folder current for the tests that follow.
    explicit CurrentFolder(const QString &folder) : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }
    // Copying is deleted so only one object puts the previous folder back at the end of the scope.
    CurrentFolder(const CurrentFolder &) = delete;
    CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
    QString m_previous;
};

} // namespace

class TestHelp : public FormsFixture
{
    Q_OBJECT

private:
    // The folder the tests run in, holding a copy of the shipped manual.
    QString m_manualFolder;
    // The shipped manual's bytes, read once; verifyManualShown compares the shown text with them
    // byte for byte.
    QByteArray m_manual;

    // Opens a file holding bytes as the document shown.
    void openDocument(const QString &file, const QByteArray &bytes)
    {
        // The file is written before OpenClick, and its name is queued as the open dialog's reply,
        // so the open reads exactly these bytes.
        writeFile(file, bytes);
        dialogs.files = {file};
        FAQForm->OpenClick();
    }

    // The manual counts as shown only when all five checks hold: exact bytes, the full question
    // list, no modified flag, the title "Manual", and "Untitled" proposed for saving, so a later
    // Save asks for a name.
    void verifyManualShown()
    {
        QCOMPARE(QByteArray::fromStdString(FAQForm->FAQtext->textCopy().text()), m_manual);
        QCOMPARE(FAQForm->FaqList->items(), ManualIndex);
        QVERIFY(!FAQForm->FAQtext->isModified());
        QCOMPARE(FAQForm->windowTitle(), u"Manual"_s);
        QCOMPARE(FAQForm->SaveDialog.FileName(), u"Untitled"_s);
    }

private Q_SLOTS:
    void initTestCase();
    void shippedManualListsEveryQuestion();
    void manualWithoutChanges();
    void promptOutcomes_data();
    void promptOutcomes();
    void missingManualChangesNothing();
    void nothingToAskAfterManual_data();
    void nothingToAskAfterManual();
    void savingTheManualAsksForAName_data();
    void savingTheManualAsksForAName();
    void editBegunBeforeManualIsAdded();
};

// NOBREX_MANUAL names the manual in the source tree; its copy goes into its own folder as
// Manual.txt, and that folder stays current for every test except missingManualChangesNothing.
void TestHelp::initTestCase()
{
    m_manual = readFile(QStringLiteral(NOBREX_MANUAL));
    m_manualFolder = path(u"manual"_s);
    QVERIFY(QDir().mkpath(m_manualFolder));
    QVERIFY(QFile::copy(QStringLiteral(NOBREX_MANUAL), m_manualFolder + u"/Manual.txt"_s));
    QVERIFY(QDir::setCurrent(m_manualFolder));
}

void TestHelp::shippedManualListsEveryQuestion()
{
    // CR LF throughout, as git must keep it: the text area would hide any other break.
    QVERIFY(m_manual.endsWith("\r\n"));
    // Every \n and every \r must belong to a \r\n pair: "a\r\nb\n" has two \n but one \r\n, so
    // this comparison fails on it.
    QCOMPARE(m_manual.count("\n"), m_manual.count("\r\n"));
    QCOMPARE(m_manual.count("\r"), m_manual.count("\r\n"));

    FAQForm->Manual->trigger();
    QVERIFY(dialogs.errors.isEmpty());
    QCOMPARE(FAQForm->FaqList->items(), ManualIndex);
    // Each block one question line and an answer, so Edit shows it whole.
    for (int k = 1; k < int(ManualIndex.size()); ++k) {
        const std::optional<Block> block = ReadBlock(*FAQForm->FAQtext, k);
        QVERIFY(block);
        QCOMPARE(block->question, Strings{ManualIndex[std::size_t(k)]});
        QVERIFY2(!block->answer.empty(), ManualIndex[std::size_t(k)].c_str());
    }
}

void TestHelp::manualWithoutChanges()
{
    // A named and unmodified document is open, so Manual must replace it without asking any
    // question.
    const QString document = path(u"doc.txt"_s);
    openDocument(document, "Doc\r\n" + QByteArray::fromStdString(S) + "\r\nq\r\n---\r\na");

    FAQForm->Manual->trigger();
    QVERIFY(dialogs.questions.isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
    verifyManualShown();
    // The open dialog keeps proposing the document opened before.
    QCOMPARE(FAQForm->OpenDialog.FileName(), document);
}

// named: doc.txt was opened, so Save needs no file dialog; saved: doc.txt ends holding the typed
// text; loaded: the manual replaced the document.
void TestHelp::promptOutcomes_data()
{
    QTest::addColumn<Reply>("answer");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("no") << Reply::No << true << false << true;
    QTest::newRow("yes on a named document") << Reply::Yes << true << true << true;
    // Unnamed, Yes leads to a save dialog whose empty reply cancels it, so nothing is saved and
    // the typed text stays.
    QTest::newRow("yes and the save dialog cancelled") << Reply::Yes << false << false << false;
    QTest::newRow("escape") << Reply::Cancel << true << false << false;
}

void TestHelp::promptOutcomes()
{
    QFETCH(Reply, answer);
    QFETCH(bool, named);
    QFETCH(bool, saved);
    QFETCH(bool, loaded);

    const QString document = path(u"doc.txt"_s);
    // doc.txt is written even when it is not opened, so the rows that save nothing can check it
    // still holds "old".
    writeFile(document, "old");
    if (named)
        openDocument(document, "old");
    type(u"typed "_s);
    const std::string typed = FAQForm->FAQtext->textCopy().text();
    const QString caption = FAQForm->windowTitle();

    dialogs.answers = {answer};
    // The empty name is the save dialog's reply, needed only when Yes must ask where to save.
    if (answer == Reply::Yes && !named)
        dialogs.files = {QString()};
    FAQForm->Manual->trigger();

    QCOMPARE(dialogs.questions, QStringList{Prompt});
    QVERIFY(dialogs.errors.isEmpty());
    QCOMPARE(readFile(document), saved ? QByteArray::fromStdString(typed) : QByteArray("old"));
    if (loaded) {
        verifyManualShown();
        return;
    }
    // Without the manual, the text, the modified flag, the caption and the proposed file name are
    // all as before the prompt.
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), typed);
    QVERIFY(FAQForm->FAQtext->isModified());
    QCOMPARE(FAQForm->windowTitle(), caption);
    QCOMPARE(FAQForm->SaveDialog.FileName(), named ? document : u"Untitled"_s);
}

void TestHelp::missingManualChangesNothing()
{
    const QString empty = path(u"empty"_s);
    QVERIFY(QDir().mkpath(empty));
    // The empty folder holds no Manual.txt, so the load must fail; the previous folder is put back
    // when the test ends.
    const CurrentFolder here(empty);
    QCOMPARE(QDir::currentPath(), QDir(empty).canonicalPath());

    const QString document = path(u"doc.txt"_s);
    openDocument(document, "Doc\r\n" + QByteArray::fromStdString(S) + "\r\nq");
    type(u"My "_s);
    // A selection other than the title, to check that the failed load keeps it.
    FAQForm->FaqList->setSelectedIndex(1);
    const std::string text = FAQForm->FAQtext->textCopy().text();

    // The user agrees to discard the changes, but the load then fails: the typed text, the list,
    // the selection, the caption and the save name must all survive.
    dialogs.answers = {Reply::No};
    FAQForm->Manual->trigger();
    QCOMPARE(dialogs.errors, QStringList{u"Cannot open file Manual.txt."_s});
    QCOMPARE(dialogs.errorCaptions, QStringList{u"Nobrex 1.0"_s});
    QCOMPARE(FAQForm->FAQtext->textCopy().text(), text);
    QVERIFY(FAQForm->FAQtext->isModified());
    // "My Doc" shows the typing went to the start of the title line.
    QCOMPARE(FAQForm->FaqList->items(), (Strings{"My Doc", "q"}));
    QCOMPARE(FAQForm->FaqList->selectedIndex(), 1);
    QCOMPARE(FAQForm->windowTitle(), "Nobrex - "_L1 + document);
    QCOMPARE(FAQForm->SaveDialog.FileName(), document);
}

// The commands that would ask about unsaved changes if the text were modified.
enum class Command { New, Open, Close };

void TestHelp::nothingToAskAfterManual_data()
{
    QTest::addColumn<Command>("command");
    QTest::newRow("new") << Command::New;
    QTest::newRow("open") << Command::Open;
    QTest::newRow("close") << Command::Close;
}

void TestHelp::nothingToAskAfterManual()
{
    QFETCH(Command, command);

    type(u"changes"_s);
    // No discards the typed changes and the unmodified manual replaces them; the count of one
    // question then proves the manual is not treated as changed.
    dialogs.answers = {Reply::No};
    FAQForm->Manual->trigger();
    QCOMPARE(dialogs.questions.size(), 1);

    const QString other = path(u"other.txt"_s);
    writeFile(other, "other");
    switch (command) {
    case Command::New:
        FAQForm->New->trigger();
        QCOMPARE(FAQForm->FAQtext->textCopy().text(), "");
        break;
    case Command::Open:
        dialogs.files = {other};
        FAQForm->Open->trigger();
        QCOMPARE(FAQForm->FAQtext->textCopy().text(), "other");
        break;
    case Command::Close:
        QVERIFY(FAQForm->close());
        break;
    }
    // Whichever command ran, no second question about unsaved changes was asked.
    QCOMPARE(dialogs.questions.size(), 1);
}

void TestHelp::savingTheManualAsksForAName_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("save") << false;
    QTest::newRow("save as") << true;
}

void TestHelp::savingTheManualAsksForAName()
{
    QFETCH(bool, saveAs);

    const QString document = path(u"doc.txt"_s);
    openDocument(document, "mine");
    FAQForm->Manual->trigger();

    const QString copy = path(u"copy.txt"_s);
    // The first save dialog gets an empty name and is cancelled; the second gets copy.txt.
    dialogs.files = {QString(), copy};
    QAction *command = saveAs ? FAQForm->SaveAs : FAQForm->Save;
    command->trigger();
    command->trigger();

    // Request 0 is the open from openDocument; requests 1 and 2 are the two saves, each proposing
    // "Untitled" instead of doc.txt.
    QCOMPARE(dialogs.fileRequests.size(), std::size_t(3));
    for (std::size_t i : {1, 2}) {
        QCOMPARE(dialogs.fileRequests[i].kind, FileDialogKind::Save);
        QCOMPARE(dialogs.fileRequests[i].fileName, u"Untitled"_s);
    }
    // doc.txt keeps its own bytes: saving the manual never writes to the document it replaced.
    QCOMPARE(readFile(document), QByteArray("mine"));
    QCOMPARE(readFile(copy), m_manual);
    QCOMPARE(FAQForm->SaveDialog.FileName(), copy);
    // Save As titles the window with the new file, while plain Save keeps the title "Manual".
    QCOMPARE(FAQForm->windowTitle(), saveAs ? "Nobrex - "_L1 + copy : u"Manual"_s);
}

void TestHelp::editBegunBeforeManualIsAdded()
{
    // A document whose first block reads as the manual's does, so that only knowing
    // which document the edit began in keeps Ok off the manual's block.
    QByteArray mine = m_manual;
    // Only the title changes, so every block of this document matches the manual's.
    mine.replace("Nobrex Manual", "My FAQ");
    openDocument(path(u"doc.txt"_s), mine);
    // Block 1 here equals the manual's block 1; the comparison below proves the edit did not
    // overwrite it.
    const Block manualFirst = *ReadBlock(*FAQForm->FAQtext, 1);
    FAQForm->FaqList->setSelectedIndex(1);
    FAQForm->EditBut->click();
    QAForm->Answer->clear();
    QAForm->Answer->append("Changed.");

    FAQForm->Manual->trigger();
    // Choice 0 is queued for the dialog that Ok raises; the checks below show its effect: the edit
    // is appended as a new block.
    dialogs.choices = {0};
    QAForm->EditDone->trigger();
    QCOMPARE(dialogs.questions.size(), 1);
    QVERIFY(dialogs.questions[0].contains(u"was changed in the text after you opened it. Add your edit"_s));

    Strings expected = ManualIndex;
    expected.push_back(ManualIndex[1]);
    // The list is the manual's index followed by one more entry carrying the edited block's
    // question.
    QCOMPARE(FAQForm->FaqList->items(), expected);
    QCOMPARE(ReadBlock(*FAQForm->FAQtext, 1), manualFirst);
    // The appended block keeps the question unchanged and holds the answer typed in the editor.
    QCOMPARE(ReadBlock(*FAQForm->FAQtext, int(expected.size()) - 1),
             (Block{{ManualIndex[1]}, {"Changed."}}));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
