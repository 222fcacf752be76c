// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/linekind.h"
#include "platform/form.h"
#include "platform/memo.h"
#include "platform/textmarks.h"

#include <QPaintEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString S(80, u'-');

// The marks of the lines in view computed from the text alone: what each line is, bold for
// line 0 and every non-empty line after a separator that is no separator itself, and the
// structure problems found in the whole text.
std::vector<LineMark> marksFromScratch(const Memo &memo, int first, int count)
{
    NearMisses problems;
    problems.rebuild(memo);
    std::vector<LineMark> marks;
    for (int i = first; i < first + count; ++i) {
        const LineKind kind = classifyLine(memo.line(i)).kind;
        const bool afterSeparator = i == 0 || classifyLine(memo.line(i - 1)).kind == LineKind::Separator;
        const bool empty = memo.shown().lineText(i).isEmpty();
        marks.push_back({kind, kind != LineKind::Separator && !empty && afterSeparator, problems.contains(i)});
    }
    return marks;
}

// Records what the text area repaints.
class PaintLog : public QObject
{
public:
    explicit PaintLog(QWidget *viewport) { viewport->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(WaveEnd)

class TestTextMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void editsRepaintTheLineAfter_data();
    void editsRepaintTheLineAfter();
    void marksFollowRandomEdits();
    void problemColourReadsOnLightAndDark_data();
    void problemColourReadsOnLightAndDark();
    void linesInViewAreThoseTheAreaMeets();
    void wavyLineAlternatesToItsEnd_data();
    void wavyLineAlternatesToItsEnd();

private:
    void settle();
    void compareWithScratch();
    Memo *memo = nullptr;
};

void TestTextMarks::init()
{
    memo = new Memo;
    memo->marks().setScope(MarkScope::Structure);
    memo->resize(500, 400);
    memo->show();
    QVERIFY(QTest::qWaitForWindowExposed(memo));
}

void TestTextMarks::cleanup()
{
    delete memo;
    memo = nullptr;
}

void TestTextMarks::settle()
{
    // The marks follow an edit from the event loop, and the repaint follows them.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void TestTextMarks::compareWithScratch()
{
    settle();
    const TextMarks &marks = memo->marks();
    QCOMPARE(marks.firstMarkedLine(), memo->cursorForPosition(QPoint(1, 1)).blockNumber());
    const int shown = int(marks.shownMarks().size());
    QVERIFY(shown > 0);
    QCOMPARE(marks.shownMarks(), marksFromScratch(*memo, marks.firstMarkedLine(), shown));
}

void TestTextMarks::editsRepaintTheLineAfter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("heading");

    // The caret goes to the end of line; typed is typed there (a backspace as "\b").
    QTest::newRow("79 hyphens mended") << u"T\n"_s + QString(79, u'-') + u"\nWhy?\n---\nA"_s << 1 << u"-"_s << true;
    QTest::newRow("separator lengthened") << u"T\n"_s + S + u"\nWhy?\n---\nA"_s << 1 << u"-"_s << false;
    QTest::newRow("separator shortened") << u"T\n"_s + S + u"\nWhy?\n---\nA"_s << 1 << u"\b"_s << false;
    QTest::newRow("blank after separator") << u"T\n"_s + S + u"\nWhy?"_s << 1 << u" "_s << false;
}

void TestTextMarks::editsRepaintTheLineAfter()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, typed);
    QFETCH(bool, heading);
    memo->setPlainText(text);
    settle();
    PaintLog log(memo->viewport());
    QTextCursor cursor(memo->document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::EndOfBlock);
    memo->setTextCursor(cursor);
    if (typed == u"\b"_s)
        QTest::keyClick(memo, Qt::Key_Backspace);
    else
        QTest::keyClicks(memo, typed);
    compareWithScratch();
    QCOMPARE(memo->marks().shownMarks().at(std::size_t(line + 1)).heading, heading);
    // The line after the edited one is painted anew, though its own text did not change.
    const QTextBlock after = memo->document()->findBlockByNumber(line + 1);
    QVERIFY(log.painted.contains(memo->cursorRect(QTextCursor(after)).center()));
}

void TestTextMarks::marksFollowRandomEdits()
{
    // Each piece is typed, pasted or put in by a line operation at a random place; undo and
    // redo come between them. Separators and near misses appear, vanish and move all the
    // time.
    const QStringList pieces{S, u"-"_s, u"---"_s, u" "_s, u"Why?"_s, u"\n"_s, QString(79, u'-'), u"x\n"_s + S + u"\nq"_s,
                             u"q\na\nb"_s};
    auto *random = QRandomGenerator::global();
    const quint32 seed = random->generate();
    QRandomGenerator rng(seed);
    memo->setPlainText(u"T\n"_s + S + u"\nWhy?\n---\nA\n"_s + S + u"\nHow?\n---\nB"_s);
    for (int step = 0; step < 300; ++step) {
        const int lines = memo->count();
        const int kind = int(rng.bounded(6));
        QTextCursor cursor(memo->document());
        cursor.setPosition(int(rng.bounded(memo->document()->characterCount())));
        memo->setTextCursor(cursor);
        const QString piece = pieces[rng.bounded(pieces.size())];
        switch (kind) {
        case 0:
            for (QChar c : piece.left(3)) {
                if (c == u'\n')
                    QTest::keyClick(memo, Qt::Key_Return);
                else
                    QTest::keyClicks(memo, QString(c));
            }
            break;
        case 1:
            QTest::keyClick(memo, rng.bounded(2) ? Qt::Key_Backspace : Qt::Key_Delete);
            break;
        case 2:
            memo->replaceSelection(piece);
            break;
        case 3:
            memo->insert(int(rng.bounded(lines + 1)), piece.left(piece.indexOf(u'\n')).toStdString());
            break;
        case 4:
            memo->remove(int(rng.bounded(qMax(lines, 1))));
            break;
        case 5:
            if (rng.bounded(2))
                memo->undo();
            else
                memo->redo();
            break;
        }
        compareWithScratch();
        // The problems are counted over the whole text, and kept through the same edits.
        NearMisses counted;
        counted.rebuild(*memo);
        if (!QTest::currentTestFailed())
            QCOMPARE(memo->nearMisses().lines(), counted.lines());
        if (QTest::currentTestFailed())
            qWarning("seed %u, step %d", seed, step);
        QVERIFY(!QTest::currentTestFailed());
    }
}

void TestTextMarks::problemColourReadsOnLightAndDark_data()
{
    QTest::addColumn<QColor>("base");
    QTest::newRow("white") << QColor(Qt::white);
    QTest::newRow("light grey") << QColor(0xe0, 0xe0, 0xe0);
    QTest::newRow("dark grey") << QColor(0x2b, 0x2b, 0x2b);
    QTest::newRow("black") << QColor(Qt::black);
}

void TestTextMarks::problemColourReadsOnLightAndDark()
{
    QFETCH(QColor, base);
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    QVERIFY(contrastRatio(problemColour(palette), base) >= 3.0);
}

// The helper every painter walks the view with reports the lines whose boxes meet the area, top
// down, and no others, and stops when told to.
void TestTextMarks::linesInViewAreThoseTheAreaMeets()
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + (i % 7 == 0 ? std::string(120, 'w') : std::string()) + "\r\n";
    memo->setPlainText(memo->textCopy().encoding().decodeText(text));
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum() / 2);
    settle();
    const int height = memo->viewport()->height();
    for (const QRect area : {QRect(0, 0, 500, height), QRect(0, height / 3, 500, 5), QRect(0, height - 1, 500, 1)}) {
        std::vector<int> expected;
        // From the line at the top of the view: the one above may end where the view begins.
        for (QTextBlock block = memo->document()->findBlockByNumber(memo->shown().firstLineInView()); block.isValid();
             block = block.next()) {
            const QRectF box = memo->shown().lineBox(block);
            if (box.bottom() >= area.top() && box.top() <= area.bottom())
                expected.push_back(block.blockNumber());
        }
        QVERIFY(!expected.empty());
        std::vector<int> reported;
        memo->shown().forEachLineInView(area, [&](const QTextBlock &block, const QRectF &box) {
            reported.push_back(block.blockNumber());
            return box == memo->shown().lineBox(block);
        });
        QCOMPARE(reported, expected);
    }
    std::vector<int> first;
    memo->shown().forEachLineInView(memo->viewport()->rect(), [&](const QTextBlock &block, const QRectF &) {
        first.push_back(block.blockNumber());
        return false;
    });
    QCOMPARE(first, std::vector<int>{memo->shown().firstLineInView()});
}

void TestTextMarks::wavyLineAlternatesToItsEnd_data()
{
    QTest::addColumn<qreal>("right");
    QTest::addColumn<WaveEnd>("end");
    QTest::addColumn<QList<qreal>>("xs");
    // From x 10, a step of 4.
    QTest::newRow("past the right end") << qreal(20) << WaveEnd::PastRight << QList<qreal>{10, 14, 18, 22};
    QTest::newRow("at the right end") << qreal(20) << WaveEnd::AtRight << QList<qreal>{10, 14, 18, 20};
    QTest::newRow("shorter than a step, past") << qreal(11) << WaveEnd::PastRight << QList<qreal>{10, 14};
    QTest::newRow("shorter than a step, at") << qreal(11) << WaveEnd::AtRight << QList<qreal>{10, 11};
}

void TestTextMarks::wavyLineAlternatesToItsEnd()
{
    QFETCH(qreal, right);
    QFETCH(WaveEnd, end);
    QFETCH(QList<qreal>, xs);
    const QPainterPath wave = wavyLine(10, right, 50, 4, end);
    QCOMPARE(wave.elementCount(), xs.size());
    for (int i = 0; i < wave.elementCount(); ++i) {
        QCOMPARE(wave.elementAt(i).x, xs[i]);
        // Level at the start, then up and down by half the amplitude in turn.
        QCOMPARE(wave.elementAt(i).y, i == 0 ? 50.0 : i % 2 == 1 ? 48.0 : 52.0);
    }
}

QTEST_MAIN(TestTextMarks)
#include "tst_textmarks.moc"
