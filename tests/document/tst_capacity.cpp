// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/capacity.h"
#include "document/capacityledger.h"
#include "document/linebuffer.h"
#include "texts.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCapacity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizes();
    void savedBytes_data();
    void savedBytes();
    void ledgerFollowsEdits();
};

Q_DECLARE_METATYPE(TextSize)

// Found by QCOMPARE through argument-dependent lookup, so not in an unnamed namespace.
char *toString(const TextSize &size);
char *toString(const TextSize &size)
{
    return QTest::toString(QByteArray::number(qulonglong(size.bytes)) + " bytes, "
                           + QByteArray::number(qulonglong(size.lines)) + " lines");
}

// What a block takes up and what writing one adds, as Ok weighs them against the capacity.
void TestCapacity::sizes()
{
    QCOMPARE(hardLineCount(""), 1u);
    QCOMPARE(hardLineCount("a\r\nb\r\n"), 3u);

    const Block block{{"q1", "q2"}, {"a"}};
    QCOMPARE(writtenSize(block), (TextSize{82 + 4 + 4 + 5 + 3, 5}));
    QCOMPARE(writtenSize(Block{}), (TextSize{87, 2}));

    const LineBuffer lines(crlf(Text{"T", S, "q1", "q2", D, "a", S, "x"}).toStdString());
    QCOMPARE(blockSize(lines, 1), (TextSize{82 + 4 + 4 + 5 + 3, 5}));
    // The text's last line may lack a break, so none is counted for it.
    QCOMPARE(blockSize(lines, 2), (TextSize{82 + 1, 2}));
    QCOMPARE(blockSize(lines, 3), TextSize{});
}

void TestCapacity::savedBytes_data()
{
    QTest::addColumn<QString>("units");
    QTest::addColumn<int>("utf8");
    QTest::addColumn<int>("singleByte");
    QTest::newRow("ASCII") << u"ab"_s << 2 << 2;
    QTest::newRow("line breaks are CR LF") << u"a\u2029b\n"_s << 6 << 6;
    QTest::newRow("two and three bytes") << u"\u00e9\u20ac"_s << 5 << 2;
    QTest::newRow("a pair is one character") << u"\U0001F600"_s << 4 << 1;
    QTest::newRow("lone surrogates are one byte") << QString(QChar(0xDCE9)) + QChar(0xD83D) << 2 << 2;
    QTest::newRow("a high half before an escape pairs") << QString(QChar(0xD83D)) + QChar(0xDC80) << 4 << 1;
}

// One rule for each character, as the program's save writes it.
void TestCapacity::savedBytes()
{
    QFETCH(QString, units);
    QFETCH(int, utf8);
    QFETCH(int, singleByte);
    const std::u16string_view view(reinterpret_cast<const char16_t *>(units.utf16()), std::size_t(units.size()));
    QCOMPARE(::savedBytes(view, ByteRule::Utf8), std::size_t(utf8));
    QCOMPARE(::savedBytes(view, ByteRule::SingleByte), std::size_t(singleByte));
}

// Kept in step edit by edit, the count equals a count of the whole text, also where edits make
// and split surrogate pairs at their ends.
void TestCapacity::ledgerFollowsEdits()
{
    QRandomGenerator random(20261213);
    const char16_t units[] = {u'a', 0x2029, 0x00e9, 0x20ac, 0xd83d, 0xde00, 0xdc80};
    for (const ByteRule rule : {ByteRule::Utf8, ByteRule::SingleByte}) {
        TextStore store;
        CapacityLedger ledger;
        ledger.recount(store, rule);
        for (int step = 0; step < 3000; ++step) {
            std::u16string added(random.bounded(step % 50 ? 4 : 70'000), u'a');
            for (char16_t &c : added)
                c = units[random.bounded(int(std::size(units)))];
            const std::size_t position = random.bounded(int(store.size()) + 1);
            const std::size_t removed = std::min<std::size_t>(random.bounded(step % 40 ? 4 : 50'000), store.size() - position);
            const std::size_t before = ledger.around(store, position, removed);
            store.replace(position, removed, added);
            ledger.update(before, ledger.around(store, position, added.size()));
            // A miscount stays in the total, so a look now and then finds it.
            if (step % 20 == 0 || step < 100)
                QCOMPARE(ledger.bytes(), ::savedBytes(store.read(0, store.size()), rule));
        }
        QCOMPARE(ledger.bytes(), ::savedBytes(store.read(0, store.size()), rule));
    }
}

QTEST_GUILESS_MAIN(TestCapacity)
#include "tst_capacity.moc"
