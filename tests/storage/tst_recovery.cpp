// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/exceptions.h"
#include "storage/recovery.h"
#include "tests/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    void leftFile_data();
    void leftFile();
};

namespace {

const QByteArray Text = "Title\r\nline one\r\nline two";
const QByteArray Old = "old";

} // namespace

// Registers RecoveryKind so it can serve as a QTest column type.
Q_DECLARE_METATYPE(RecoveryKind)

// Paths are relative to a fresh folder holding "home" and "docs" with docs/faq.txt; an
// empty document is an untitled one. The state folder, "state/nobrex", does not exist yet.
void TestRecovery::save_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("home");
    QTest::addColumn<RecoveryKind>("kind");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    // Text rows save the document's text. Block rows save the editor's block, which has a name of
    // its own.
    const auto text = RecoveryKind::Text;
    const auto block = RecoveryKind::EditorBlock;
    // A named document is saved beside itself, with ".save" added.
    QTest::newRow("named") << "docs/faq.txt" << "home" << text << QStringList{} << "docs/faq.txt.save";
    QTest::newRow("untitled") << "" << "home" << text << QStringList{} << "home/Untitled.save";
    // When the document's folder is missing, the save falls back to Untitled.save in home.
    QTest::newRow("folder gone") << "gone/faq.txt" << "home" << text << QStringList{} << "home/Untitled.save";
    // Existing saves are never overwritten: the first free numbered suffix is used, here .2 after
    // .save and .save.1.
    QTest::newRow("existing saves kept")
        << "docs/faq.txt" << "home" << text << QStringList{"docs/faq.txt.save", "docs/faq.txt.save.1"}
        << "docs/faq.txt.save.2";
    QTest::newRow("existing untitled kept")
        << "" << "home" << text << QStringList{"home/Untitled.save"} << "home/Untitled.save.1";
    QTest::newRow("folder gone, home taken")
        << "gone/faq.txt" << "home" << text << QStringList{"home/Untitled.save"} << "home/Untitled.save.1";
    // With the document's folder and home both missing, the state folder is created and used.
    QTest::newRow("folder and home gone: the state folder")
        << "gone/faq.txt" << "no home" << text << QStringList{} << "state/nobrex/Untitled.save";
    QTest::newRow("untitled, home gone: the state folder")
        << "" << "no home" << text << QStringList{} << "state/nobrex/Untitled.save";
    // An existing faq.txt.save does not move the editor's block to a numbered name, because the
    // block has a name of its own.
    QTest::newRow("the editor's block beside the text's")
        << "docs/faq.txt" << "home" << block << QStringList{"docs/faq.txt.save"} << "docs/faq.txt.editor.save";
    QTest::newRow("the editor's block, untitled")
        << "" << "home" << block << QStringList{} << "home/Untitled.editor.save";
    QTest::newRow("the editor's block, nowhere else")
        << "gone/faq.txt" << "no home" << block << QStringList{} << "state/nobrex/Untitled.editor.save";
}

void TestRecovery::save()
{
    QFETCH(QString, document);
    QFETCH(QString, home);
    QFETCH(RecoveryKind, kind);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    QVERIFY(dir.mkpath(QStringLiteral("home")) && dir.mkpath(QStringLiteral("docs")));
    writeFile(dir.filePath(QStringLiteral("docs/faq.txt")), Old);
    for (const QString &name : existing)
        writeFile(dir.filePath(name), Old);
    // The places are the document (empty for untitled), home and the state folder, in that order.
    RecoveryPlaces places{std::nullopt, dir.filePath(home).toStdString(),
                          dir.filePath(QStringLiteral("state/nobrex")).toStdString()};
    if (!document.isEmpty())
        places.document = dir.filePath(document).toStdString();

    // saveRecoveryFile returns the path it actually wrote.
    const std::string written = saveRecoveryFile(Text.toStdString(), places, kind);

    QCOMPARE(QString::fromStdString(written), dir.filePath(expected));
    QCOMPARE(readFile(dir.filePath(expected)), Text);
    // The document itself and every existing save must keep their old bytes.
    QCOMPARE(readFile(dir.filePath(QStringLiteral("docs/faq.txt"))), Old);
    for (const QString &name : existing)
        QCOMPARE(readFile(dir.filePath(name)), Old);
    // The state folder, when it was needed, is the user's alone.
    const QFileInfo state(dir.filePath(QStringLiteral("state/nobrex")));
    if (expected.startsWith(QStringLiteral("state/")))
        QCOMPARE(state.permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    else
        QVERIFY(!state.exists());
}

// A dangling link counts as taken (writing through it would create its target), and with
// no place taking the text the failure names each place tried.
void TestRecovery::nowhereToGo()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir dir(root.path());
    const QString link = dir.filePath(QStringLiteral("faq.txt.save"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("target")), link));
    // Before anything is written, freeRecoveryName must pass over the dangling link and pick ".1".
    QCOMPARE(freeRecoveryName(link.toStdString()), link.toStdString() + ".1");

    writeFile(dir.filePath(QStringLiteral("a file")), Old);
    // Each place fails: the document's folder does not exist, home does not exist, and the state
    // folder would sit under a regular file.
    const RecoveryPlaces places{dir.filePath(QStringLiteral("gone/faq.txt")).toStdString(),
                                dir.filePath(QStringLiteral("no home")).toStdString(),
                                dir.filePath(QStringLiteral("a file/nobrex")).toStdString()};
    try {
        saveRecoveryFile(Text.toStdString(), places);
        QFAIL("the text was written");
    } catch (const ERecoveryLost &lost) {
        const QString message = QString::fromUtf8(lost.what());
        // Every path that was tried must be named in the message.
        for (const char *place : {"gone/faq.txt.save", "no home/Untitled.save", "a file/nobrex/Untitled.save"})
            QVERIFY2(message.contains(dir.filePath(QString::fromUtf8(place))), qPrintable(message));
    }
    // None of the calls above created the dangling link's target.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("target"))));
}

// What an emergency save left beside a document is offered only when it may hold more than the
// file: newer than it, or the file gone, and not its very bytes.
void TestRecovery::leftFile_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no file
    QTest::addColumn<QByteArray>("save"); // null: no recovery file
    QTest::addColumn<int>("saveAge");     // seconds after the file's modification
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("kept");

    // With no save there is nothing to offer and nothing on disk.
    QTest::newRow("none") << Old << QByteArray() << 0 << false << false;
    QTest::newRow("newer, other bytes") << Old << Text << 10 << true << true;
    QTest::newRow("older than the file") << Old << Text << -10 << false << true;
    QTest::newRow("as old as the file") << Old << Text << 0 << false << true;
    // A save holding exactly the file's bytes is not offered, and it is also removed.
    QTest::newRow("newer, the file's bytes") << Old << Old << 10 << false << false;
    // The file itself is missing, so the save is offered whatever its time.
    QTest::newRow("the file gone") << QByteArray() << Text << 0 << true << true;
}

void TestRecovery::leftFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, save);
    QFETCH(int, saveAge);
    QFETCH(bool, offered);
    QFETCH(bool, kept);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString document = root.filePath(QStringLiteral("faq.txt"));
    const QString saved = document + QStringLiteral(".save");
    // A day in the past keeps the set times well clear of the current time.
    const QDateTime then = QDateTime::currentDateTime().addDays(-1);
    const auto writeAt = [](const QString &name, const QByteArray &bytes, const QDateTime &time) {
        writeFile(name, bytes);
        QFile written(name);
        QVERIFY(written.open(QIODevice::ReadWrite));
        // setFileTime works on an open file, so the file is opened after it is written.
        QVERIFY(written.setFileTime(time, QFileDevice::FileModificationTime));
    };
    if (!file.isNull())
        writeAt(document, file, then);
    if (!save.isNull())
        writeAt(saved, save, then.addSecs(saveAge));

    const std::optional<LeftRecoveryFile> left = leftRecoveryFile(document.toStdString());
    QCOMPARE(left.has_value(), offered);
    if (left) {
        QCOMPARE(QString::fromStdString(left->path), saved);
        // modifiedNs is compared in whole seconds, the precision QDateTime gives here.
        QCOMPARE(left->modifiedNs / 1'000'000'000, then.addSecs(saveAge).toSecsSinceEpoch());
    }
    // Every row keeps its save except the two where there is none or it matches the file.
    QCOMPARE(QFile::exists(saved), kept);
}

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
