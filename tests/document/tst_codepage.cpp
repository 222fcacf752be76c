// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/codepage.h"

#include <QTest>

// Checks two UTF-8 helpers: finding the offset of the first byte that breaks UTF-8, and stepping
// through bytes one character at a time.
class TestCodePage : public QObject
{
    Q_OBJECT

private slots:
    void firstNonUtf8_data();
    void firstNonUtf8();
    void nextUtf8Character_data();
    void nextUtf8Character();
};

void TestCodePage::firstNonUtf8_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qsizetype>("expected"); // -1: all of it is UTF-8

    QTest::newRow("empty") << QByteArray() << qsizetype(-1);
    QTest::newRow("two, three and four bytes") << QByteArray("\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80") << qsizetype(-1);
    QTest::newRow("reserved character is still UTF-8") << QByteArray("a\xE2\x80\xA8") << qsizetype(-1);
    QTest::newRow("Windows-1252 byte") << QByteArray("caf\xE9") << qsizetype(3);
    QTest::newRow("lone continuation byte") << QByteArray("ab\x80") << qsizetype(2);
    // The offset reported is where the bad sequence starts. Here that is 0, the lead byte, not 1,
    // the byte at which the form turns out to be overlong.
    QTest::newRow("overlong form") << QByteArray("\xC0\x80") << qsizetype(0);
    QTest::newRow("surrogate") << QByteArray("x\xED\xA0\x80") << qsizetype(1);
    // Again the lead byte's offset: E2 at 1 starts a three-byte form that the text ends after two
    // bytes, so the result is 1 rather than 3.
    QTest::newRow("cut short at the end") << QByteArray("a\xE2\x82") << qsizetype(1);
    // Seventeen ASCII bytes come before the bad byte, so however the scan passes over plain ASCII,
    // it must still report the exact offset 17.
    QTest::newRow("after a long ASCII run") << QByteArray("0123456789abcdefg\xFF") << qsizetype(17);
    QTest::newRow("after a valid sequence") << QByteArray("\xC3\xA9\xFF") << qsizetype(2);
}

void TestCodePage::firstNonUtf8()
{
    QFETCH(QByteArray, text);
    QFETCH(qsizetype, expected);

    const std::size_t found = ::firstNonUtf8(std::string_view(text.constData(), std::size_t(text.size())));
    // npos from the scan becomes -1, so it can be compared with the expected column.
    QCOMPARE(found == std::string_view::npos ? qsizetype(-1) : qsizetype(found), expected);
}

void TestCodePage::nextUtf8Character_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<uint>>("expected");

    QTest::newRow("one to four bytes") << QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")
                                       << QList<uint>{'a', 0xE9, 0x20AC, 0x1F600};
    // Each byte of a bad sequence stands alone, so the character after it is not lost.
    QTest::newRow("overlong form") << QByteArray("\xC0\x80z") << QList<uint>{0xFFFD, 0xFFFD, 'z'};
    // An encoded surrogate is rejected like an overlong form: each of the three bytes decodes to
    // U+FFFD on its own.
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QList<uint>{0xFFFD, 0xFFFD, 0xFFFD};
    // The two bytes of the broken form each give U+FFFD, and the C3 A9 that interrupts them still
    // decodes whole.
    QTest::newRow("cut short by a character") << QByteArray("\xE2\x82\xC3\xA9") << QList<uint>{0xFFFD, 0xFFFD, 0xE9};
    QTest::newRow("cut short at the end") << QByteArray("a\xF0\x9F") << QList<uint>{'a', 0xFFFD, 0xFFFD};
}

void TestCodePage::nextUtf8Character()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<uint>, expected);

    const std::string_view view(text.constData(), std::size_t(text.size()));
    QList<uint> found;
    // The loop has no step of its own; it relies on each call advancing at by at least one byte
    // past what it read.
    for (std::size_t at = 0; at < view.size();)
        found.append(uint(::nextUtf8Character(view, at)));
    QCOMPARE(found, expected);
}

QTEST_APPLESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
