// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/questionindex.h"
#include "platform/listbox.h"
#include "platform/memo.h"

#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {

const std::string S(80, '-');

// How each row is drawn: "#" bold, as a section heading, ">" indented under one, "" plain.
QStringList looks(const ListBox &list)
{
    QStringList shown;
    for (int row = 0; row < list.count(); ++row) {
        const QModelIndex index = list.model()->index(row, 0);
        const QVariant font = index.data(Qt::FontRole);
        const bool bold = font.isValid() && font.value<QFont>().bold();
        // The indent is the list's own role, which its delegate reads.
        const bool indented = index.data(Qt::UserRole).toBool();
        shown << (bold ? u"#"_s : u""_s) + (indented ? u">"_s : u""_s);
    }
    return shown;
}

// The looks a list shows after reading lines from scratch: headings bold, the rows after
// the first heading indented.
QStringList looksFromScratch(const Lines &lines)
{
    QuestionIndex index;
    index.rebuild(lines);
    QStringList shown;
    bool under = false;
    for (int k = 0; k < index.entryCount(); ++k) {
        const bool heading = index.isSection(lines, k);
        shown << (heading ? u"#"_s : under ? u">"_s : u""_s);
        under = under || heading;
    }
    return shown;
}

} // namespace

class TestListBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void currentRowIsNoSelection();
    void followsEveryChangeExactly();
    void catchesUpAfterMissedChanges();
    void showsTheStartOfALongEntry();
    void showsSectionsAsHeadings();
};

void TestListBox::currentRowIsNoSelection()
{
    ListBox list;
    list.append("T");
    list.append("q1");
    QCOMPARE(list.selectedIndex(), -1);
    list.selectionModel()->setCurrentIndex(list.model()->index(1, 0), QItemSelectionModel::NoUpdate);
    QCOMPARE(list.selectedIndex(), -1);
    list.setSelectedIndex(1);
    QCOMPARE(list.selectedIndex(), 1);
    list.clear();
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.selectedIndex(), -1);
}

// Random line operations and edits on a text with many separators: after each change the
// list must hold and show exactly what a rebuild from scratch gives, with nothing selected,
// and the text area must find every separator where a scan finds it.
void TestListBox::followsEveryChangeExactly()
{
    Memo memo;
    ListBox list;
    connect(&memo, &Memo::changed, &list, [&] { list.showIndex(memo.questionIndex(), memo); });
    const std::string pieces[] = {S, S, "---", "q", "", "a", "T", "-", "# N"};
    QRandomGenerator random(20261211);
    const auto piece = [&] { return pieces[random.bounded(int(std::size(pieces)))]; };

    int changes = 0;
    connect(&memo, &Memo::changed, &list, [&] { ++changes; });
    QSignalSpy selections(&list, &ListBox::selected);
    for (int step = 0; step < 600; ++step) {
        list.setSelectedIndex(random.bounded(std::max(list.count(), 1)));
        const qsizetype reported = selections.count();
        const int changesBefore = changes;
        const int at = random.bounded(memo.count() + 2) - 1;
        switch (random.bounded(7)) {
        case 0:
        case 1:
            memo.insert(at, piece());
            break;
        case 2:
            memo.remove(at);
            break;
        case 3: {
            // Typing into the middle of a line, which can make or unmake a separator.
            QTextCursor cursor(memo.document()->findBlockByNumber(std::max(at, 0)));
            cursor.movePosition(QTextCursor::EndOfBlock);
            memo.setTextCursor(cursor);
            QTest::keyClick(&memo, random.bounded(2) ? Qt::Key_Backspace : Qt::Key_Minus);
            break;
        }
        case 4:
            QTest::keyClick(&memo, Qt::Key_Return);
            break;
        case 5:
            memo.undo();
            break;
        case 6: {
            // Line operations joined into one undo step, which a later undo takes back whole.
            const Memo::UndoStep oneStep(memo);
            memo.insert(at, piece());
            memo.remove(random.bounded(memo.count() + 1));
            memo.insert(random.bounded(memo.count() + 1), piece());
            break;
        }
        }
        QCOMPARE(list.items(), questionEntries(memo));
        QCOMPARE(looks(list), looksFromScratch(memo));
        // The block commands find separators through the index instead of a scan.
        for (int k = 0; k <= list.count(); ++k)
            QCOMPARE(memo.findSeparator(k), memo.Lines::findSeparator(k));
        if (changes != changesBefore)
            QCOMPARE(list.selectedIndex(), -1);
        // Clearing the selection on a change is no selection of the user's.
        QCOMPARE(selections.count(), reported);
    }
    QVERIFY(changes > 400);
}

// A row shows at most 4096 characters of its entry, which itself stays whole.
void TestListBox::showsTheStartOfALongEntry()
{
    ListBox list;
    const std::string entry = std::string(4096, 'a') + "b";
    list.append(entry);
    QCOMPARE(list.model()->index(0, 0).data().toString(), QString(4096, u'a'));
    QCOMPARE(list.items(), std::vector<std::string>{entry});
}

// A section heading's row is bold and the rows after it indented; what the rows say, and
// what a screen reader reads, stays the lines' text.
void TestListBox::showsSectionsAsHeadings()
{
    Memo memo;
    ListBox list;
    connect(&memo, &Memo::changed, &list, [&] { list.showIndex(memo.questionIndex(), memo); });
    for (const std::string &line : std::vector<std::string>{"T", S, "q0", S, "# Part", S, "q1", "---", "a",
                                                            S, "# Two", "", "---", S, "q2"})
        memo.append(line);
    QCOMPARE(looks(list), (QStringList{"", "", "#", ">", "#", ">"}));
    QCOMPARE(list.model()->index(2, 0).data().toString(), u"# Part"_s);

    // A line typed into a heading's block makes it a question again, its entry unchanged.
    QTextCursor cursor(memo.document()->findBlockByNumber(4));
    cursor.movePosition(QTextCursor::EndOfBlock);
    memo.setTextCursor(cursor);
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClicks(&memo, u"x"_s);
    QCOMPARE(list.items()[2], "# Part");
    QCOMPARE(looks(list), (QStringList{"", "", "", "", "#", ">"}));
    QTest::keyClick(&memo, Qt::Key_Backspace);
    QTest::keyClick(&memo, Qt::Key_Backspace);
    QCOMPARE(looks(list), (QStringList{"", "", "#", ">", "#", ">"}));
}

void TestListBox::catchesUpAfterMissedChanges()
{
    Memo memo;
    ListBox list;
    memo.insert(0, "T");
    memo.append(S);
    memo.append("q1");
    list.showIndex(memo.questionIndex(), memo);
    QCOMPARE(list.items(), (std::vector<std::string>{"T", "q1"}));

    // Two changes, only the second shown: the list must not apply just the last one.
    memo.insert(1, S);
    memo.insert(2, "q0");
    list.showIndex(memo.questionIndex(), memo);
    QCOMPARE(list.items(), questionEntries(memo));

    list.clear();
    memo.append("x");
    list.showIndex(memo.questionIndex(), memo);
    QCOMPARE(list.items(), questionEntries(memo));
}

QTEST_MAIN(TestListBox)
#include "tst_listbox.moc"
