// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/longline.h"

#include <QRandomGenerator>
#include <QTest>

#include <string>

// Compares the check for a run of non-break bytes longer than a limit with hand-picked cases and
// with a byte-by-byte count over random texts.
class TestLongLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runs_data();
    void runs();
    void agreesWithAPlainScan();
};

void TestLongLine::runs_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("expected");
    // With a limit of 3.
    QTest::newRow("empty") << QByteArray() << false;
    // A run of exactly the limit passes; only a longer one counts.
    QTest::newRow("the limit exactly") << QByteArray("abc") << false;
    QTest::newRow("one past the limit") << QByteArray("abcd") << true;
    QTest::newRow("at the end") << QByteArray("a b\r\nabcd") << true;
    QTest::newRow("at the start") << QByteArray("abcd ab") << true;
    // Space, tab, CR and LF each end a run, so no run here is longer than 3.
    QTest::newRow("every kind of break") << QByteArray("abc abc\tabc\rabc\nabc") << false;
    QTest::newRow("breaks only") << QByteArray("    \r\n\t") << false;
    QTest::newRow("a long run after short ones") << QByteArray("a b c d e fghij") << true;
}

void TestLongLine::runs()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, expected);
    QCOMPARE(hasUnbreakableRun(std::string_view(text.constData(), std::size_t(text.size())), 3), expected);
}

// The scan skips most bytes; a byte-by-byte count must agree on every text.
void TestLongLine::agreesWithAPlainScan()
{
    QRandomGenerator random(20261213);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random.bounded(60), 'x');
        for (char &c : text)
            c = random.bounded(random.bounded(2) ? 3 : 12) == 0 ? " \t\r\n"[random.bounded(4)] : 'x';
        // The limit ranges from 1 to 8, so it can fall below or above the runs the text holds.
        const std::size_t limit = 1 + random.bounded(8);
        std::size_t run = 0;
        bool expected = false;
        for (const char c : text) {
            // The reference count resets on the same four break bytes used in the cases above.
            run = (c == ' ' || c == '\t' || c == '\r' || c == '\n') ? 0 : run + 1;
            expected = expected || run > limit;
        }
        QCOMPARE(hasUnbreakableRun(text, limit), expected);
    }
}

QTEST_GUILESS_MAIN(TestLongLine)
#include "tst_longline.moc"
