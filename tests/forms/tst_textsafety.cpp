#include "formsfixture.h"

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
    void fileCutAtNulStaysAsItWas_data();
    void fileCutAtNulStaysAsItWas();
    void okPastCapacityChangesNothing();
};

void TestTextSafety::emergencySave_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("named, modified") << true << u"Title"_s << u"faq.txt.save"_s;
    QTest::newRow("untitled, modified") << false << u"Title"_s << u"home/Untitled.save"_s;
    QTest::newRow("named, unmodified") << true << QString() << QString();
    QTest::newRow("untitled, unmodified") << false << QString() << QString();
}

// What the form writes when the program is ended from outside: the text as Save would
// write it, nothing asked, and nothing at all for an unmodified text.
void TestTextSafety::emergencySave()
{
    QFETCH(bool, named);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QTemporaryDir root;
    const QDir folder(root.path());
    QVERIFY(folder.mkpath(u"home"_s));
    qputenv("HOME", folder.filePath(u"home"_s).toLocal8Bit());
    const QString name = folder.filePath(u"faq.txt"_s);
    const QByteArray document = "Old\r\nfile";
    if (named) {
        writeFile(name, document);
        dialogs.files = {name};
        FAQForm->Open->trigger();
    }
    type(typed);
    const std::string text = FAQForm->FAQtext->text();

    FAQForm->EmergencySave();

    QVERIFY(dialogs.questions.isEmpty());
    QVERIFY(dialogs.errors.isEmpty());
    QStringList written = folder.entryList(QDir::Files | QDir::Hidden);
    written += QDir(folder.filePath(u"home"_s)).entryList(QDir::Files | QDir::Hidden);
    written.removeOne(u"faq.txt"_s);
    if (expected.isEmpty()) {
        QCOMPARE(written, QStringList());
    } else {
        QCOMPARE(written.size(), 1);
        QCOMPARE(readFile(folder.filePath(expected)), QByteArray::fromStdString(text));
    }
    if (named)
        QCOMPARE(readFile(name), document);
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
