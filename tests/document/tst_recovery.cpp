/*
 * Checks where saveRecoveryFile writes a document's text inside a fresh temporary folder. It
 * writes beside the document as name.save, or in the home folder as Untitled.save when the
 * document is untitled or its folder is gone, appending .1, .2 and so on while a name is taken.
 * Each case also checks that the document and any earlier saves keep their old contents. A second
 * test checks that freeRecoveryName counts a dangling symbolic link as taken, and that
 * saveRecoveryFile throws EFCreateError when neither folder can take the text.
 */
#include "document/exceptions.h"
#include "document/recovery.h"
#include "tests/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

class TestRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void save_data();
    void save();
    void nowhereToGo();
};

namespace {

// CRLF line breaks and no final one; the file is compared byte for byte, so any change in writing
// would show.
const QByteArray Text = "Title\r\nline one\r\nline two";
// The contents of every file that must survive: the document and any earlier saves.
const QByteArray Old = "old";

} // namespace

// Paths are relative to a fresh folder holding "home" and "docs" with docs/faq.txt; an
// empty document is an untitled one; an empty expectation means nothing may be written.
void TestRecovery::save_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    // Expected paths are relative to the temporary root; "gone" is never created.
    QTest::newRow("named") << "docs/faq.txt" << QStringList{} << "docs/faq.txt.save";
    QTest::newRow("untitled") << "" << QStringList{} << "home/Untitled.save";
    QTest::newRow("folder gone") << "gone/faq.txt" << QStringList{} << "home/Untitled.save";
    QTest::newRow("existing saves kept")
        << "docs/faq.txt" << QStringList{"docs/faq.txt.save", "docs/faq.txt.save.1"}
        << "docs/faq.txt.save.2";
    QTest::newRow("existing untitled kept")
        << "" << QStringList{"home/Untitled.save"} << "home/Untitled.save.1";
    QTest::newRow("folder gone, home taken")
        << "gone/faq.txt" << QStringList{"home/Untitled.save"} << "home/Untitled.save.1";
}

void TestRecovery::save()
{
    QFETCH(QString, document);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);

    // QTemporaryDir removes its folder when it goes out of scope, so each data row starts clean.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("home")) && dir.mkpath(QStringLiteral("docs")));
    writeFile(dir.filePath(QStringLiteral("docs/faq.txt")), Old);
    for (const QString &name : existing)
        writeFile(dir.filePath(name), Old);
    // An empty document name stays nullopt, which saveRecoveryFile treats as an untitled document.
    std::optional<std::string> documentName;
    if (!document.isEmpty())
        documentName = dir.filePath(document).toStdString();

    const std::string written = saveRecoveryFile(
        Text.toStdString(), documentName, dir.filePath(QStringLiteral("home")).toStdString());

    // The returned path is the full path of the file that was actually written.
    QCOMPARE(QString::fromStdString(written), dir.filePath(expected));
    QCOMPARE(readFile(dir.filePath(expected)), Text);
    QCOMPARE(readFile(dir.filePath(QStringLiteral("docs/faq.txt"))), Old);
    for (const QString &name : existing)
        QCOMPARE(readFile(dir.filePath(name)), Old);
}

// A dangling link counts as taken (writing through it would create its target), and with
// neither the document's folder nor the home folder taking the text the failure is reported.
void TestRecovery::nowhereToGo()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    const QString link = dir.filePath(QStringLiteral("faq.txt.save"));
    // "target" is never created, so the link dangles.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("target")), link));
    QCOMPARE(freeRecoveryName(link.toStdString()), link.toStdString() + ".1");

    // Neither "gone" nor "no home" exists, so both places fail and the error must propagate.
    QVERIFY_THROWS_EXCEPTION(
        EFCreateError,
        saveRecoveryFile(Text.toStdString(), dir.filePath(QStringLiteral("gone/faq.txt")).toStdString(),
                         dir.filePath(QStringLiteral("no home")).toStdString()));
    // Neither the link test nor the failed save created the link's target.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("target"))));
}

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
