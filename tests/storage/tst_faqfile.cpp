// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/exceptions.h"
#include "storage/faqfile.h"
#include "storage/journalfile.h"
#include "filecases.h"
#include "tests/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

// What another program did to the file after it was loaded.
enum class Outside { Nothing, Touched, Rewritten, Appended, ReplacedAlike, Removed, Folder };
// Registers Outside with Qt's meta-type system, which QTest::addColumn<Outside> in
// changedOnDisk_data needs.
Q_DECLARE_METATYPE(Outside)

class TestFaqFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and before every data row, so each row starts in an empty
    // folder of its own.
    void init();
    void cleanup();

    void read_data();
    void read();
    void readRefuses_data();
    void readRefuses();
    void changedOnDisk_data();
    void changedOnDisk();

private:
    // Owned here and deleted in cleanup, which removes the folder with everything a row made in
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCurrent;
};

void TestFaqFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Every name is given relative to the folder, so messages show it exactly as given.
    m_oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestFaqFile::cleanup()
{
    // The old current directory is restored before the folder is deleted, so the process is never
    // left inside a removed directory.
    QDir::setCurrent(m_oldCurrent);
    m_dir.reset();
}

// Columns are the file's bytes, the text as read, the part of that text before its first NUL, and
// the 1-based line holding the first NUL, or 0 when there is none.
void TestFaqFile::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown"); // before the first NUL
    QTest::addColumn<int>("nulLine");

    // everyByte already uses CR LF, so reading it changes nothing.
    QTest::newRow("CR LF kept byte for byte") << everyByte() << everyByte() << everyByte() << 0;
    QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n") << 0;
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n") << 0;
    // LF followed by CR is read as two breaks, so "a\n\rb" becomes "a\r\n\r\nb".
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb") << QByteArray("a\r\n\r\nb") << 0;
    // The lone CR is one break and the CR LF after it is another, so the text gains a second CR
    // LF.
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb") << QByteArray("a\r\n\r\nb") << QByteArray("a\r\n\r\nb") << 0;
    QTest::newRow("no final break kept") << QByteArray("a\r\nb") << QByteArray("a\r\nb") << QByteArray("a\r\nb") << 0;
    QTest::newRow("NUL kept, shown cut") << QByteArray("a\nb\0c\n", 6) << QByteArray("a\r\nb\0c\r\n", 8)
                                          << QByteArray("a\r\nb") << 2;
    QTest::newRow("NUL after every kind of break") << QByteArray("T\nx\r\ny\rz\0\n", 10)
                                                   << QByteArray("T\r\nx\r\ny\r\nz\0\r\n", 13)
                                                   << QByteArray("T\r\nx\r\ny\r\nz") << 4;
    QTest::newRow("NUL first") << QByteArray("\0a", 2) << QByteArray("\0a", 2) << QByteArray() << 1;
    QTest::newRow("empty file") << QByteArray() << QByteArray() << QByteArray() << 0;
}

void TestFaqFile::read()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, shown);

    writeFile(QStringLiteral("faq.txt"), file);
    // A file of exactly the capacity is taken.
    const std::string read = readFaqFile("faq.txt", std::size_t(file.size()));
    // With "a\nb\n" the capacity is 4 and the text read is 6 bytes long, yet it is still taken, so
    // the capacity is checked against the file's bytes, not against the converted text.
    QCOMPARE(QByteArray::fromStdString(read), text);
    // Converting the raw bytes in memory must give the same text as reading the file does.
    QCOMPARE(QByteArray::fromStdString(normaliseLineBreaks(file.toStdString())), text);
    // cut is a view into read, so read must outlive it.
    const std::string_view cut = beforeFirstNul(read);
    QCOMPARE(QByteArray(cut.data(), qsizetype(cut.size())), shown);
    // Counted the same in the file as it is and as read.
    QFETCH(int, nulLine);
    // Converting LF or a lone CR to CR LF adds no lines, so the raw bytes and the text as read
    // give the same count.
    QCOMPARE(firstNulLine(file.toStdString()), std::size_t(nulLine));
    QCOMPARE(firstNulLine(read), std::size_t(nulLine));
}

void TestFaqFile::readRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qsizetype>("capacity");
    QTest::addColumn<QString>("message");

    // MemoCapacity is the capacity the rows use unless a row tests the limit itself.
    const qsizetype memo = qsizetype(MemoCapacity);
    QTest::newRow("missing file") << QStringLiteral("no such.txt") << memo
                                  << QStringLiteral("Cannot open file no such.txt");
    QTest::newRow("folder") << QStringLiteral("folder") << memo << QStringLiteral("Cannot open file folder");
    QTest::newRow("FIFO, without waiting for a writer")
        << QStringLiteral("fifo") << memo << QStringLiteral("Cannot open file fifo");
    // The file holds exactly oldText, so a capacity of one byte less is exceeded by one. The read
    // rows show that equality is accepted.
    QTest::newRow("one byte over capacity")
        << QStringLiteral("faq.txt") << qsizetype(oldText.size() - 1) << QStringLiteral("Text exceeds memo capacity");
    // huge.txt is one gibibyte long, far over the memo capacity.
    QTest::newRow("huge file, never read whole")
        << QStringLiteral("huge.txt") << memo << QStringLiteral("Text exceeds memo capacity");
}

void TestFaqFile::readRefuses()
{
    QFETCH(QString, name);
    QFETCH(qsizetype, capacity);
    QFETCH(QString, message);

    // Every row creates every fixture. This cannot collide, because init gives each row a fresh
    // folder.
    QVERIFY(QDir().mkdir(QStringLiteral("folder")));
    // Opening a FIFO for reading blocks until a writer opens it, so if the read waited on the FIFO
    // this row would hang instead of failing.
    QCOMPARE(::mkfifo("fifo", 0600), 0);
    writeFile(QStringLiteral("faq.txt"), oldText);
    // Sparse: a gigabyte on paper, nothing on disk.
    QFile huge(QStringLiteral("huge.txt"));
    // 1 << 30 bytes is one gibibyte, made by resizing and not by writing.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30));

    // The result is discarded because only the exception matters. The lambda captures name and
    // capacity by reference.
    const auto load = [&] { readFaqFile(name.toStdString(), std::size_t(capacity)); };
    // The message text selects which exception type is caught. If a different type is thrown,
    // failure returns a mismatched message and the compare fails.
    if (message.startsWith(QLatin1String("Cannot")))
        QCOMPARE(failure<EFOpenError>(load), message);
    else
        QCOMPARE(failure<EInvalidOperation>(load), message);
}

void TestFaqFile::changedOnDisk_data()
{
    QTest::addColumn<Outside>("outside");
    // changed is what changedOnDisk must report for the row's kind of outside action.
    QTest::addColumn<bool>("changed");

    QTest::newRow("left alone") << Outside::Nothing << false;
    // Only the modification time moves here, and the expected false shows that a newer time alone
    // is not reported as a change.
    QTest::newRow("touched: a new time, the same bytes") << Outside::Touched << false;
    QTest::newRow("other bytes of the same size") << Outside::Rewritten << true;
    QTest::newRow("a line appended") << Outside::Appended << true;
    // Size and time as before: only the inode tells, and the bytes then show it.
    QTest::newRow("replaced by another file of the same size and time") << Outside::ReplacedAlike << true;
    // A removed file and a folder in the file's place are both expected to report false.
    QTest::newRow("removed") << Outside::Removed << false;
    QTest::newRow("a folder in its place") << Outside::Folder << false;
}

void TestFaqFile::changedOnDisk()
{
    QFETCH(Outside, outside);
    QFETCH(bool, changed);

    // LF breaks: the stamp's size is the file's, its checksum that of the bytes as read.
    writeFile(QStringLiteral("faq.txt"), "T\nq\n");
    const std::optional<FileStamp> stamp = fileStampOf("faq.txt", journalChecksum(readFaqFile("faq.txt")));
    // fileStampOf gives an empty optional when it cannot stamp the file, and the test stops here
    // before *stamp would be used.
    QVERIFY(stamp);
    // Explicit times, so that a write within the clock's granularity is never taken for none.
    const auto setTime = [](std::int64_t ns) {
        // The time is split into seconds and nanoseconds, and access and modification get the same
        // value. For example, 1'500'000'000 ns becomes {1, 500000000}.
        const timespec times[2] = {{ns / 1'000'000'000, ns % 1'000'000'000},
                                   {ns / 1'000'000'000, ns % 1'000'000'000}};
        // AT_FDCWD resolves "faq.txt" in the current folder that init set, and flag 0 follows a
        // link instead of changing the link itself.
        QCOMPARE(::utimensat(AT_FDCWD, "faq.txt", times, 0), 0);
    };
    // One whole second after the stamped time, which is well clear of any file system's time
    // granularity.
    const std::int64_t later = stamp->modifiedNs + 1'000'000'000;
    switch (outside) {
    case Outside::Nothing:
        break;
    case Outside::Touched:
        setTime(later);
        break;
    case Outside::Rewritten:
        // Same length of 4 bytes, with one letter different.
        writeFile(QStringLiteral("faq.txt"), "T\nQ\n");
        setTime(later);
        break;
    case Outside::Appended:
        // The file grows from 4 to 6 bytes.
        writeFile(QStringLiteral("faq.txt"), "T\nq\nx\n");
        setTime(later);
        break;
    case Outside::ReplacedAlike:
        // The new file gets a different inode. rename then replaces faq.txt with it, and the old
        // time is restored, so size and time both match the stamp.
        writeFile(QStringLiteral("new.txt"), "T\nQ\n");
        QCOMPARE(std::rename("new.txt", "faq.txt"), 0);
        setTime(stamp->modifiedNs);
        break;
    case Outside::Removed:
        QVERIFY(QFile::remove(QStringLiteral("faq.txt")));
        break;
    case Outside::Folder:
        // The file is removed first because mkdir cannot replace an existing file.
        QVERIFY(QFile::remove(QStringLiteral("faq.txt")));
        QVERIFY(QDir().mkdir(QStringLiteral("faq.txt")));
        break;
    }
    // The :: prefix is needed because the slot changedOnDisk hides the free function of the same
    // name inside this member.
    QCOMPARE(::changedOnDisk("faq.txt", *stamp), changed);
}

QTEST_APPLESS_MAIN(TestFaqFile)
#include "tst_faqfile.moc"
