// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/sortedmarks.h"

#include <QTest>

class TestSortedMarks : public QObject
{
    Q_OBJECT

private slots:
    void followEdit_data();
    void followEdit();
    // Runs the same table against ChunkedMarks.
    void chunkedFollowEdit_data() { followEdit_data(); }
    void chunkedFollowEdit();
    void chunkedEditsInTurn();
};

using Marks = std::vector<int>;

void TestSortedMarks::followEdit_data()
{
    // marks are sorted positions; first, removed and added describe the edit, and found lists the
    // marks in the new stretch, in the new positions.
    QTest::addColumn<Marks>("marks");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("added");
    QTest::addColumn<Marks>("found");
    QTest::addColumn<Marks>("expected");

    const Marks marks{2, 5, 9};
    QTest::newRow("nothing changed") << marks << 5 << 0 << 0 << Marks{} << marks;
    QTest::newRow("insert before all") << marks << 0 << 0 << 2 << Marks{} << Marks{4, 7, 11};
    // A mark at first shifts with the insertion, as do all marks after it.
    QTest::newRow("insert at a mark moves it") << marks << 5 << 0 << 1 << Marks{} << Marks{2, 6, 10};
    QTest::newRow("insert with a mark of its own") << marks << 5 << 0 << 2 << Marks{6} << Marks{2, 6, 7, 11};
    // Positions 4 to 6 go: mark 5 is dropped and 9 moves back by 3, to 6.
    QTest::newRow("remove a marked stretch") << marks << 4 << 3 << 0 << Marks{} << Marks{2, 6};
    // 9 is one past the removed stretch 6 to 8, so it ends at 9 - 3 + 1 = 7.
    QTest::newRow("mark just past the stretch moves") << marks << 6 << 3 << 1 << Marks{} << Marks{2, 5, 7};
    QTest::newRow("replace, marks found anew") << marks << 2 << 8 << 8 << Marks{3, 4} << Marks{3, 4};
    QTest::newRow("replace at the end") << marks << 9 << 1 << 3 << Marks{11} << Marks{2, 5, 11};
    QTest::newRow("no marks") << Marks{} << 0 << 0 << 3 << Marks{1} << Marks{1};
    // Three to a chunk below: edits that meet one chunk, two, or none but move those after.
    const Marks many{1, 2, 3, 10, 11, 12, 20, 21, 22, 30};
    QTest::newRow("within a chunk") << many << 11 << 1 << 3 << Marks{12}
                                    << Marks{1, 2, 3, 10, 12, 14, 22, 23, 24, 32};
    QTest::newRow("across chunks") << many << 3 << 8 << 1 << Marks{3} << Marks{1, 2, 3, 4, 5, 13, 14, 15, 23};
    QTest::newRow("a whole chunk gone") << many << 10 << 3 << 0 << Marks{} << Marks{1, 2, 3, 17, 18, 19, 27};
    QTest::newRow("between chunks") << many << 5 << 0 << 2 << Marks{5, 6}
                                    << Marks{1, 2, 3, 5, 6, 12, 13, 14, 22, 23, 24, 32};
    QTest::newRow("past the last") << many << 31 << 0 << 1 << Marks{31}
                                   << Marks{1, 2, 3, 10, 11, 12, 20, 21, 22, 30, 31};
    // Removing positions 0 to 30 leaves no mark.
    QTest::newRow("all gone") << many << 0 << 31 << 0 << Marks{} << Marks{};
}

void TestSortedMarks::followEdit()
{
    QFETCH(Marks, marks);
    QFETCH(int, first);
    QFETCH(int, removed);
    QFETCH(int, added);
    QFETCH(Marks, found);
    QFETCH(Marks, expected);

    ::followEdit(marks, first, removed, added, found);
    QCOMPARE(marks, expected);
}

using Chunked = ChunkedMarks<int, 3>;

Chunked chunked(const Marks &marks)
{
    // Marks are pushed in sorted order.
    Chunked result;
    for (int mark : marks)
        result.push_back(mark);
    return result;
}

// What the chunks hold, read through their queries: each mark's count, the last up to it, and
// none before the first.
Marks readBack(const Chunked &marks, int end)
{
    Marks result;
    int last = -1;
    for (int at = 0; at <= end; ++at) {
        // Each position where countUpTo grows is recorded as a mark.
        if (marks.countUpTo(at) > result.size())
            result.push_back(at);
        int found = -1;
        const bool any = marks.lastUpTo(at, found);
        if (any != !result.empty() || (any && found != result.back()) || marks.countUpTo(at) != result.size())
            return {last, at};
        last = at;
    }
    return result;
}

void TestSortedMarks::chunkedFollowEdit()
{
    QFETCH(Marks, marks);
    QFETCH(int, first);
    QFETCH(int, removed);
    QFETCH(int, added);
    QFETCH(Marks, found);
    QFETCH(Marks, expected);

    Chunked kept = chunked(marks);
    kept.followEdit(first, removed, added, found);
    // 40 lies past every mark in the table, the highest being 32.
    QCOMPARE(readBack(kept, 40), expected);
    // Comparing sizes also catches marks held beyond the positions read.
    QCOMPARE(kept.size(), expected.size());
}

// Edits one after another, each rewriting chunks an earlier one left short or shifted.
void TestSortedMarks::chunkedEditsInTurn()
{
    // The plain vector is the reference, and the chunked copy must match it after every edit.
    Marks plain{1, 2, 3, 10, 11, 12, 20, 21, 22, 30};
    Chunked kept = chunked(plain);
    // Edits that empty part of a chunk, insert between and inside chunks, remove across several
    // chunks, and add at position 0.
    const struct
    {
        int first, removed, added;
        Marks found;
    } edits[] = {{11, 1, 0, {}}, {2, 0, 4, {3, 4}}, {25, 2, 2, {25}},
                 {0, 1, 0, {}},  {12, 10, 1, {12}}, {0, 0, 1, {0}}};
    for (const auto &edit : edits) {
        ::followEdit(plain, edit.first, edit.removed, edit.added, edit.found);
        kept.followEdit(edit.first, edit.removed, edit.added, edit.found);
        QCOMPARE(readBack(kept, 40), plain);
    }
}

QTEST_APPLESS_MAIN(TestSortedMarks)
#include "tst_sortedmarks.moc"
