// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/softcuts.h"

#include <QRandomGenerator>
#include <QTest>

#include <string>
#include <vector>

// A display is written with '|' for each cut and '\n' for each of the text's own line breaks.
namespace {

using Cut = SoftCuts::Cut;

// UTF-16 code units, the form that SoftCuts and plannedCuts work on.
std::u16string units(const QString &s)
{
    return s.toStdU16String();
}

// Each '|' at display index i becomes Cut{i, n}, where n counts every '|' and '\n' up to and
// including it; for example, "a\nb|c" gives {3, 2}.
std::vector<Cut> cutsOf(const QString &display)
{
    std::vector<Cut> cuts;
    int breaks = 0;
    for (qsizetype i = 0; i < display.size(); ++i) {
        if (display[i] != u'|' && display[i] != u'\n')
            continue;
        ++breaks;
        if (display[i] == u'|')
            cuts.push_back({std::size_t(i), breaks});
    }
    return cuts;
}

// Builds SoftCuts straight from a display, as the reference that the queries are checked against.
SoftCuts softCutsOf(const QString &display)
{
    SoftCuts cuts;
    cuts.reset(cutsOf(display));
    return cuts;
}

// The text behind a display: the same characters with every cut mark taken out.
QString textOf(QString display)
{
    return display.remove(u'|');
}

// Inserts from the last cut to the first, so the text positions of earlier cuts stay valid; for
// example, "abcdefghi" with {4} gives "abcd|efghi".
QString shown(const QString &text, const std::vector<std::size_t> &cuts)
{
    QString display = text;
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut)
        display.insert(qsizetype(*cut), u'|');
    return display;
}

// The allowed test gets the start of the piece and the place asked about; here only the place
// matters.
QString cutText(const QString &text, PieceLimits limits)
{
    const std::u16string u = units(text);
    // '+' stands for a mark that belongs to the character before it.
    const auto allowed = [&u](std::size_t, std::size_t i) { return outsideSurrogatePair(u, i) && u[i] != u'+'; };
    return shown(text, plannedCuts(u, allowed, limits));
}

} // namespace

class TestSoftCuts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void planned_data();
    void planned();
    void plannedPerLine();
    void mapping_data();
    void mapping();
    void fromText();
    void followsEdits();
};

void TestSoftCuts::planned_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Pieces of 4, none longer than 8.
    QTest::newRow("the longest uncut") << "abcdefgh" << "abcdefgh";
    // 9 units are more than 8, so one cut at 4 is made and the remaining 5 are left whole.
    QTest::newRow("one past it") << "abcdefghi" << "abcd|efghi";
    QTest::newRow("no blank") << "abcdefghijklmnopqrst" << "abcd|efgh|ijkl|mnopqrst";
    QTest::newRow("after a blank") << "ab cdefghij" << "ab |cdefghij";
    QTest::newRow("after each blank") << "aaa bbb ccc ddd eee" << "aaa |bbb |ccc |ddd eee";
    // A blank at 0 would give a piece shorter than 4, so the cut falls at 4.
    QTest::newRow("a blank too early is passed over") << " abcdefghi" << " abc|defghi";
    QTest::newRow("a surrogate pair kept whole") << QString::fromUtf8("abc\U0001F600defgh")
                                                 << QString::fromUtf8("abc|\U0001F600defgh");
    // A cut may not fall before a '+', so the first piece ends at 3, before "d+++++", and the next
    // cut comes after that cluster.
    QTest::newRow("marks kept with their character") << "abcd+++++efgh" << "abc|d+++++|efgh";
    QTest::newRow("a cluster past a piece") << "a++++++bcdefgh" << "a++++++|bcdefgh";
    QTest::newRow("a cluster longer than any piece") << "a+++++++++++" << "a+++++++++++";
    QTest::newRow("a cluster longer than any piece ends the cuts")
        << "ab+++++++++cdefghijkl" << "a|b+++++++++cdefghijkl";
    QTest::newRow("a blank before a mark is no place") << "abc +++efghi" << "abc| +++|efghi";
}

void TestSoftCuts::planned()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(cutText(text, {8, 4}), expected);
}

void TestSoftCuts::plannedPerLine()
{
    // '\n' and U+2029 both end a line, and each line is planned on its own: cuts fall at 10 in the
    // second line and at 23, 27 and 31 in the last.
    const QString text = QStringLiteral("short\nabcdefghi") + QChar(0x2029) + "xy\nabcdefghijklmnopq";
    const std::u16string u = units(text);
    const auto allowed = [&u](std::size_t, std::size_t i) { return outsideSurrogatePair(u, i); };
    QCOMPARE(shown(text, plannedCutsOfLines(u, allowed, {8, 4})),
             QStringLiteral("short\nabcd|efghi") + QChar(0x2029) + "xy\nabcd|efgh|ijkl|mnopq");
    // Each place is asked about with the start of its piece, where a cluster surely starts.
    std::vector<std::size_t> starts{0, 6, 16, 19};
    std::vector<std::size_t> asked;
    const auto recording = [&](std::size_t from, std::size_t i) {
        asked.push_back(from);
        return outsideSurrogatePair(u, i);
    };
    for (const std::size_t cut : plannedCutsOfLines(u, recording, {8, 4}))
        starts.push_back(cut);
    // 27 is the second cut of the last line, so a piece after a cut is asked about from that cut.
    QVERIFY(std::find(asked.begin(), asked.end(), 27) != asked.end());
    for (const std::size_t from : asked)
        QVERIFY(std::find(starts.begin(), starts.end(), from) != starts.end());
    // Today's limits: a line as long as a few paragraphs of prose stays whole.
    const std::u16string prose(4096, u'a');
    QVERIFY(plannedCutsOfLines(prose, [](std::size_t, std::size_t) { return true; }).empty());
    const std::u16string longer(10'000, u'a');
    // 10000 units exceed the default limit, so cuts fall every 2048, and the remaining 3856 units
    // are left whole.
    QCOMPARE(plannedCutsOfLines(longer, [](std::size_t, std::size_t) { return true; }), (std::vector<std::size_t>{2048, 4096, 6144}));
}

void TestSoftCuts::mapping_data()
{
    QTest::addColumn<QString>("display");
    QTest::newRow("no cut") << "ab\ncd";
    QTest::newRow("empty") << "";
    QTest::newRow("one cut") << "abc|def";
    QTest::newRow("cuts in two lines") << "a\nb|c|d\ne\nf|g";
    QTest::newRow("cuts side by side") << "ab||cd";
    QTest::newRow("a cut first") << "|ab\nc";
    QTest::newRow("a cut after a line break") << "a\n|b";
    QTest::newRow("a cut last") << "ab\ncd|";
}

// Every query against a count over the display itself.
void TestSoftCuts::mapping()
{
    QFETCH(QString, display);
    const SoftCuts cuts = softCutsOf(display);
    const QString text = textOf(display);
    std::vector<int> blockAt;
    std::vector<int> lineOfBlock{0};
    std::vector<bool> opens{false};
    int block = 0;
    // d runs one past the end, so the position after the last character is checked too; its text
    // position is d minus the cuts before it.
    for (qsizetype d = 0; d <= display.size(); ++d) {
        const std::size_t expected = std::size_t(d - display.first(d).count(u'|'));
        QCOMPARE(cuts.textPosition(std::size_t(d)), expected);
        QCOMPARE(cuts.cutsWithin(0, std::size_t(d)), std::size_t(display.first(d).count(u'|')));
        blockAt.push_back(block);
        if (d < display.size() && (display[d] == u'|' || display[d] == u'\n')) {
            ++block;
            // A block's line is the count of '\n' up to and including the break that opens it, and
            // opens records whether that break was a cut.
            lineOfBlock.push_back(int(display.first(d + 1).count(u'\n')));
            opens.push_back(display[d] == u'|');
        }
    }
    // Scans for the first and the last display index that map to each text position; for example,
    // in "ab||cd", text position 2 maps from 2, 3 and 4.
    for (qsizetype s = 0; s <= text.size(); ++s) {
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype d = 0; d <= display.size(); ++d) {
            if (cuts.textPosition(std::size_t(d)) == std::size_t(s)) {
                first = first < 0 ? d : first;
                last = d;
            }
        }
        QCOMPARE(cuts.displayPosition(std::size_t(s)), std::size_t(first));
        QCOMPARE(cuts.displayPosition(std::size_t(s), SoftCuts::Side::After), std::size_t(last));
    }
    for (int b = 0; b < int(lineOfBlock.size()); ++b) {
        QCOMPARE(cuts.lineOf(b), lineOfBlock[std::size_t(b)]);
        QCOMPARE(cuts.opensPiece(b), bool(opens[std::size_t(b)]));
    }
    // firstBlock of a line is the first block lying on it, and one past the last line it gives the
    // block count.
    const int lines = int(text.count(u'\n')) + 1;
    for (int line = 0; line < lines; ++line) {
        const auto firstOfLine = std::find(lineOfBlock.begin(), lineOfBlock.end(), line) - lineOfBlock.begin();
        QCOMPARE(cuts.firstBlock(line), int(firstOfLine));
    }
    QCOMPARE(cuts.firstBlock(lines), int(lineOfBlock.size()));
}

void TestSoftCuts::fromText()
{
    // Random texts of 'a', '\n' and U+2029, each up to 39 units long.
    QRandomGenerator random(13122026);
    for (int round = 0; round < 500; ++round) {
        QString text;
        for (int n = int(random.bounded(40)); n > 0; --n)
            text += QChar(random.bounded(8) == 0 ? (random.bounded(2) ? u'\n' : u'\u2029') : u'a');
        const std::u16string u = units(text);
        const std::vector<std::size_t> textCuts =
            plannedCutsOfLines(u, [](std::size_t, std::size_t) { return true; }, {3, 2});
        SoftCuts cuts;
        cuts.resetFromText(u, textCuts);
        QString display = shown(text, textCuts);
        // U+2029 counts as a line break like '\n', so the expected cut numbering is taken over a
        // display using '\n' only.
        display.replace(QChar(0x2029), u'\n');
        const std::vector<Cut> expected = cutsOf(display);
        QCOMPARE(cuts.size(), expected.size());
        for (std::size_t j = 0; j < expected.size(); ++j)
            QVERIFY2(cuts.cut(j) == expected[j], qPrintable(display));
    }
}

// Random edits of a display: the cuts follow as if found anew, and the text edit reported,
// made on the text, gives the text of the new display.
void TestSoftCuts::followsEdits()
{
    QRandomGenerator random(20261213);
    const auto randomText = [&random](int most) {
        QString s;
        for (int n = int(random.bounded(most + 1)); n > 0; --n)
            s += QChar(u"aaaab\n|"[random.bounded(7)]);
        return s;
    };
    QString display = randomText(30);
    SoftCuts cuts = softCutsOf(display);
    for (int round = 0; round < 5000; ++round) {
        const qsizetype at = qsizetype(random.bounded(int(display.size()) + 1));
        // removed reaches at most to the end of the display.
        const qsizetype removed = qsizetype(random.bounded(int(display.size() - at) + 1));
        const QString added = random.bounded(3) == 0 ? QString() : randomText(6);
        QString next = display;
        next.replace(at, removed, added);
        // Edits that would make the display longer than 200 units are skipped, so it stays small
        // over 5000 rounds.
        if (next.size() > 200)
            continue;
        SoftCuts::DisplayEdit edit{std::size_t(at), std::size_t(removed), std::size_t(added.size()),
                                   int(next.count(u'|') + next.count(u'\n') - display.count(u'|') - display.count(u'\n')),
                                   {}};
        // The new cuts are those of the new display lying inside the added stretch, with their
        // counts as in the new display.
        for (const Cut &cut : cutsOf(next)) {
            if (cut.at >= std::size_t(at) && cut.at < std::size_t(at + added.size()))
                edit.newCuts.push_back(cut);
        }
        const SoftCuts::TextEdit textEdit = cuts.follow(edit);
        QString text = textOf(display);
        // The text edit is checked by making it on the old text and comparing the result with the
        // new display's text.
        text.replace(qsizetype(textEdit.at), qsizetype(textEdit.removed), textOf(added));
        QCOMPARE(qsizetype(textEdit.added), textOf(added).size());
        QCOMPARE(text, textOf(next));
        const std::vector<Cut> expected = cutsOf(next);
        QCOMPARE(cuts.size(), expected.size());
        for (std::size_t j = 0; j < expected.size(); ++j)
            QVERIFY2(cuts.cut(j) == expected[j], qPrintable(display + " -> " + next));
        display = next;
    }
}

QTEST_GUILESS_MAIN(TestSoftCuts)
#include "tst_softcuts.moc"
