// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/sortedmarks.h"

#include <QTest>

class TestSortedMarks : public QObject
{
    Q_OBJECT

private slots:
    void followEdit_data();
    void followEdit();
};

using Marks = std::vector<int>;

void TestSortedMarks::followEdit_data()
{
    QTest::addColumn<Marks>("marks");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("added");
    QTest::addColumn<Marks>("found");
    QTest::addColumn<Marks>("expected");

    const Marks marks{2, 5, 9};
    QTest::newRow("nothing changed") << marks << 5 << 0 << 0 << Marks{} << marks;
    QTest::newRow("insert before all") << marks << 0 << 0 << 2 << Marks{} << Marks{4, 7, 11};
    QTest::newRow("insert at a mark moves it") << marks << 5 << 0 << 1 << Marks{} << Marks{2, 6, 10};
    QTest::newRow("insert with a mark of its own") << marks << 5 << 0 << 2 << Marks{6} << Marks{2, 6, 7, 11};
    QTest::newRow("remove a marked stretch") << marks << 4 << 3 << 0 << Marks{} << Marks{2, 6};
    QTest::newRow("mark just past the stretch moves") << marks << 6 << 3 << 1 << Marks{} << Marks{2, 5, 7};
    QTest::newRow("replace, marks found anew") << marks << 2 << 8 << 8 << Marks{3, 4} << Marks{3, 4};
    QTest::newRow("replace at the end") << marks << 9 << 1 << 3 << Marks{11} << Marks{2, 5, 11};
    QTest::newRow("no marks") << Marks{} << 0 << 0 << 3 << Marks{1} << Marks{1};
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

QTEST_APPLESS_MAIN(TestSortedMarks)
#include "tst_sortedmarks.moc"
