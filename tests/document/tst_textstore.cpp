// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/textstore.h"

#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// One edit, applied the same way to the store and to a plain std::u16string that holds the
// expected text.
struct Edit
{
    std::size_t position;
    std::size_t removed;
    std::u16string added;
};
using Edits = std::vector<Edit>;

// A text of n units that repeats no shorter run, with a line break every 70 units.
std::u16string generated(std::size_t n)
{
    std::u16string text(n, u'a');
    // Unit i is 'a' + (i * 7 + i / 26) % 26, except that i % 71 == 70 gives U+2029: i = 0 gives a,
    // i = 1 gives h, i = 26 gives b, and i = 70 is the first break after 70 letters.
    for (std::size_t i = 0; i < n; ++i)
        text[i] = i % 71 == 70 ? char16_t(0x2029) : char16_t(u'a' + (i * 7 + i / 26) % 26);
    return text;
}

std::u16string walked(const auto &text)
{
    std::u16string all;
    // Appends each piece in order and returns true so the walk goes on; the same helper serves
    // TextStore and TextSnapshot.
    text.walk([&](std::u16string_view piece) {
        all += piece;
        return true;
    });
    return all;
}

// The pieces as held, a narrow one widened here, apart from the store's own widening.
std::u16string walkedHeld(const TextStore &store)
{
    std::u16string all;
    store.walkHeld([&](const textstore::HeldPiece &piece) {
        all += piece.units;
        // In a narrow piece a '\n' byte is read as U+2029, so for the result to equal the text, an
        // LF unit of the text has to be held among the wide units.
        for (const char byte : piece.latin1)
            all += byte == '\n' ? char16_t(0x2029) : char16_t(static_cast<unsigned char>(byte));
        return true;
    });
    return all;
}

QByteArray shown(const std::u16string &text)
{
    // Only the first 60 units, so a failed comparison prints a readable head of both texts.
    return QString::fromStdU16String(text.size() > 60 ? text.substr(0, 60) + u"..." : text).toUtf8();
}

} // namespace

Q_DECLARE_METATYPE(Edits)

class TestTextStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void edits_data();
    void edits();
    void randomEditsMatchAString();
    void snapshotKeepsItsText();
    void snapshotReadOnAnotherThread();
};

void TestTextStore::edits_data()
{
    QTest::addColumn<std::size_t>("initial");
    QTest::addColumn<Edits>("edits");

    // Neither fits a narrow piece: an omega, and an emoji taking a surrogate pair.
    const std::u16string wide = u"\u03a9\U0001F600";
    const std::u16string big = generated(70'000);
    QTest::newRow("into the empty text") << std::size_t(0) << Edits{{0, 0, u"abc"}, {3, 0, u"\u2029"}};
    QTest::newRow("at the start") << std::size_t(100) << Edits{{0, 0, u"xy"}, {0, 3, u""}};
    QTest::newRow("at the end") << std::size_t(100) << Edits{{100, 0, u"xy"}, {101, 1, u"z"}};
    QTest::newRow("empty edits") << std::size_t(100) << Edits{{0, 0, u""}, {100, 0, u""}, {50, 0, u""}};
    // From 10 units, {12, 3, x} is cut to an append of x at 10 (11 units), then {8, 50, y} removes
    // the last 3 units and adds y, leaving 9.
    QTest::newRow("past the end is cut") << std::size_t(10) << Edits{{12, 3, u"x"}, {8, 50, u"y"}};
    QTest::newRow("remove everything") << std::size_t(200'000) << Edits{{0, 200'000, u""}, {0, 0, u"a"}};
    QTest::newRow("replace everything") << std::size_t(200'000) << Edits{{0, 200'000, big}};
    QTest::newRow("across chunks") << std::size_t(200'000)
                                   << Edits{{30'000, 100'000, u"mid"}, {49'999, 2, u"\u2029"}, {60'000, 40, big}};
    QTest::newRow("at chunk ends") << std::size_t(100'000)
                                   << Edits{{25'000, 0, u"x"}, {24'999, 2, u""}, {50'000, 1, u"yz"}, {75'000, 0, wide}};
    QTest::newRow("wide and LF units") << std::size_t(100'000)
                                       << Edits{{5, 0, wide}, {6, 1, u"\n"}, {40'000, 0, u"\u00e9\u00ff"}, {5, 3, u"b"}};
    // 30,000 single-unit removals at unit 20,000 take out units 20,000 to 49,999, leaving 40,000
    // units.
    QTest::newRow("a chunk typed away") << std::size_t(70'000) << [] {
        Edits edits;
        for (int i = 0; i < 30'000; ++i)
            edits.push_back({20'000, 1, u""});
        return edits;
    }();
    // Each insertion lands right after the last one, as typing does: 70,000 units, every third a
    // U+2029, grow the text from 40,000 to 110,000 units.
    QTest::newRow("typing grows a chunk past its size") << std::size_t(40'000) << [] {
        Edits edits;
        for (std::size_t i = 0; i < 70'000; ++i)
            edits.push_back({100 + i, 0, i % 3 ? u"k" : u"\u2029"});
        return edits;
    }();
}

void TestTextStore::edits()
{
    QFETCH(std::size_t, initial);
    QFETCH(Edits, edits);
    std::u16string expected = generated(initial);
    TextStore store;
    store.replace(0, 0, expected);
    for (const Edit &edit : edits) {
        // The expected string gets the cutting the store is to do: the position cut to the size,
        // the removal cut to the units that follow.
        const std::size_t at = std::min(edit.position, expected.size());
        expected.replace(at, std::min(edit.removed, expected.size() - at), edit.added);
        store.replace(edit.position, edit.removed, edit.added);
    }
    QCOMPARE(store.size(), expected.size());
    // The shortened comparison comes first so a mismatch prints text; the next line compares in
    // full.
    QCOMPARE(shown(store.read(0, store.size())), shown(expected));
    QVERIFY(store.read(0, store.size()) == expected);
    QVERIFY(walked(store) == expected);
    QVERIFY(walkedHeld(store) == expected);
    const std::size_t middle = expected.size() / 2;
    // substr cuts at the end just as read is expected to, so a short text compares fewer than
    // 40,000 units.
    QVERIFY(store.read(middle, 40'000) == expected.substr(middle, 40'000));
    // A start past the end gives no units.
    QVERIFY(store.read(expected.size() + 1, 5).empty());
}

// Edits of every size at random places, with units of every width, against a plain string.
void TestTextStore::randomEditsMatchAString()
{
    // A fixed seed makes every run, and so every failure, repeat.
    QRandomGenerator random(20261213);
    // Three of these are surrogate units that can land alone or out of order, so the store is
    // checked on units, not characters.
    const char16_t units[] = {u'a', u'z', 0x2029, 0x00e9, u'\n', 0x03a9, 0xd83d, 0xde00, 0xdc80};
    const auto text = [&](std::size_t length) {
        std::u16string s(length, u'a');
        // Mostly one kind of unit, so that chunks stay narrow or go wide as whole runs.
        const char16_t rare = units[random.bounded(int(std::size(units)))];
        for (char16_t &c : s)
            c = random.bounded(50) ? char16_t(u'a' + random.bounded(26)) : rare;
        return s;
    };
    std::u16string expected;
    TextStore store;
    for (int step = 0; step < 3000; ++step) {
        // Up to one past the end, to exercise the cutting of positions.
        const std::size_t position = random.bounded(int(expected.size()) + 2);
        const int kind = random.bounded(10);
        // Kind 0 removes and kind 1 adds up to 90,000 units at once; the other eight kinds remove
        // and add 0 to 2 units.
        const std::size_t removed = kind == 0 ? random.bounded(90'000) : random.bounded(3);
        const std::size_t added = kind == 1 ? random.bounded(90'000) : random.bounded(3);
        const std::u16string piece = text(added);
        const std::size_t at = std::min(position, expected.size());
        expected.replace(at, std::min(removed, expected.size() - at), piece);
        store.replace(position, removed, piece);
        QCOMPARE(store.size(), expected.size());
        if (step % 100 == 0)
            QVERIFY(walkedHeld(store) == expected);
        // from may equal the size, where both sides read nothing.
        const std::size_t from = random.bounded(int(expected.size()) + 1);
        if (store.read(from, 100) != expected.substr(from, 100))
            QFAIL(qPrintable(QString("step %1: read at %2 differs").arg(step).arg(from)));
    }
    QVERIFY(walked(store) == expected);
}

void TestTextStore::snapshotKeepsItsText()
{
    TextStore store;
    store.replace(0, 0, generated(150'000));
    const TextSnapshot before = store.snapshot();
    // Read before the edits, as the text the snapshot must go on giving.
    const std::u16string kept = before.read(0, before.size());
    // Edits near the start and in the middle, one removing 50,000 units, all after the snapshot
    // was taken.
    store.replace(10, 0, u"\u03a9");
    store.replace(60'000, 50'000, u"x");
    store.replace(0, 0, u"y");
    QCOMPARE(before.size(), kept.size());
    QVERIFY(walked(before) == kept);
    QVERIFY(before.read(0, before.size()) == kept);
    TextSnapshot copy;
    // An assigned copy must give the same text the snapshot was taken of.
    copy = before;
    QVERIFY(walked(copy) == kept);
    QVERIFY(walked(store.snapshot()) == walked(store));
}

// One thread reads a snapshot while this one edits the store: what it reads stays the text
// taken, and the store goes on as if no snapshot had been taken.
void TestTextStore::snapshotReadOnAnotherThread()
{
    TextStore store;
    std::u16string expected = generated(300'000);
    store.replace(0, 0, expected);
    const TextSnapshot snapshot = store.snapshot();
    std::atomic<bool> same = true;
    // The thread gets its own copies of the snapshot and the expected text; only same is shared,
    // and it is atomic.
    std::thread reader([snapshot, expected, &same] {
        for (int i = 0; i < 20; ++i)
            same = same && walked(snapshot) == expected;
    });
    std::u16string edited = expected;
    for (std::size_t i = 0; i < 2000; ++i) {
        // A stride of 7919 units, wrapped by the current size, spreads the edits; each replaces
        // one unit by two, so the text grows by 2000 units.
        const std::size_t at = (i * 7919) % edited.size();
        edited.replace(at, 1, u"\u03a9\u2029");
        store.replace(at, 1, u"\u03a9\u2029");
    }
    reader.join();
    QVERIFY(same);
    QVERIFY(walked(store) == edited);
}

QTEST_GUILESS_MAIN(TestTextStore)
#include "tst_textstore.moc"
