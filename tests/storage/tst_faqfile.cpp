// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/exceptions.h"
#include "storage/faqfile.h"
#include "filecases.h"
#include "tests/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

class TestFaqFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void read_data();
    void read();
    void readRefuses_data();
    void readRefuses();

private:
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
    QDir::setCurrent(m_oldCurrent);
    m_dir.reset();
}

void TestFaqFile::read_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("shown"); // before the first NUL
    QTest::addColumn<int>("nulLine");

    QTest::newRow("CR LF kept byte for byte") << everyByte() << everyByte() << everyByte() << 0;
    QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n") << 0;
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n") << 0;
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb") << QByteArray("a\r\n\r\nb") << 0;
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
    QCOMPARE(QByteArray::fromStdString(read), text);
    QCOMPARE(QByteArray::fromStdString(normaliseLineBreaks(file.toStdString())), text);
    const std::string_view cut = beforeFirstNul(read);
    QCOMPARE(QByteArray(cut.data(), qsizetype(cut.size())), shown);
    // Counted the same in the file as it is and as read.
    QFETCH(int, nulLine);
    QCOMPARE(firstNulLine(file.toStdString()), std::size_t(nulLine));
    QCOMPARE(firstNulLine(read), std::size_t(nulLine));
}

void TestFaqFile::readRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qsizetype>("capacity");
    QTest::addColumn<QString>("message");

    const qsizetype memo = qsizetype(MemoCapacity);
    QTest::newRow("missing file") << QStringLiteral("no such.txt") << memo
                                  << QStringLiteral("Cannot open file no such.txt");
    QTest::newRow("folder") << QStringLiteral("folder") << memo << QStringLiteral("Cannot open file folder");
    QTest::newRow("FIFO, without waiting for a writer")
        << QStringLiteral("fifo") << memo << QStringLiteral("Cannot open file fifo");
    QTest::newRow("one byte over capacity")
        << QStringLiteral("faq.txt") << qsizetype(oldText.size() - 1) << QStringLiteral("Text exceeds memo capacity");
    QTest::newRow("huge file, never read whole")
        << QStringLiteral("huge.txt") << memo << QStringLiteral("Text exceeds memo capacity");
}

void TestFaqFile::readRefuses()
{
    QFETCH(QString, name);
    QFETCH(qsizetype, capacity);
    QFETCH(QString, message);

    QVERIFY(QDir().mkdir(QStringLiteral("folder")));
    QCOMPARE(::mkfifo("fifo", 0600), 0);
    writeFile(QStringLiteral("faq.txt"), oldText);
    // Sparse: a gigabyte on paper, nothing on disk.
    QFile huge(QStringLiteral("huge.txt"));
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30));

    const auto load = [&] { readFaqFile(name.toStdString(), std::size_t(capacity)); };
    if (message.startsWith(QLatin1String("Cannot")))
        QCOMPARE(failure<EFOpenError>(load), message);
    else
        QCOMPARE(failure<EInvalidOperation>(load), message);
}

QTEST_APPLESS_MAIN(TestFaqFile)
#include "tst_faqfile.moc"
