// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/blocks.h"
#include "document/linebuffer.h"
#include "texts.h"

#include <QTest>

// Each *_data slot fills a table that the slot of the same name runs row by row. Positions given
// as start are line indexes of a block's separator.
class TestBlocks : public QObject
{
    Q_OBJECT

private slots:
    void erase_data();
    void erase();
    void read_data();
    void read();
    void write_data();
    void write();
    void add_data();
    void add();
    void move_data();
    void move();
    void editWithoutChangesGivesBackTheBlock_data();
    void editWithoutChangesGivesBackTheBlock();
};

namespace {

// The buffer's whole text as bytes, so it can be compared with an expected CR LF text including
// its final break or lack of one.
QByteArray bytesOf(const LineBuffer &lines)
{
    return QByteArray::fromStdString(lines.text());
}

Block makeBlock(const Text &question, const Text &answer)
{
    return {toStrings(question), toStrings(answer)};
}

const Text twoBlocks{"T", S, "q1", D, "a1", S, "q2", D, "a2"};
const Text adjacent{"T", S, S, "q2", D, "a2", S, "q3"};
// Longer than any other test line, so it checks that a line is read whole.
const QByteArray longLine(5000, 'x');

} // namespace

void TestBlocks::erase_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("k");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("start"); // -1: not found

    QTest::newRow("first of two") << crlf(twoBlocks) << 1 << crlf({"T", S, "q2", D, "a2"}) << 1;
    // Erasing the last block of a text without a final break leaves a final break after a1.
    QTest::newRow("last block stops at the end")
        << crlf(twoBlocks) << 2 << crlf({"T", S, "q1", D, "a1"}) + "\r\n" << 5;
    QTest::newRow("last block before a final break")
        << crlf(twoBlocks) + "\r\n" << 2 << crlf({"T", S, "q1", D, "a1"}) + "\r\n" << 5;
    QTest::newRow("separator last") << crlf({"T", S}) << 1 << QByteArray("T\r\n") << 1;
    QTest::newRow("block without divider")
        << crlf({"T", S, "q1", "q2", S, "q3", D, "a3"}) << 1 << crlf({"T", S, "q3", D, "a3"}) << 1;
    // The 79-dash line, the 81-dash line and the separator followed by a space are not separators.
    // They belong to block 1 and go with it.
    QTest::newRow("near separators go with the block")
        << crlf({"T", S, "q", S.left(79), S + "-", S + " ", D, "a", S, "q2"}) << 1
        << crlf({"T", S, "q2"}) << 1;
    QTest::newRow("separator on line 0") << crlf({S, "q1", D, "a1", S, "q2"}) << 1 << crlf({S, "q2"}) << 0;
    QTest::newRow("adjacent separators: block 1 is one line")
        << crlf(adjacent) << 1 << crlf({"T", S, "q2", D, "a2", S, "q3"}) << 1;
    QTest::newRow("adjacent separators: block 2 is q2's") << crlf(adjacent) << 2 << crlf({"T", S, S, "q3"}) << 2;
    // Entry 0 is the title, not a block, so it is neither located nor erased, just like -1, too
    // large an entry, or an empty text.
    QTest::newRow("title entry") << crlf(twoBlocks) << 0 << crlf(twoBlocks) << -1;
    QTest::newRow("no entry") << crlf(twoBlocks) << -1 << crlf(twoBlocks) << -1;
    QTest::newRow("more entries than blocks") << crlf(twoBlocks) << 3 << crlf(twoBlocks) << -1;
    QTest::newRow("empty text") << QByteArray() << 1 << QByteArray() << -1;
}

void TestBlocks::erase()
{
    QFETCH(QByteArray, before);
    QFETCH(int, k);
    QFETCH(QByteArray, after);
    QFETCH(int, start);

    LineBuffer lines(before.toStdString());
    const int countBefore = lines.count();
    // A start of -1 in the table stands for nullopt.
    const std::optional<int> expected = start < 0 ? std::nullopt : std::optional(start);
    // LocateBlock must give the same start that EraseBlock returns.
    QCOMPARE(LocateBlock(lines, k), expected);

    QCOMPARE(EraseBlock(lines, k), expected);
    QCOMPARE(bytesOf(lines), after);
    // One line operation for each line that went.
    QCOMPARE(lines.changes(), countBefore - lines.count());
}

void TestBlocks::read_data()
{
    QTest::addColumn<Text>("text");
    QTest::addColumn<int>("k");
    QTest::addColumn<bool>("found");
    QTest::addColumn<Text>("question");
    QTest::addColumn<Text>("answer");

    // Block 1 has two question lines and two answer lines, and block 2 one of each.
    const Text text{"T", S, "q1", "q2", D, "a1", "a2", S, "q3", D, "a3"};
    QTest::newRow("first block") << text << 1 << true << Text{"q1", "q2"} << Text{"a1", "a2"};
    QTest::newRow("last block") << text << 2 << true << Text{"q3"} << Text{"a3"};
    QTest::newRow("empty lines are lines")
        << Text{"T", S, "", "q", D, "a", "", "b"} << 1 << true << Text{"", "q"} << Text{"a", "", "b"};
    QTest::newRow("no question lines") << Text{S, D, "a"} << 1 << true << Text{} << Text{"a"};
    QTest::newRow("empty answer before the next block")
        << Text{S, "q", D, S, "q2", D, "a2"} << 1 << true << Text{"q"} << Text{};
    QTest::newRow("divider last") << Text{"T", S, "q", D} << 1 << true << Text{"q"} << Text{};
    // Without a divider, every line up to the next separator is question and the answer is empty.
    // The next block's divider is not borrowed.
    QTest::newRow("no divider, next block not read")
        << Text{S, "q1", "q2", S, "q3", D, "a3"} << 1 << true << Text{"q1", "q2"} << Text{};
    QTest::newRow("no divider in the last block")
        << Text{"T", S, "q1", "q2"} << 1 << true << Text{"q1", "q2"} << Text{};
    // Only the first divider splits the block. Later "---" lines are part of the answer.
    QTest::newRow("further dividers are answer lines")
        << Text{S, "q", D, "a1", D, "a2"} << 1 << true << Text{"q"} << Text{"a1", D, "a2"};
    QTest::newRow("separator last") << Text{"T", S} << 1 << true << Text{} << Text{};
    // Block 1 is the separator alone, so both parts are empty.
    QTest::newRow("adjacent separators: block 1 is empty") << adjacent << 1 << true << Text{} << Text{};
    QTest::newRow("adjacent separators: block 2 is q2's") << adjacent << 2 << true << Text{"q2"} << Text{"a2"};
    QTest::newRow("long answer line whole")
        << Text{"T", S, "q", D, longLine} << 1 << true << Text{"q"} << Text{longLine};
    QTest::newRow("more entries than blocks") << text << 3 << false << Text{} << Text{};
    QTest::newRow("title entry") << text << 0 << false << Text{} << Text{};
}

void TestBlocks::read()
{
    QFETCH(Text, text);
    QFETCH(int, k);
    QFETCH(bool, found);
    QFETCH(Text, question);
    QFETCH(Text, answer);

    // Each text is built without a final break.
    const LineBuffer lines(crlf(text).toStdString());
    const std::optional<Block> block = ReadBlock(lines, k);
    QCOMPARE(block.has_value(), found);
    if (block) {
        QCOMPARE(toText(block->question), question);
        QCOMPARE(toText(block->answer), answer);
    }
}

void TestBlocks::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("k");
    QTest::addColumn<Block>("block");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("found");

    const Block xyz = makeBlock({"x"}, {"y", "z"});
    QTest::newRow("first block") << crlf(twoBlocks) << 1 << xyz
                                 << crlf({"T", S, "x", D, "y", "z", S, "q2", D, "a2"}) << true;
    // Writing the last block of a text without a final break ends the text with one.
    QTest::newRow("last block") << crlf(twoBlocks) << 2 << xyz
                                << crlf({"T", S, "q1", D, "a1", S, "x", D, "y", "z"}) + "\r\n" << true;
    QTest::newRow("empty question and answer") << crlf(twoBlocks) << 1 << Block{}
                                               << crlf({"T", S, D, S, "q2", D, "a2"}) << true;
    QTest::newRow("separator last") << crlf({"T", S}) << 1 << makeBlock({"x"}, {})
                                    << crlf({"T", S, "x", D}) + "\r\n" << true;
    // The written block always has a divider line, even when its answer is empty.
    QTest::newRow("block without divider gains one") << crlf({"T", S, "q1", "q2", S, "q3"}) << 1
                                                    << makeBlock({"q1", "q2"}, {})
                                                    << crlf({"T", S, "q1", "q2", D, S, "q3"}) << true;
    // Lines equal to D or S are written unchanged, so the written text reads back as different
    // blocks.
    QTest::newRow("separator and divider lines written as they are")
        << crlf(twoBlocks) << 1 << makeBlock({D}, {S}) << crlf({"T", S, D, D, S, S, "q2", D, "a2"}) << true;
    QTest::newRow("adjacent separators: block 2 is q2's") << crlf(adjacent) << 2 << xyz
                                                         << crlf({"T", S, S, "x", D, "y", "z", S, "q3"}) << true;
    QTest::newRow("block on line 0") << crlf({S, "q", D, "a"}) << 1 << xyz
                                     << crlf({S, "x", D, "y", "z"}) + "\r\n" << true;
    QTest::newRow("more entries than blocks") << crlf(twoBlocks) << 3 << xyz << crlf(twoBlocks) << false;
}

void TestBlocks::write()
{
    QFETCH(QByteArray, before);
    QFETCH(int, k);
    QFETCH(Block, block);
    QFETCH(QByteArray, after);
    QFETCH(bool, found);

    LineBuffer lines(before.toStdString());
    const int countBefore = lines.count();
    QCOMPARE(WriteBlock(lines, k, block), found);
    QCOMPARE(bytesOf(lines), after);
    // Each line of the old block went, and each of the new one came, in a call of its own.
    const int written = found ? int(block.question.size() + block.answer.size()) + 2 : 0;
    QCOMPARE(lines.changes(), countBefore - lines.count() + 2 * written);
}

void TestBlocks::add_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Block>("block");
    QTest::addColumn<QByteArray>("after");

    const Block qa = makeBlock({"q"}, {"a"});
    // An empty text first gets an empty title line, so the new block becomes block 1 and the
    // result ends with a break.
    QTest::newRow("empty text gets an empty title first")
        << QByteArray() << qa << crlf({"", S, "q", D, "a"}) + "\r\n";
    // With no final break before the add, none follows it either. With one before, the text still
    // ends with one.
    QTest::newRow("after a last line without break") << QByteArray("T") << qa << crlf({"T", S, "q", D, "a"});
    QTest::newRow("after a final break")
        << QByteArray("T\r\n") << qa << crlf({"T", S, "q", D, "a"}) + "\r\n";
    QTest::newRow("empty block after a block")
        << crlf({"T", S, "q1", D, "a1"}) << Block{} << crlf({"T", S, "q1", D, "a1", S, D});
    QTest::newRow("after a separator on line 0") << crlf({S}) << qa << crlf({S, S, "q", D, "a"});
}

void TestBlocks::add()
{
    QFETCH(QByteArray, before);
    QFETCH(Block, block);
    QFETCH(QByteArray, after);

    LineBuffer lines(before.toStdString());
    const int countBefore = lines.count();
    AddBlock(lines, block);
    QCOMPARE(bytesOf(lines), after);
    // Adding only inserts lines, one change for each.
    QCOMPARE(lines.changes(), lines.count() - countBefore);
    // A copy of the block kept outside the text (the editor's emergency copy) is the bytes Ok
    // would have added.
    if (before.endsWith("\r\n"))
        QCOMPARE(QByteArray::fromStdString(blockBytes(block)), after.mid(before.size()));
}

void TestBlocks::move_data()
{
    QTest::addColumn<Text>("before");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("j");
    QTest::addColumn<Text>("after");
    QTest::addColumn<int>("start"); // -1: not found

    const Text b1{S, "q1", D, "a1"}, b2{S, "q2", D, "a2"}, b3{S, "q3", D, "a3"};
    const Text three = Text{"T"} + b1 + b2 + b3;
    QTest::newRow("first to last") << three << 1 << 3 << Text{"T"} + b2 + b3 + b1 << 9;
    QTest::newRow("last to first") << three << 3 << 1 << Text{"T"} + b3 + b1 + b2 << 1;
    QTest::newRow("one down") << three << 1 << 2 << Text{"T"} + b2 + b1 + b3 << 5;
    QTest::newRow("one up") << three << 2 << 1 << Text{"T"} + b2 + b1 + b3 << 1;
    QTest::newRow("last one up") << three << 3 << 2 << Text{"T"} + b1 + b3 + b2 << 5;
    // Moving a block onto itself changes nothing but still reports its start.
    QTest::newRow("onto itself") << three << 2 << 2 << three << 5;
    QTest::newRow("block without divider, and all it holds")
        << Text{"T", S, "q1", "q2", S, "q3", D, "", "a3", D, S.left(79)} << 1 << 2
        << Text{"T", S, "q3", D, "", "a3", D, S.left(79), S, "q1", "q2"} << 8;
    QTest::newRow("adjacent separators: the lone one down")
        << Text{"T", S, S, "q2", D, "a2", S, "q3"} << 1 << 3
        << Text{"T", S, "q2", D, "a2", S, "q3", S} << 7;
    QTest::newRow("adjacent separators: past the lone one")
        << Text{"T", S, "q1", S, S, "q3"} << 3 << 2 << Text{"T", S, "q1", S, "q3", S} << 3;
    // Lines between the title and the first separator belong to no block and keep their place.
    QTest::newRow("lines before the first block stay")
        << Text{"T", "x", "", S, "q1", S, "q2"} << 2 << 1 << Text{"T", "x", "", S, "q2", S, "q1"} << 3;
    QTest::newRow("separator on line 0") << Text{S, "q1", D, "a1", S, "q2"} << 2 << 1
                                         << Text{S, "q2", S, "q1", D, "a1"} << 0;
    // An invalid source or target leaves the text unchanged and gives nullopt.
    QTest::newRow("title entry") << three << 0 << 2 << three << -1;
    QTest::newRow("onto the title") << three << 2 << 0 << three << -1;
    QTest::newRow("past the last block") << three << 2 << 4 << three << -1;
    QTest::newRow("no block") << Text{"T"} << 1 << 1 << Text{"T"} << -1;
}

void TestBlocks::move()
{
    QFETCH(Text, before);
    QFETCH(int, k);
    QFETCH(int, j);
    QFETCH(Text, after);
    QFETCH(int, start);

    const std::optional<int> expected = start < 0 ? std::nullopt : std::optional(start);
    // Each row runs twice, once without and once with a final CR LF.
    for (const QByteArray &end : {QByteArray(), QByteArray("\r\n")}) {
        LineBuffer lines((crlf(before) + end).toStdString());
        const std::optional<int> from = LocateBlock(lines, k);
        // The block's line count runs from its separator to the next block's start, or to the end
        // of the text for the last block.
        const int size = from ? LocateBlock(lines, k + 1).value_or(lines.count()) - *from : 0;

        QCOMPARE(MoveBlock(lines, k, j), expected);
        // The final line break, or its lack, stays where the text ends.
        QCOMPARE(bytesOf(lines), crlf(after) + end);
        // Only the block's own lines travel, each by a remove and an insert, and the last
        // block one line more.
        QVERIFY(lines.changes() <= 2 * size + 2);
        // Moving back from j to k must restore the text and return k's original start. The start
        // is taken from an unmoved copy because lines has already changed.
        if (expected && j != k) {
            const LineBuffer original(crlf(before).toStdString());
            QCOMPARE(MoveBlock(lines, j, k), LocateBlock(original, k));
            QCOMPARE(bytesOf(lines), crlf(before) + end);
        }
    }
}

void TestBlocks::editWithoutChangesGivesBackTheBlock_data()
{
    QTest::addColumn<Text>("text");

    QTest::newRow("plain blocks") << Text{"T", S, "q1", "q2", D, "a1", "a2", S, "q3", D, "a3"};
    // Covers an extra title line, an empty question, an empty answer, a second divider, an empty
    // first question line, and near-separator lines.
    QTest::newRow("odd blocks") << Text{"T", "x", S, D, "a", S, "q", D, S, "q", D, "a1", D, "a2",
                                       S, "", "q", D, "", "a", S, "q", S + " ", D, S.left(79)};
    QTest::newRow("adjacent separators") << Text{"T", S, S, "q2", D, "a2", S, S};
    QTest::newRow("separator on line 0") << Text{S, "q", D, "a", S, "q2", D};
    QTest::newRow("block without divider last") << Text{"T", S, "q", D, "a", S, "q2"};
    QTest::newRow("long answer line") << Text{"T", S, "q", D, longLine, S, "q2", D, longLine};
}

void TestBlocks::editWithoutChangesGivesBackTheBlock()
{
    QFETCH(Text, text);

    for (const bool finalBreak : {false, true}) {
        const QByteArray original = crlf(text) + (finalBreak ? "\r\n" : "");
        int written = 0;
        // Each block is rewritten in a fresh buffer, until ReadBlock finds no block k.
        for (int k = 1;; ++k) {
            LineBuffer lines(original.toStdString());
            const std::optional<Block> block = ReadBlock(lines, k);
            if (!block)
                break;
            const int divider = *LocateBlock(lines, k) + 1 + int(block->question.size());
            // Blocks without a divider are skipped, because WriteBlock would add one and the text
            // would no longer match.
            if (lines.line(divider) != "---" || divider >= lines.count())
                continue;
            // Only the last block can gain a final break, so it is noted before writing.
            const bool last = !LocateBlock(lines, k + 1);

            QVERIFY(WriteBlock(lines, k, *block));
            // The last block of a text without a final break gets one, as removing its last
            // line leaves one.
            const QByteArray expected = original + (last && !finalBreak ? "\r\n" : "");
            QCOMPARE(bytesOf(lines), expected);
            ++written;
        }
        // Each row must rewrite at least one block, so a row never passes without checking
        // anything.
        QVERIFY(written > 0);
    }
}

QTEST_APPLESS_MAIN(TestBlocks)
#include "tst_blocks.moc"
