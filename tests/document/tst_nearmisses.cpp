// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/linebuffer.h"
#include "document/linekind.h"
#include "document/nearmisses.h"
#include "document/questionindex.h"
#include "texts.h"

#include <QTest>

#include <random>

// Qt Test runs each private slot as its own test, and a slot with a matching _data slot once per
// row, fetching that row's columns with QFETCH.
class TestNearMisses : public QObject
{
    Q_OBJECT

private slots:
    void problems_data();
    void problems();
    void notes();
    void updateFollowsEveryEdit();
};

using Flagged = QList<int>;
using Ignored = QByteArrayList;

namespace {

// Copies the reported lines into a QList so that QCOMPARE can match them against the row's Flagged
// value and print both on a mismatch.
Flagged flaggedLines(const NearMisses &problems)
{
    const std::vector<int> lines = problems.lines();
    return Flagged(lines.begin(), lines.end());
}

// setIgnored takes a std::set, so texts listed twice in a row's Ignored collapse into one entry.
std::set<std::string> toSet(const Ignored &texts)
{
    std::set<std::string> set;
    for (const QByteArray &text : texts)
        set.insert(text.toStdString());
    return set;
}

// Lines that answer a line's head without reading it whole, as the text area does for a line
// shown in pieces, and count the long ordinary lines read whole: after an edit, those can be
// no structure and need no reading.
class HeadedLines : public LineBuffer
{
public:
    using LineBuffer::LineBuffer;

    // Counts a whole read only for a line longer than LongestMarkedLine that starts with neither
    // '-' nor a space. A long rule or an indented line may still be structure and may be read
    // whole. Any other long line must be judged from its head alone. The size check also keeps
    // front() off an empty line.
    std::string line(int i) const override
    {
        std::string whole = LineBuffer::line(i);
        if (whole.size() > LongestMarkedLine && whole.front() != '-' && whole.front() != ' ')
            ++wholeReads;
        return whole;
    }
    // Reads through LineBuffer::line, not the override above, so asking for a head never adds to
    // wholeReads. A line cut to limit bytes is marked not whole, so the caller knows more follows.
    Head lineHead(int i, std::size_t limit) const override
    {
        Head head{LineBuffer::line(i)};
        if (head.bytes.size() > limit) {
            head.bytes.resize(limit);
            head.whole = false;
        }
        return head;
    }

    // The member is mutable because line() is const. updateFollowsEveryEdit sets it to zero before
    // each update and reads it straight after.
    mutable int wholeReads = 0;
};

} // namespace

void TestNearMisses::problems_data()
{
    QTest::addColumn<Text>("text");
    QTest::addColumn<Ignored>("ignored");
    QTest::addColumn<Flagged>("expected");

    const QByteArray rule(40, '-');
    QTest::newRow("blocks with dividers") << Text{"T", S, "q1", D, "a1", S, "q2", D, "a2"} << Ignored{} << Flagged{};
    QTest::newRow("section heading") << Text{"T", S, "# Tools", S, "q", D, "a"} << Ignored{} << Flagged{};
    QTest::newRow("two lines, no answer") << Text{"T", S, "# Tools", "All of them."} << Ignored{} << Flagged{};
    QTest::newRow("divider deleted: three lines") << Text{"T", S, "q", "a1", "a2", S, "q2", D} << Ignored{} << Flagged{2};
    QTest::newRow("divider deleted in the last block")
        << Text{"T", S, "q", D, "a", S, "q2", "a2", "b2"} << Ignored{} << Flagged{6};
    QTest::newRow("blank lines at the end do not count") << Text{"T", S, "q", "a", "", " "} << Ignored{} << Flagged{};
    QTest::newRow("a blank line inside counts") << Text{"T", S, "q", "", "a"} << Ignored{} << Flagged{2};
    QTest::newRow("lines before the first block") << Text{"T", "x", "y", "z", S, "q", D} << Ignored{} << Flagged{};
    QTest::newRow("adjacent separators") << Text{"T", S, S, "q", "a", "b"} << Ignored{} << Flagged{3};
    QTest::newRow("broken separator merges a block")
        << Text{"T", S, "q1", D, "a1", S.left(40), "q2", D, "a2"} << Ignored{} << Flagged{5};
    QTest::newRow("rule in an answer") << Text{"T", S, "q", D, "a", rule, "b"} << Ignored{} << Flagged{5};
    QTest::newRow("indented rule and divider") << Text{"T", S, "q", D, "  " + rule, "\t---"} << Ignored{} << Flagged{};
    // Both problems come back in one list, sorted by line: the undivided block headed at 2 and the
    // "--- " line at 8.
    QTest::newRow("both kinds, in text order")
        << Text{"T", S, "q", "a", "b", S, "q2", D, "--- "} << Ignored{} << Flagged{2, 8};
    QTest::newRow("a near miss heading an undivided block")
        << Text{"T", S, rule, "a", "b"} << Ignored{} << Flagged{2};
    QTest::newRow("ignored rule") << Text{"T", S, "q", D, rule, "b", rule} << Ignored{rule} << Flagged{};
    QTest::newRow("ignored heading") << Text{"T", S, "Notes", "a", "b", S, "q", "a", "b"} << Ignored{"Notes"}
                                     << Flagged{6};
}

// Rebuilding from the whole string and rebuilding from a LineBuffer over the same bytes must flag
// the same lines.
void TestNearMisses::problems()
{
    QFETCH(Text, text);
    QFETCH(Ignored, ignored);
    QFETCH(Flagged, expected);

    NearMisses fromText;
    fromText.setIgnored(toSet(ignored));
    fromText.rebuild(crlf(text).toStdString());
    QCOMPARE(flaggedLines(fromText), expected);

    const LineBuffer lines(crlf(text).toStdString());
    NearMisses fromLines;
    fromLines.setIgnored(toSet(ignored));
    fromLines.rebuild(lines);
    QCOMPARE(flaggedLines(fromLines), expected);
    // contains() must agree with lines() for every line, not only for the flagged ones. So it may
    // never report a line that the list leaves out.
    for (int line = 0; line < lines.count(); ++line)
        QCOMPARE(fromLines.contains(line), expected.contains(line));
}

// Lines run T 0, S 1, q 2, a 3, blank 4, b 5, blank 6, S 7, q2 8, D 9, "---- " 10. Each
// StructureProblem pairs its line with a LineProblem. The second one also carries the line's own
// text, four dashes and a trailing space, with BlankAfter::Space.
void TestNearMisses::notes()
{
    const std::string text = crlf({"T", S, "q", "a", "", "b", "", S, "q2", D, "---- "}).toStdString();
    const std::vector<StructureProblem> found = structureProblems(text);
    QCOMPARE(found.size(), 2u);
    QCOMPARE(found[0].line, 2);
    QVERIFY(found[0].problem == (LineProblem{ProblemKind::NoDivider, 4, BlankAfter::None, {}}));
    QCOMPARE(found[1].line, 10);
    QVERIFY(found[1].problem == (LineProblem{ProblemKind::DividerLength, 4, BlankAfter::Space, "---- "}));
}

// After any edit, the updated problems and separators equal those found anew, while only the
// blocks around the edit are looked at again and a long line that cannot be structure is
// never read whole.
void TestNearMisses::updateFollowsEveryEdit()
{
    // A fixed seed makes every round repeatable, and the context string names the round and step
    // of a failure.
    std::mt19937 random(20261213);
    const QByteArray longRule(200, '-');
    // The 200-byte lines exist to catch whole reads: wide text, a long rule, a long rule with a
    // trailing space or 'x', spaces alone, and S with 150 bytes appended.
    const Text pool{"T", S, S, D, D, "q", "a", "", "-----", "Notes", QByteArray(200, 'w'), longRule,
                    longRule + ' ', QByteArray(200, ' '), longRule + 'x', S + QByteArray(150, 'x')};
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const auto someLine = [&] { return pool[pick(0, int(pool.size()) - 1)]; };

    for (int round = 0; round < 300; ++round) {
        Text start;
        for (int n = pick(0, 12); n > 0; --n)
            start.append(someLine());
        HeadedLines lines(crlf(start).toStdString());
        // "Notes" is ignored in every third round only. The no-whole-read check below is enforced
        // only in the other rounds.
        const std::set<std::string> ignored = round % 3 == 0 ? std::set<std::string>{"Notes"}
                                                             : std::set<std::string>{};
        QuestionIndex index;
        index.rebuild(lines);
        NearMisses problems;
        problems.setIgnored(ignored);
        problems.rebuild(lines);

        for (int step = 0; step < 30; ++step) {
            const int count = lines.count();
            // first may equal count, so edits at the very end are drawn. removed never runs past
            // the last line: with count 5 and first 4, it is 0 or 1.
            const int first = pick(0, count);
            const int removed = pick(0, std::min(3, count - first));
            const int added = pick(0, 3);
            for (int n = 0; n < removed; ++n)
                lines.remove(first);
            for (int n = 0; n < added; ++n)
                lines.insert(first, someLine().toStdString());
            // The counter is reset here so that only reads made by the two updates are counted.
            // The index is updated first because problems.update takes it as an argument.
            lines.wholeReads = 0;
            index.update(lines, first, removed, added);
            problems.update(lines, index, first, removed, added);
            const int wholeReads = lines.wholeReads;

            NearMisses expected;
            expected.setIgnored(ignored);
            expected.rebuild(lines);
            QuestionIndex expectedIndex;
            expectedIndex.rebuild(lines);
            const QByteArray context = "round " + QByteArray::number(round) + " step " + QByteArray::number(step)
                + ": " + crlf(toText(allLines(lines))).replace("\r\n", " | ");
            QVERIFY2(problems.lines() == expected.lines(), context.constData());
            QVERIFY2(index.entryCount() == expectedIndex.entryCount(), context.constData());
            // Separator lines are compared from entry 1 onwards, once the entry counts are known
            // to match.
            for (int k = 1; k < index.entryCount(); ++k)
                QVERIFY2(index.separatorLine(k) == expectedIndex.separatorLine(k), context.constData());
            QVERIFY2(!ignored.empty() || wholeReads == 0, context.constData());
        }
    }
}

// Builds a main() that runs the tests without creating a QApplication.
QTEST_APPLESS_MAIN(TestNearMisses)
#include "tst_nearmisses.moc"
