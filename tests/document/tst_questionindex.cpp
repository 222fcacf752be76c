// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/linebuffer.h"
#include "document/questionindex.h"
#include "texts.h"

#include <QTest>

#include <random>

// Checks QuestionIndex against the free function questionEntries and against a block-by-block
// recomputation, first over fixed texts and then over long runs of random edits.
class TestQuestionIndex : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void updateFollowsEveryEdit();
    void rebuildReportsTheWholeIndex();
    void blockAt();
    void sections_data();
    void sections();
};

namespace {

// Reads every entry of the index as text, in order, so it can be compared with questionEntries or
// with an expected Text from a data table.
Text indexEntries(const QuestionIndex &index, const Lines &lines)
{
    Text entries;
    for (int k = 0; k < index.entryCount(); ++k)
        entries.append(QByteArray::fromStdString(index.entry(lines, k)));
    return entries;
}


// Which entries are section headings, by isSectionHeading over each block's lines whole.
QList<bool> sectionsOf(const Lines &lines)
{
    // Entry 0 comes before any separator, so it starts as false and is never a section; each
    // separator later appends one more entry.
    QList<bool> sections{false};
    std::vector<std::string> block;
    // Judges the block that has just ended, but only once a separator has been seen; at the first
    // separator the list still has one element, so the lines before it are cleared without being
    // judged.
    const auto close = [&] {
        if (sections.size() > 1) {
            const std::vector<std::string_view> views(block.begin(), block.end());
            // back() is the entry that the separator opening this block appended.
            sections.back() = isSectionHeading(views);
        }
        block.clear();
    };
    for (const std::string &line : allLines(lines)) {
        if (isBlockSeparator(line)) {
            close();
            sections.append(false);
        } else {
            block.push_back(line);
        }
    }
    // The last block has no separator after it, so it is judged here; a text with no separator
    // keeps the list {false}.
    close();
    return sections;
}

// Asks the index itself, entry by entry, for the same list that sectionsOf derives from the lines.
QList<bool> indexSections(const QuestionIndex &index, const Lines &lines)
{
    QList<bool> sections;
    for (int k = 0; k < index.entryCount(); ++k)
        sections.append(index.isSection(lines, k));
    return sections;
}

// Renders lines for failure messages: S and D become bare letters and every other line is quoted,
// so blank lines stay visible.
QByteArray describe(const Text &lines)
{
    QByteArrayList shown;
    for (const QByteArray &line : lines)
        shown.append(line == S ? "S" : line == D ? "D" : '"' + line + '"');
    return shown.join(' ');
}

} // namespace

void TestQuestionIndex::entries_data()
{
    QTest::addColumn<Text>("text");
    QTest::addColumn<Text>("expected");

    // 5000 bytes, so any cut-off in building an entry would show.
    const QByteArray longHeading(5000, 'h');
    QTest::newRow("two blocks") << Text{"T", S, "q1", D, "a1", S, "q2", D, "a2"} << Text{"T", "q1", "q2"};
    QTest::newRow("lines before blocks") << Text{"T", "x", "y", S, "q1", D, "a1"} << Text{"T", "q1"};
    QTest::newRow("separator on line 0") << Text{S, "q1", D, "a1"} << Text{S, "q1"};
    QTest::newRow("adjacent separators") << Text{"T", S, S, "q2", D, "a2", S, "q3"} << Text{"T", S, "q2", "q3"};
    QTest::newRow("separators to the end") << Text{"T", S, S, S} << Text{"T", S, S, ""};
    QTest::newRow("separator last") << Text{"T", S} << Text{"T", ""};
    QTest::newRow("no question lines") << Text{"T", S, D, "a"} << Text{"T", D};
    QTest::newRow("empty text") << Text{} << Text{""};
    // Each near miss of S (cut short, extended, or with a blank before or after) must not open a
    // block, so only entry 0 remains.
    QTest::newRow("near separators") << Text{"T", S.left(79), S + "-", S + " ", " " + S, "q"} << Text{"T"};
    QTest::newRow("long heading whole") << Text{"T", S, longHeading} << Text{"T", longHeading};
}

// Builds the entries in three ways: with questionEntries, with a rebuild from a LineBuffer, and
// with a rebuild from the raw bytes.
void TestQuestionIndex::entries()
{
    QFETCH(Text, text);
    QFETCH(Text, expected);

    // A final line break must never change the index.
    for (const QByteArray &bytes : {crlf(text), crlf(text) + "\r\n"}) {
        // Both byte forms use CRLF line breaks and differ only in a trailing one.
        const LineBuffer lines(bytes.toStdString());
        QCOMPARE(toText(questionEntries(lines)), expected);

        QuestionIndex fromLines;
        fromLines.rebuild(lines);
        QCOMPARE(indexEntries(fromLines, lines), expected);

        QuestionIndex fromBytes;
        fromBytes.rebuild(bytes.toStdString());
        QCOMPARE(indexEntries(fromBytes, lines), expected);
        // Indices before the first entry or past the last give an empty string.
        QCOMPARE(fromBytes.entry(lines, -1), std::string());
        QCOMPARE(fromBytes.entry(lines, fromBytes.entryCount()), std::string());
    }
}

// After any edit, the updated index equals a full rebuild, and a list that applies each
// reported change to its own copy of the entries ends up equal to it too; so does a list of
// which entries are sections that reads again the entries changed and the blocks touched.
void TestQuestionIndex::updateFollowsEveryEdit()
{
    // A fixed seed, so a failing round and step can be reproduced from its context message.
    std::mt19937 random(20240611);
    // Separators come often, so that adjacent ones and separators at either end are common.
    const Text pool{"T", S, S, S, D, "q", "a", "", "# N", "# N"};
    const auto pick = [&](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    const auto someLine = [&] { return pool[pick(0, int(pool.size()) - 1)]; };

    // 300 rounds of 30 steps each; each round starts from a random text of up to 10 lines.
    for (int round = 0; round < 300; ++round) {
        Text start;
        for (int n = pick(0, 10); n > 0; --n)
            start.append(someLine());
        // Half the starting texts end with a line break, so that both forms of a last line are
        // covered.
        LineBuffer lines((crlf(start) + (pick(0, 1) ? "\r\n" : "")).toStdString());
        QuestionIndex index;
        index.rebuild(lines);
        Text shown = indexEntries(index, lines);
        // shown and shownSections are only ever changed through what update reports, never
        // rebuilt, so any gap in a report builds up and shows.
        QList<bool> shownSections = indexSections(index, lines);

        for (int step = 0; step < 30; ++step) {
            const int count = lines.count();
            const int changesBefore = lines.changes();
            int first = 0;
            int removed = 0;
            int added = 0;
            switch (pick(0, 2)) {
            case 0: // one line in, anywhere, also out of range
                // Positions range from one before the first line to one past the end, so the
                // buffer's handling of out-of-range lines is exercised too.
                first = pick(-1, count + 1);
                lines.insert(first, someLine().toStdString());
                added = 1;
                break;
            case 1: // one line out, anywhere, also out of range
                first = pick(-1, count + 1);
                lines.remove(first);
                removed = 1;
                break;
            default: // several lines replaced at once, as a paste does
                // removed is capped at count - first, so every remove(first) hits a line; each one
                // removes the line that slid into place, and the inserts go in at first in reverse
                // order.
                first = pick(0, count);
                removed = pick(0, std::min(3, count - first));
                added = pick(0, 3);
                for (int n = 0; n < removed; ++n)
                    lines.remove(first);
                for (int n = 0; n < added; ++n)
                    lines.insert(first, someLine().toStdString());
                break;
            }
            // An edit that left the buffer alone has nothing to report, so update is not called
            // for it.
            if (lines.changes() == changesBefore)
                continue;

            // update is given the edit in lines and returns it in entries: the first entry
            // changed, how many old entries went, and how many new ones replace them.
            const EntryChange change = index.update(lines, first, removed, added);
            const Text expected = toText(questionEntries(lines));
            const QByteArray context = "round " + QByteArray::number(round) + " step "
                + QByteArray::number(step) + ", lines " + QByteArray::number(first) + " -"
                + QByteArray::number(removed) + " +" + QByteArray::number(added) + ": "
                + describe(toText(allLines(lines)));
            QVERIFY2(indexEntries(index, lines) == expected, context.constData());

            // Checked before it is applied: removed entries must fit in the old list, and added
            // ones in the new one, so that remove and insert stay in range.
            QVERIFY2(change.first >= 0 && change.removed >= 0 && change.added >= 0
                         && change.first + change.removed <= shown.size()
                         && change.first + change.added <= expected.size(),
                     context.constData());
            // Drops the removed entries and copies the added ones from the rebuilt list, at the
            // same positions.
            shown.remove(change.first, change.removed);
            for (int n = 0; n < change.added; ++n)
                shown.insert(change.first + n, expected[change.first + n]);
            QVERIFY2(shown == expected, context.constData());
            // Changed entries start as false; they are then read again along with the blocks in
            // lastTouched, an inclusive range, while every other flag is kept as it was.
            shownSections.remove(change.first, change.removed);
            shownSections.insert(change.first, change.added, false);
            const QuestionIndex::Blocks touched = index.lastTouched();
            for (int k = 0; k < int(shownSections.size()); ++k) {
                const bool entryChanged = k >= change.first && k < change.first + change.added;
                if (entryChanged || (k >= touched.first && k <= touched.last))
                    shownSections[k] = index.isSection(lines, k);
            }
            QVERIFY2(shownSections == sectionsOf(lines), context.constData());
            // Only the entries of the replaced lines, and of the separator just before them
            // or of line 0, are handed over again.
            QVERIFY2(change.removed <= removed + 1 && change.added <= added + 1,
                     context.constData());
        }
    }
}

void TestQuestionIndex::rebuildReportsTheWholeIndex()
{
    const LineBuffer twoBlocks(crlf({"T", S, "q1", S, "q2"}).toStdString());
    const LineBuffer noBlocks("T");
    QuestionIndex index;

    index.rebuild(crlf({"T", S, "q1", S, "q2"}).toStdString());
    QCOMPARE(index.revision(), 1);
    // A fresh index counts as one entry, so the first rebuild replaces 1 entry with 3 (T, q1, q2);
    // each rebuild or update raises revision by one.
    QCOMPARE(index.lastChange(), (EntryChange{0, 1, 3}));

    index.rebuild(noBlocks);
    QCOMPARE(index.revision(), 2);
    // A rebuild always reports the whole old list replaced: here 3 entries give way to 1.
    QCOMPARE(index.lastChange(), (EntryChange{0, 3, 1}));

    const EntryChange change = index.update(twoBlocks, 1, 0, 4);
    QCOMPARE(index.revision(), 3);
    QCOMPARE(index.lastChange(), change);
    QCOMPARE(change, (EntryChange{1, 0, 2}));
}

void TestQuestionIndex::blockAt()
{
    // Lines:          0    1  2     3  4     5  6  7     8
    const Text text{"T", "x", S, "q1", D, "a1", S, S, "q3"};
    QuestionIndex index;
    index.rebuild(crlf(text).toStdString());
    const QList<int> expected{0, 0, 1, 1, 1, 1, 2, 3, 3};
    for (int line = 0; line < int(text.size()); ++line)
        QCOMPARE(index.blockAt(line), expected[line]);
    // Lines out of range are clamped to the first and the last block.
    QCOMPARE(index.blockAt(-1), 0);
    QCOMPARE(index.blockAt(1000), 3);
}

void TestQuestionIndex::sections_data()
{
    QTest::addColumn<Text>("text");
    QTest::addColumn<QList<bool>>("expected");

    // Entries: T, then the "# A" block, the question block, the "# B" block, and the "# C" block,
    // which has a further line "x" and so does not count.
    QTest::newRow("a section among questions")
        << Text{"T", S, "# A", S, "q", D, "a", S, "# B", "", D, "", S, "# C", "x"}
        << QList<bool>{false, true, false, true, false};
    // Entry 0 is never a section, even when its first line looks like a heading.
    QTest::newRow("a title that looks like one") << Text{"# T", S, "q"} << QList<bool>{false, false};
    QTest::newRow("a heading last, blank lines after it") << Text{"T", S, "", "# A", "", ""}
                                                          << QList<bool>{false, true};
    // Neither a mark followed only by blanks nor a mark with no blank after it counts as a
    // heading.
    QTest::newRow("a mark without a name") << Text{"T", S, "#  ", S, "#A"} << QList<bool>{false, false, false};
    // A 10000-byte name still counts, so heading checks are not cut off by length.
    QTest::newRow("a long heading") << Text{"T", S, "# " + QByteArray(10000, 'n')} << QList<bool>{false, true};
}

void TestQuestionIndex::sections()
{
    QFETCH(Text, text);
    QFETCH(QList<bool>, expected);

    const LineBuffer lines(crlf(text).toStdString());
    QuestionIndex index;
    index.rebuild(lines);
    QCOMPARE(indexSections(index, lines), expected);
    QCOMPARE(sectionsOf(lines), expected);
    // Out-of-range entries are never sections.
    QVERIFY(!index.isSection(lines, -1));
    QVERIFY(!index.isSection(lines, index.entryCount()));
}

QTEST_APPLESS_MAIN(TestQuestionIndex)
#include "tst_questionindex.moc"
