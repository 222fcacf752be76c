#include "formsfixture.h"

#include "document/recovery.h"

#include <QAction>
#include <QDir>
#include <QPushButton>

using namespace Qt::StringLiterals;

class TestTextSafety : public FormsFixture
{
    Q_OBJECT

private Q_SLOTS:
    void emergencySave_data();
    void emergencySave();
    void emergencySaveNowhere();
    void fileCutAtNulStaysAsItWas_data();
    void fileCutAtNulStaysAsItWas();
    void okPastCapacityChangesNothing();
};

namespace {

// How the editor is left when the program is ended from outside.
enum class EditorState { Closed, Added, EditedUnchanged, Edited, UnchangedButRemoved };

} // namespace

Q_DECLARE_METATYPE(EditorState)

void TestTextSafety::emergencySave_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<EditorState>("editor");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("expectedBlock");

    const auto closed = EditorState::Closed;
    QTest::newRow("named, modified") << true << u"Title"_s << closed << u"faq.txt.save"_s << QString();
    QTest::newRow("untitled, modified") << false << u"Title"_s << closed << u"home/Untitled.save"_s << QString();
    QTest::newRow("named, unmodified") << true << QString() << closed << QString() << QString();
    QTest::newRow("untitled, unmodified") << false << QString() << closed << QString() << QString();
    QTest::newRow("untitled, a new block in the editor")
        << false << QString() << EditorState::Added << QString() << u"home/Untitled.editor.save"_s;
    QTest::newRow("named, modified, a block edited in the editor")
        << true << u"Title"_s << EditorState::Edited << u"faq.txt.save"_s << u"faq.txt.editor.save"_s;
    QTest::newRow("named, a block opened and left as it was")
        << true << QString() << EditorState::EditedUnchanged << QString() << QString();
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
    type(typed);
    if (editor == EditorState::Added) {
        FAQForm->Add->click();
        QTest::keyClicks(QAForm->Question, u"New question"_s);
        QTest::keyClicks(QAForm->Answer, u"One"_s);
        QTest::keyClick(QAForm->Answer, Qt::Key_Return);
        QTest::keyClick(QAForm->Answer, Qt::Key_Return);
        QTest::keyClicks(QAForm->Answer, u"Two"_s);
    } else if (editor != EditorState::Closed) {
        FAQForm->FaqList->setSelectedIndex(1);
        FAQForm->EditBut->click();
        if (editor == EditorState::Edited)
            QTest::keyClicks(QAForm->Answer, u" more"_s);
        if (editor == EditorState::UnchangedButRemoved) {
            FAQForm->FaqList->setSelectedIndex(1);
            FAQForm->Remove->click();
        }
    }

    const std::string text = FAQForm->FAQtext->text();
    FAQForm->EmergencySave();

    QVERIFY(dialogs.questions.isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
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
                 QByteArray::fromStdString(S) + "\r\nq1\r\n---\r\na1\r\n more\r\n");
    if (editor == EditorState::UnchangedButRemoved)
        QCOMPARE(readFile(folder.filePath(expectedBlock)),
                 QByteArray::fromStdString(S) + "\r\nq1\r\n---\r\na1\r\n");
    if (named)
        QCOMPARE(readFile(name), document);
    QVERIFY(!QFile::exists(folder.filePath(u"state"_s)));
}

// With no place to write, the failure names each place tried, and the editor's block is
// still written where it can be.
void TestTextSafety::emergencySaveNowhere()
{
    QTemporaryDir root;
    const QDir folder(root.path());
    writeFile(folder.filePath(u"a file"_s), "x");
    qputenv("HOME", folder.filePath(u"no home"_s).toLocal8Bit());
    qputenv("XDG_STATE_HOME", folder.filePath(u"a file"_s).toLocal8Bit());
    type(u"Title"_s);

    try {
        FAQForm->EmergencySave();
        QFAIL("reported as written");
    } catch (const ERecoveryLost &lost) {
        const QString message = QString::fromUtf8(lost.what());
        QVERIFY2(message.contains(folder.filePath(u"no home/Untitled.save"_s))
                     && message.contains(folder.filePath(u"a file/nobrex/Untitled.save"_s)),
                 qPrintable(message));
    }
    QVERIFY(dialogs.errors.isEmpty());
}

void TestTextSafety::fileCutAtNulStaysAsItWas_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<bool>("cut");

    QTest::newRow("no NUL") << QByteArray("Title\r\nmore") << QByteArray("Title\r\nmore") << false;
    QTest::newRow("a stray NUL") << QByteArray("Title\r\nab\0cd\r\nrest", 19)
                                 << QByteArray("Title\r\nab") << true;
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

    QCOMPARE(QByteArray::fromStdString(FAQForm->FAQtext->text()), loaded);
    QCOMPARE(FAQForm->windowTitle(), cut ? u"Nobrex - Untitled"_s : u"Nobrex - "_s + name);
    QCOMPARE(dialogs.informations.size(), cut ? 1 : 0);
    if (cut)
        QVERIFY(dialogs.informations.front().startsWith(u"Nobrex 1.0|"_s));

    if (cut)
        dialogs.files = {QString()};
    FAQForm->Save->trigger();
    QCOMPARE(int(dialogs.fileRequests.size()), cut ? 2 : 1);
    QCOMPARE(dialogs.informations.size(), cut ? 1 : 0);
    QCOMPARE(readFile(name), cut ? file : loaded);
}

// An Ok that would take the text past the capacity is refused before any line changes;
// the editor stays open with what the user wrote.
void TestTextSafety::okPastCapacityChangesNothing()
{
    // One separator-less line per kilobyte, up to 28 bytes short of the capacity.
    std::string text = "Title\r\n" + S + "\r\nq\r\n---\r\n";
    const std::string line(1022, 'a');
    while (text.size() + 1024 <= MemoCapacity)
        text += line + "\r\n";
    text += std::string(MemoCapacity - 28 - text.size(), 'b');
    const QString name = path(u"big.txt"_s);
    writeFile(name, QByteArray::fromStdString(text));
    dialogs.files = {name};
    FAQForm->Open->trigger();
    QCOMPARE(FAQForm->FAQtext->text().size(), MemoCapacity - 28);

    FAQForm->Add->click();
    QTest::keyClicks(QAForm->Answer, QString(2048, u'x'));
    QAForm->EditDone->trigger();
    QCOMPARE(dialogs.errors, QStringList{u"Text exceeds memo capacity."_s});
    QVERIFY(QAForm->isVisible());
    QCOMPARE(QAForm->Answer->text(), std::string(2048, 'x'));
    QVERIFY(FAQForm->FAQtext->text() == text);
    QVERIFY(!FAQForm->FAQtext->isModified());

}

QTEST_MAIN(TestTextSafety)
#include "tst_textsafety.moc"
