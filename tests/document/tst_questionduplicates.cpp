// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/linebuffer.h"
#include "document/questionduplicates.h"
#include "texts.h"

#include <QTest>

using Note = QuestionDuplicates::Note;
using Notes = std::vector<Note>;

namespace QTest {
// This specialization lets QCOMPARE and QTEST print Notes as "earlier~later@line" entries. The
// text is returned as a qstrdup copy, because QTest frees the string it gets with delete[].
template <>
char *toString(const Notes &notes)
{
    QByteArray text;
    for (const Note &note : notes)
        text += QByteArray::number(note.earlier) + "~" + QByteArray::number(note.later) + "@"
            + QByteArray::number(note.line) + " ";
    return qstrdup(text.constData());
}
} // namespace QTest

// Each edit test checks that notes kept up to date by follow and settle match the notes found by a
// fresh pass over the whole text.
class TestQuestionDuplicates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editsKeepTheNotesOfARebuild_data();
    void editsKeepTheNotesOfARebuild();
    void notesMoveWithTheirBlocks();
    void questionAsTheCheckerReadsIt();
    void largeChangeComparedAnew_data();
    void largeChangeComparedAnew();
    void comparisonTakenOnlyWhole_data();
    void comparisonTakenOnlyWhole();
};

namespace {

const Text Start{"T", S, "How do I install Nobrex?", D, "Run it.", S, "Why is it slow?", D, "It is not.",
                 S,   "# Linux", S, "Debugging", D, "gdb", S, "# Windows", S, "Debugging", D, "WinDbg"};

// Three copies of one question and a rewording of it.
const Text Copies{"T", S, "How do I install Nobrex?", D, "a", S, "How do I install Nobrex?", D, "b",
                  S,   "How do I install Nobrex?", D, "c", S, "How can I install Nobrex?", D, "d"};

// Builds the reference notes for a text from scratch. The index is rebuilt first, then follow and
// then settle are called, the same order the editor path uses.
Notes notesOf(const Text &text)
{
    const LineBuffer lines(crlf(text).toStdString());
    QuestionIndex index;
    index.rebuild(lines);
    QuestionDuplicates duplicates;
    duplicates.follow(index, lines);
    duplicates.settle(index, lines);
    return duplicates.notes(index);
}

} // namespace

// Each row replaces `removed` lines at `first` with the lines of `added`. Expected notes read
// {earlier block, later block, line of the later question}.
void TestQuestionDuplicates::editsKeepTheNotesOfARebuild_data()
{
    QTest::addColumn<Text>("start");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("removed");
    QTest::addColumn<Text>("added");
    QTest::addColumn<Notes>("expected");

    QTest::newRow("untouched") << Start << 4 << 1 << Text{"Run the installer."} << Notes{};
    QTest::newRow("reworded into a repeat") << Start << 6 << 1 << Text{"How can I install Nobrex?"} << Notes{{1, 2, 6}};
    QTest::newRow("repeat added above another block") << Start << 5 << 0 << Text{S, "How can I install Nobrex?", D, "So."}
                                                      << Notes{{1, 2, 6}};
    QTest::newRow("heading gone: one section") << Start << 15 << 2 << Text{} << Notes{{4, 5, 16}};
    QTest::newRow("heading renamed as the other") << Start << 16 << 1 << Text{"# Linux"} << Notes{{4, 6, 18}};
    QTest::newRow("separator gone: blocks merge") << Start << 5 << 2 << Text{"How can I install Nobrex?"} << Notes{};
    QTest::newRow("divider gone: the answer joins the question") << Start << 3 << 1 << Text{} << Notes{};
    QTest::newRow("question line added before a repeat") << Start << 6 << 1 << Text{"", "How can I install Nobrex?"}
                                                         << Notes{{1, 2, 7}};
    // Each later copy notes the first alone, and the next earliest once the first is gone.
    QTest::newRow("copies: an answer edited") << Copies << 4 << 1 << Text{"z"}
                                              << Notes{{1, 2, 6}, {1, 3, 10}, {1, 4, 14}};
    // Once the first copy is no longer a match, block 2 is the earliest copy, and every later copy
    // names it.
    QTest::newRow("copies: the first reworded away") << Copies << 2 << 1 << Text{"Why is it slow?"}
                                                     << Notes{{2, 3, 10}, {2, 4, 14}};
    QTest::newRow("copies: the first block removed") << Copies << 1 << 4 << Text{} << Notes{{1, 2, 6}, {1, 3, 10}};
    // The rewording becomes block 1. Since it matches every copy, each of them names block 1 as
    // its earliest match.
    QTest::newRow("copies: a rewording put above the first")
        << Copies << 1 << 0 << Text{S, "How can I install Nobrex?", D, "e"}
        << Notes{{1, 2, 6}, {1, 3, 10}, {1, 4, 14}, {1, 5, 18}};
    QTest::newRow("copies: a later one reworded away") << Copies << 10 << 1 << Text{"Why is it slow?"}
                                                       << Notes{{1, 2, 6}, {1, 4, 14}};
}

// Every change goes through the index's last change, as in the editor; the notes are those a
// fresh look at the whole text finds.
void TestQuestionDuplicates::editsKeepTheNotesOfARebuild()
{
    QFETCH(Text, start);
    QFETCH(int, first);
    QFETCH(int, removed);
    QFETCH(Text, added);

    LineBuffer lines(crlf(start).toStdString());
    QuestionIndex index;
    index.rebuild(lines);
    QuestionDuplicates duplicates;
    duplicates.follow(index, lines);
    duplicates.settle(index, lines);
    QCOMPARE(duplicates.notes(index), notesOf(start));

    // The edit is applied to the buffer first. The index is then told which lines changed, and
    // only then do follow and settle run, the order the editor keeps.
    for (int i = 0; i < removed; ++i)
        lines.remove(first);
    for (qsizetype i = 0; i < added.size(); ++i)
        lines.insert(first + int(i), added[i].toStdString());
    index.update(lines, first, removed, int(added.size()));
    duplicates.follow(index, lines);
    duplicates.settle(index, lines);

    // The edited buffer is read back line by line, so that notesOf can build the reference from
    // the same text.
    Text after;
    for (int i = 0; i < lines.count(); ++i)
        after.append(QByteArray::fromStdString(lines.line(i)));
    QCOMPARE(duplicates.notes(index), notesOf(after));
    QTEST(duplicates.notes(index), "expected");
}

// Blocks put in or taken out above a pair move it at once, without comparing its questions
// again.
void TestQuestionDuplicates::notesMoveWithTheirBlocks()
{
    // Lines run T, S, question at 2, D, a, S, rewording at 6, D, b, so the pair starts as {1, 2,
    // 6}.
    LineBuffer lines(crlf({"T", S, "How do I install Nobrex?", D, "a", S, "How can I install Nobrex?", D, "b"}).toStdString());
    QuestionIndex index;
    index.rebuild(lines);
    QuestionDuplicates duplicates;
    duplicates.follow(index, lines);
    duplicates.settle(index, lines);
    QCOMPARE(duplicates.notes(index), (Notes{{1, 2, 6}}));

    const Text added{S, "Why?", D, "c"};
    for (qsizetype i = 0; i < added.size(); ++i)
        lines.insert(1 + int(i), added[i].toStdString());
    index.update(lines, 1, 0, int(added.size()));
    duplicates.follow(index, lines);
    QCOMPARE(duplicates.notes(index), (Notes{{2, 3, 10}}));

    for (int i = 0; i < 5; ++i)
        lines.remove(1);
    index.update(lines, 1, 5, 0);
    duplicates.follow(index, lines);
    duplicates.settle(index, lines);
    QCOMPARE(duplicates.notes(index), Notes{});
}

void TestQuestionDuplicates::questionAsTheCheckerReadsIt()
{
    // Lines run T 0, S 1, blank 2, "12.  How do I" 3, the tab-led continuation 4, D 5, a 6, S 7,
    // "# Setup" 8, S 9, "Why?" 10.
    const LineBuffer lines(crlf({"T", S, "", "12.  How do I", "\tinstall it?", D, "a", S, "# Setup", S, "Why?"}).toStdString());
    QuestionIndex index;
    index.rebuild(lines);
    QuestionDuplicates duplicates;
    duplicates.settle(index, lines);
    // The leading blank line and the "12." marker are dropped, and the two question lines are
    // joined with a single space.
    QCOMPARE(duplicates.question(1), std::string("How do I install it?"));
    QCOMPARE(duplicates.notes(index), Notes{});
    QCOMPARE(duplicates.question(2), std::string());
    QCOMPARE(duplicates.question(3), std::string("Why?"));
    // Block 9 lies past the last block, which is block 3, and gives an empty string, as the
    // heading block 2 does.
    QCOMPARE(duplicates.question(9), std::string());
}

void TestQuestionDuplicates::largeChangeComparedAnew_data()
{
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("anew");

    QTest::newRow("half as many blocks as are followed") << QuestionDuplicates::MaxFollowed / 2 << false;
    QTest::newRow("more than are followed") << QuestionDuplicates::MaxFollowed + 1 << true;
}

// A change to more blocks than are followed one by one, as Replace all through the text makes,
// leaves the whole text to be compared anew, with the same notes.
void TestQuestionDuplicates::largeChangeComparedAnew()
{
    QFETCH(int, blocks);

    Text text{"T", S, "How do I install Nobrex?", D, "a"};
    for (int k = 0; k < QuestionDuplicates::MaxFollowed + 2; ++k)
        text << S << "Why is " + QByteArray::number(k) + " slow?" << D << "b";
    LineBuffer lines(crlf(text).toStdString());
    QuestionIndex index;
    index.rebuild(lines);
    QuestionDuplicates duplicates;
    duplicates.settle(index, lines);

    // The answers of that many blocks replaced, the last one's question made a repeat.
    const int first = 6;
    // last is the answer line of block blocks + 1. For blocks 3, for example, the answers at 8, 12
    // and 16 become "c", the question at 14 is reworded, and the expected note is {1, 4, 14}.
    const int last = 8 + 4 * (blocks - 1);
    for (int i = first + 2; i <= last; i += 4) {
        lines.remove(i);
        lines.insert(i, "c");
    }
    lines.remove(last - 2);
    lines.insert(last - 2, "How can I install Nobrex?");
    index.update(lines, first, last - first + 1, last - first + 1);
    duplicates.follow(index, lines);
    // Only the row with more changed blocks than MaxFollowed leaves the text to be compared anew.
    QTEST(duplicates.needsRebuild(), "anew");

    duplicates.settle(index, lines);
    QCOMPARE(duplicates.notes(index), (Notes{{1, blocks + 1, last - 2}}));
}

void TestQuestionDuplicates::comparisonTakenOnlyWhole_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("taken");

    QTest::newRow("ran to its end") << false << false << true;
    QTest::newRow("stopped between questions") << true << false << false;
    QTest::newRow("text changed meanwhile") << false << true << false;
}

// A whole text's comparison, run apart from the text, gives the notes only of the text it read,
// and only when it compared every question; else the text still waits for one.
void TestQuestionDuplicates::comparisonTakenOnlyWhole()
{
    QFETCH(bool, stopped);
    QFETCH(bool, edited);

    // Lines run T 0, S 1, install question 2, D 3, a 4, S 5, rewording 6, D 7, b 8, S 9, "Why?"
    // 10, D 11, c 12.
    Text text{"T", S, "How do I install Nobrex?", D, "a", S, "How can I install Nobrex?", D, "b", S, "Why?", D, "c"};
    LineBuffer lines(crlf(text).toStdString());
    QuestionIndex index;
    index.rebuild(lines);
    QuestionDuplicates duplicates;
    std::optional<QuestionDuplicates::Comparison> comparison = duplicates.readAll(index, lines);
    QVERIFY(comparison);
    int asked = 0;
    // ++asked runs only when stopped is true, so in the other rows the predicate never asks run to
    // stop. In the stopped row it says stop on its second call, and run returns false.
    QCOMPARE(comparison->run([&] { return stopped && ++asked == 2; }), !stopped);
    if (edited) {
        lines.remove(10);
        lines.insert(10, "Can I install Nobrex?");
        // text is edited in step with lines, so that notesOf compares against the text as it now
        // stands.
        text[10] = "Can I install Nobrex?";
        index.update(lines, 10, 1, 1);
        duplicates.follow(index, lines);
    }
    // adopt takes the comparison only if it ran to its end and no edit was followed after readAll.
    // Otherwise the text still needs a rebuild, which settle then does.
    QTEST(duplicates.adopt(std::move(*comparison), index), "taken");
    QCOMPARE(duplicates.isSettled(), !stopped && !edited);
    QCOMPARE(duplicates.needsRebuild(), stopped || edited);

    duplicates.settle(index, lines);
    QCOMPARE(duplicates.notes(index), notesOf(text));
    QCOMPARE(duplicates.repeatingCount(), edited ? 2 : 1);
}

QTEST_APPLESS_MAIN(TestQuestionDuplicates)
#include "tst_questionduplicates.moc"
