// SPDX-License-Identifier: GPL-3.0-or-later
// The character rules: which characters each blank holds, and the caseless compares.
#include "document/asciitext.h"

#include <QTest>

// Each *_data slot fills a table, and QTest runs the slot of the same name once per row, fetching
// the columns with QFETCH.
class TestAsciiText : public QObject
{
    Q_OBJECT

private slots:
    void blanks_data();
    void blanks();
    void lines_data();
    void lines();
    void caseless_data();
    void caseless();
};

namespace {

// The characters of the first 128 for which rule holds.
QByteArray heldBy(bool (*rule)(char))
{
    // The loop walks the codes upward, so the result lists the held characters in code order. For
    // isSpaceOrBreak that gives tab 9, LF 10, CR 13, then space 32.
    QByteArray held;
    for (int c = 0; c < 128; ++c) {
        if (rule(char(c)))
            held += char(c);
    }
    return held;
}

} // namespace

void TestAsciiText::blanks_data()
{
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<QByteArray>("expected");

    // Each expected string is written in code order to match heldBy: "\t\n\v\f\r " is 9, 10, 11,
    // 12, 13, 32.
    QTest::newRow("space or tab") << heldBy(isSpaceOrTab) << QByteArray("\t ");
    QTest::newRow("space or break") << heldBy(isSpaceOrBreak) << QByteArray("\t\n\r ");
    // Vertical tab and form feed count as space inside a line, but the line breaks LF and CR do
    // not.
    QTest::newRow("space in a line") << heldBy(isSpaceInLine) << QByteArray("\t\v\f ");
    QTest::newRow("ASCII space") << heldBy(isAsciiSpace) << QByteArray("\t\n\v\f\r ");
    QTest::newRow("ASCII digit") << heldBy(isAsciiDigit) << QByteArray("0123456789");
}

void TestAsciiText::blanks()
{
    QFETCH(QByteArray, held);
    QFETCH(QByteArray, expected);
    QCOMPARE(held, expected);
    // The wide form used on the text area's characters holds the same.
    QVERIFY(isSpaceOrTab(u'\t') && isSpaceOrTab(u' ') && !isSpaceOrTab(u'\u00A0') && !isSpaceOrTab(u'\u2009'));
    // Numbering in another script is text, not a number.
    QVERIFY(isAsciiDigit(u'7') && !isAsciiDigit(u'\u0667') && !isAsciiDigit(u'\uFF17'));
}

void TestAsciiText::lines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("blankLine");
    QTest::addColumn<QByteArray>("trimmedOfBreaks");

    // isFormatBlankLine accepts only spaces and tabs, including none at all. A form feed or CR
    // makes the line not blank, even though trimming removes the CR.
    QTest::newRow("empty") << QByteArray() << true << QByteArray();
    QTest::newRow("blanks") << QByteArray(" \t ") << true << QByteArray();
    QTest::newRow("form feed") << QByteArray("\f") << false << QByteArray("\f");
    QTest::newRow("carriage return") << QByteArray(" \r") << false << QByteArray();
    // The two UTF-8 bytes of a no-break space lie outside every ASCII rule, so they are neither
    // blank nor trimmed.
    QTest::newRow("no-break space") << QByteArray("\xC2\xA0") << false << QByteArray("\xC2\xA0");
    QTest::newRow("text inside") << QByteArray("\r\n a  b\t\n") << false << QByteArray("a  b");
}

void TestAsciiText::lines()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, blankLine);
    QFETCH(QByteArray, trimmedOfBreaks);

    // The length is passed explicitly, so the view covers every byte the QByteArray holds rather
    // than stopping at a zero byte.
    const std::string_view view(text.constData(), std::size_t(text.size()));
    QCOMPARE(isFormatBlankLine(view), blankLine);
    // trimmed points into text, which stays alive until the compare below.
    const std::string_view trimmed = trimmedOf(view, isSpaceOrBreak);
    QCOMPARE(QByteArray(trimmed.data(), qsizetype(trimmed.size())), trimmedOfBreaks);
}

void TestAsciiText::caseless_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("part");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("ends");

    QTest::newRow("same") << "faq.md" << "faq.md" << true << true;
    QTest::newRow("capitals in the text") << "FAQ.MD" << ".md" << false << true;
    QTest::newRow("capitals in both") << "Subject: x" << "SUBJECT:" << true << false;
    QTest::newRow("longer than the text") << "md" << ".md" << false << false;
    // An empty part is a prefix and a suffix of any text.
    QTest::newRow("empty part") << "x" << "" << true << true;
    // '[' and '{' differ only in the bit that separates upper from lower case letters. They must
    // still not match, because only letters fold.
    QTest::newRow("letters only fold") << "[x" << "{X" << false << false;
}

void TestAsciiText::caseless()
{
    QFETCH(QString, text);
    QFETCH(QString, part);
    QFETCH(bool, starts);
    QFETCH(bool, ends);

    const std::string a = text.toStdString();
    const std::string b = part.toStdString();
    QCOMPARE(startsWithCaseless(a, b), starts);
    QCOMPARE(endsWithCaseless(a, b), ends);
}

QTEST_APPLESS_MAIN(TestAsciiText)
#include "tst_asciitext.moc"
