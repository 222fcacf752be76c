// SPDX-License-Identifier: GPL-3.0-or-later
// A text area that shows a long line in pieces edits, copies, counts and saves it as one line.
#include "tests/files.h"
#include "tests/findcount.h"

#include "document/nearmisses.h"
#include "document/questionindex.h"
#include "document/textstore.h"
#include "platform/findbar.h"
#include "platform/memo.h"
#include "platform/shownpieces.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QClipboard>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Words of two to nine letters with a blank after each, up to size characters.
QString words(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QString text;
    text.reserve(size);
    while (text.size() < size) {
        const int length = random.bounded(2, 10);
        for (int i = 0; i < length; ++i)
            text += QChar(u'a' + random.bounded(26));
        text += u' ';
    }
    text.truncate(size);
    return text;
}

// The program's position of display position d: display positions count the cuts as breaks.
int textPosition(const Memo &memo, int display)
{
    int cuts = 0;
    for (QTextBlock block = memo.document()->begin(); block.isValid() && block.position() <= display;
         block = block.next())
        cuts += ShownPieces::startsAfterCut(block) ? 1 : 0;
    return display - cuts;
}

// The display position that shows the start of the nth piece after a cut.
int cutAt(const Memo &memo, int n)
{
    int seen = 0;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        if (ShownPieces::startsAfterCut(block) && seen++ == n)
            return block.position();
    }
    return -1;
}

void place(Memo &memo, int anchor, int position)
{
    QTextCursor cursor = memo.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
}

QByteArray crlf(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace("\n", "\r\n");
    return bytes;
}

// Opens text, its lines broken by LF, from a file in dir, as File Open does.
void loadText(Memo &memo, const QTemporaryDir &dir, const QString &text)
{
    const QString file = dir.filePath(QStringLiteral("loaded.txt"));
    writeFile(file, crlf(text));
    memo.resize(400, 300);
    memo.load(file.toStdString());
}

} // namespace

class TestMemoLongLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysClipboardAndSaveAtCuts();
    void aRunOfKeysAcrossACutIsOneUndo();
    void lineOperationsTakeALineInPiecesWhole();
    void aLongLineBroughtInIsShownInPieces();
    void aLinesHeadIsItsStart();
    void randomEditsSaveAndReloadTheSameBytes();
    void indexProblemsAndCutsFollowRandomEdits();
    void findMatchesAcrossACut_data();
    void findMatchesAcrossACut();
    void piecesTakeTheirLinesMarks();
    void findCountFollowsEditsInALongLine_data();
    void findCountFollowsEditsInALongLine();
    void atACutAsInAShortLine_data();
    void atACutAsInAShortLine();
    void deleteToTheLineEndTakesItsLastPiece_data();
    void deleteToTheLineEndTakesItsLastPiece();
    void upDownHomeEndGoByDisplayLines();
};

void TestMemoLongLines::keysClipboardAndSaveAtCuts()
{
    QTemporaryDir dir;
    QString expected = QStringLiteral("Title\n") + words(200'000, 7) + QStringLiteral("\nlast");
    Memo memo;
    loadText(memo, dir, expected);
    QVERIFY2(cutAt(memo, 0) > 0, "the long line is shown in pieces");
    QCOMPARE(memo.count(), 3);
    QCOMPARE(memo.shown().lineText(1), expected.sliced(6, 200'000));
    QCOMPARE(memo.shown().lineText(2), QStringLiteral("last"));
    // The marks and bars find a line's paragraphs through the same mapping.
    QCOMPARE(memo.shown().lineStart(2).text(), QStringLiteral("last"));
    QCOMPARE(memo.shown().lineOfBlock(memo.document()->lastBlock().blockNumber()), 2);
    QCOMPARE(memo.shown().lineOfBlock(memo.document()->lastBlock().previous().blockNumber()), 1);
    const QSignalSpy changes(&memo, &Memo::changed);

    struct Step
    {
        const char *what;
        // Display positions of the selection before the key, from the cut's position.
        int anchor, position;
        std::function<void(Memo &)> key;
        // The text's change: at the selection's start (text position), removed, added.
        int removedBefore, removed;
        QString added;
    };
    const auto keys = [](const char *sequence) { return [=](Memo &m) { QTest::keyClicks(&m, QString::fromLatin1(sequence)); }; };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers mods = {}) { return [=](Memo &m) { QTest::keyClick(&m, k, mods); }; };
    const std::vector<Step> steps{
        {"typing after a cut", 0, 0, keys("XY"), 0, 0, QStringLiteral("XY")},
        {"typing before a cut", -1, -1, keys("z"), 0, 0, QStringLiteral("z")},
        {"Backspace after a cut", 0, 0, key(Qt::Key_Backspace), 1, 1, QString()},
        {"Delete before a cut", -1, -1, key(Qt::Key_Delete), 0, 1, QString()},
        {"selection across a cut typed over", -4, 3, keys("Q"), 0, 6, QStringLiteral("Q")},
        {"Return at a cut", 0, 0, key(Qt::Key_Return), 0, 0, QStringLiteral("\n")},
    };
    int n = 1;
    for (const Step &step : steps) {
        const int cut = cutAt(memo, n++);
        QVERIFY2(cut > 0, step.what);
        place(memo, cut + step.anchor, cut + step.position);
        const int at = textPosition(memo, std::min(cut + step.anchor, cut + step.position)) - step.removedBefore;
        step.key(memo);
        expected.replace(at, step.removed, step.added);
        QVERIFY2(memo.textCopy().text() == crlf(expected).toStdString(), step.what);
    }
    QCOMPARE(changes.count(), 7);
    QVERIFY(memo.isModified());
    QCOMPARE(memo.count(), 4);

    // Copy and paste across a cut: the clipboard holds the line's characters, no break.
    const int cut = cutAt(memo, n);
    place(memo, cut - 5, cut + 5);
    const int from = textPosition(memo, cut - 5);
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), expected.sliced(from, 9));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
    expected.replace(from, 9, QStringLiteral("pasted"));

    // Replace all with a pattern whose one match runs across a cut.
    const int across = textPosition(memo, cutAt(memo, n + 1));
    const QString spanning = expected.sliced(across - 12, 24);
    QCOMPARE(expected.count(spanning), 1);
    const TextSearch search(QRegularExpression::escape(spanning).replace(QStringLiteral("\\ "), QStringLiteral("\\s")),
                            {Qt::CaseSensitive, false, true});
    QCOMPARE(memo.replaceAll(search, QStringLiteral("<R>")), 1);
    expected.replace(spanning, QStringLiteral("<R>"));

    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    memo.textCopy().save(saved.toStdString());
    QCOMPARE(readFile(saved), crlf(expected));
    QCOMPARE(changes.count(), 9);
}

void TestMemoLongLines::aRunOfKeysAcrossACutIsOneUndo()
{
    QTemporaryDir dir;
    Memo memo;
    loadText(memo, dir, QStringLiteral("Title\n") + words(200'000, 11) + QStringLiteral("\nlast"));
    const auto repeated = [](Qt::Key k, int times) {
        return [=](Memo &m) {
            for (int i = 0; i < times; ++i)
                QTest::keyClick(&m, k);
        };
    };
    struct Run
    {
        const char *what;
        // Where the run starts, in display positions from the cut.
        int from;
        std::function<void(Memo &)> keys;
    };
    const auto typed = [](const char *text) {
        return [=](Memo &m) {
            for (const QChar c : QString::fromUtf8(text)) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(&m, &press);
            }
        };
    };
    const std::vector<Run> runs{
        {"typing at a cut", 0, typed("abcdefghij")},
        {"typing with accents before a cut", -1, typed("\u00e9t\u00e9 \u00e0 la f")},
        {"Backspace across a cut", 5, repeated(Qt::Key_Backspace, 10)},
        {"Delete across a cut", -5, repeated(Qt::Key_Delete, 10)},
    };
    int n = 1;
    for (const Run &run : runs) {
        const int cut = cutAt(memo, n++);
        place(memo, cut + run.from, cut + run.from);
        const std::string before = memo.textCopy().text();
        const QSignalSpy changes(&memo, &Memo::changed);
        run.keys(memo);
        QVERIFY2(changes.count() == 10, run.what);
        const std::string after = memo.textCopy().text();
        QVERIFY2(after != before, run.what);
        // One undo takes the run back, one redo brings it again, each one change.
        memo.undo();
        QVERIFY2(memo.textCopy().text() == before, run.what);
        memo.redo();
        QVERIFY2(memo.textCopy().text() == after, run.what);
        QVERIFY2(changes.count() == 12, run.what);
        QVERIFY2(memo.count() == 3, run.what);
    }
}

void TestMemoLongLines::lineOperationsTakeALineInPiecesWhole()
{
    QTemporaryDir dir;
    const QString line = words(9'000, 3);
    Memo memo;
    loadText(memo, dir, QStringLiteral("a2\nq\n") + line);
    QCOMPARE(memo.count(), 3);
    QCOMPARE(memo.shown().lineText(2), line);
    // The long line removed as the last one leaves an empty line, not a piece of one.
    memo.remove(2);
    memo.remove(1);
    QCOMPARE(memo.count(), 1);
    memo.insert(1, "---");
    memo.insert(1, line.toStdString());
    memo.insert(3, "end");
    QCOMPARE(memo.count(), 4);
    QCOMPARE(memo.textCopy().text(), crlf(QStringLiteral("a2\n") + line + QStringLiteral("\n---\nend\n")).toStdString());
}

void TestMemoLongLines::aLongLineBroughtInIsShownInPieces()
{
    const QString longLine = words(200'000, 11);
    const QString edge = words(PieceLimits{}.longest, 12);
    struct Case
    {
        const char *what;
        QString before;
        // Where the caret goes, then what brings the long line in.
        int caret;
        std::function<void(Memo &)> edit;
        QString after;
    };
    const auto paste = [](const QString &text) {
        return [=](Memo &m) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(&m, Qt::Key_V, Qt::ControlModifier);
        };
    };
    const std::vector<Case> cases{
        {"a long line pasted into a short one", QStringLiteral("Title\nab"), 7, paste(longLine),
         QStringLiteral("Title\na") + longLine + QStringLiteral("b")},
        {"lines pasted, the middle one long", QStringLiteral("Title\nab"), 7,
         paste(QStringLiteral("x\n") + longLine + QStringLiteral("\ny")),
         QStringLiteral("Title\nax\n") + longLine + QStringLiteral("\nyb")},
        {"a key that takes a line past the limit", QStringLiteral("Title\n") + edge, 6 + int(edge.size()),
         [](Memo &m) { QTest::keyClicks(&m, QStringLiteral("z")); }, QStringLiteral("Title\n") + edge + u'z'},
        {"a long line inserted as a line", QStringLiteral("Title\nend"), 0,
         [&](Memo &m) { m.insert(1, longLine.toStdString()); },
         QStringLiteral("Title\n") + longLine + QStringLiteral("\nend")},
        {"Replace all that takes a line past the limit", QStringLiteral("Title\nab ab"), 0,
         [&](Memo &m) { m.replaceAll(TextSearch(QStringLiteral("ab"), {Qt::CaseSensitive}), edge); },
         QStringLiteral("Title\n") + edge + u' ' + edge},
        {"a long line added after the last", QStringLiteral("Title\nend"), 0,
         [&](Memo &m) { m.insert(2, longLine.toStdString()); },
         QStringLiteral("Title\nend\n") + longLine},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("short.txt"));
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    const auto piecesBounded = [](const Memo &memo) {
        for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
            if (std::size_t(block.length() - 1) > PieceLimits{}.longest)
                return false;
        }
        return true;
    };
    for (const Case &c : cases) {
        writeFile(file, crlf(c.before));
        Memo memo;
        memo.resize(400, 300);
        memo.load(file.toStdString());
        QVERIFY2(!memo.shown().showsPieces(), c.what);
        place(memo, c.caret, c.caret);
        const QSignalSpy changes(&memo, &Memo::changed);
        c.edit(memo);
        QVERIFY2(memo.shown().showsPieces() && piecesBounded(memo), c.what);
        QVERIFY2(memo.textCopy().text() == crlf(c.after).toStdString(), c.what);
        QVERIFY2(memo.count() == int(c.after.count(u'\n')) + 1, c.what);
        QVERIFY2(changes.count() == 1, c.what);
        memo.textCopy().save(saved.toStdString());
        QVERIFY2(readFile(saved) == crlf(c.after), c.what);
        memo.undo();
        QVERIFY2(memo.textCopy().text() == crlf(c.before).toStdString(), c.what);
        memo.redo();
        QVERIFY2(memo.textCopy().text() == crlf(c.after).toStdString() && piecesBounded(memo), c.what);
    }
}

// Keys and pastes in a 1 MB line, half of them beside a cut: after each the text's own copy
// reads as the model around the edit, and every few hundred edits all of it equals the text
// shown joined without its cuts and the model, and saves and reloads as the same bytes.
// The structure of a changed line is read from its head; a line in pieces gives it from its
// first piece, the same bytes as the line's own start.
void TestMemoLongLines::aLinesHeadIsItsStart()
{
    QTemporaryDir dir;
    const QString wide = QString::fromUtf8("\u00e9t\u00e9 ").repeated(3'000);
    Memo memo;
    loadText(memo, dir, QStringLiteral("Title\n") + words(9'000, 4) + u'\n' + wide + QStringLiteral("\nshort"));
    QVERIFY(memo.shown().showsPieces());
    for (int i = 0; i < memo.count(); ++i) {
        const std::string whole = memo.line(i);
        for (const std::size_t limit : {std::size_t(1), std::size_t(3), std::size_t(120), std::size_t(4'097),
                                        std::size_t(20'000)}) {
            const Lines::Head head = memo.lineHead(i, limit);
            QCOMPARE(head.bytes, whole.substr(0, limit));
            QCOMPARE(head.whole, whole.size() <= limit);
        }
    }
}

void TestMemoLongLines::randomEditsSaveAndReloadTheSameBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr int Edits = 2'000;
#else
    constexpr int Edits = 10'000;
#endif
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mega.txt"));
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    QString expected = QStringLiteral("Title\n") + words(1'000'000, 11);
    writeFile(file, crlf(expected));
    Memo memo;
    memo.resize(400, 300);
    memo.load(file.toStdString());
    QRandomGenerator random(2026);
    QApplication::clipboard()->setText(QStringLiteral("one two"));
    const auto held = [&](qsizetype from, qsizetype length) {
        const std::u16string units = memo.textCopy().snapshot().read(std::size_t(from), std::size_t(length));
        return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()))
            .replace(QChar::ParagraphSeparator, u'\n');
    };
    for (int edit = 1; edit <= Edits; ++edit) {
        const int display = random.bounded(memo.document()->characterCount() - 1);
        // Near a cut half the time: that is where the pieces could go wrong.
        const int cut = cutAt(memo, random.bounded(20));
        const int at = random.bounded(2) && cut > 0 ? cut + random.bounded(-2, 3) : display;
        place(memo, at, at);
        const int t = textPosition(memo, at);
        switch (random.bounded(4)) {
        case 0:
            QTest::keyClicks(&memo, QStringLiteral("k"));
            expected.insert(t, u'k');
            break;
        case 1:
            QTest::keyClick(&memo, Qt::Key_Backspace);
            if (t > 0)
                expected.remove(t - 1, 1);
            break;
        case 2:
            QTest::keyClick(&memo, Qt::Key_Delete);
            expected.remove(t, 1);
            break;
        default:
            QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
            expected.insert(t, QStringLiteral("one two"));
        }
        const qsizetype from = std::max(0, t - 40);
        QVERIFY2(memo.textCopy().snapshot().size() == std::size_t(expected.size()) && held(from, 80) == expected.sliced(from).left(80),
                 qPrintable(QString::number(edit)));
        if (edit % 500 == 0) {
            QString shown = memo.shown().textWithoutCuts();
            shown.replace(QChar::ParagraphSeparator, u'\n');
            QVERIFY2(held(0, expected.size()) == expected && shown == expected, qPrintable(QString::number(edit)));
        }
        if (edit % 2'000 == 0) {
            memo.textCopy().save(saved.toStdString());
            QCOMPARE(readFile(saved), crlf(expected));
            Memo reloaded;
            reloaded.load(saved.toStdString());
            QCOMPARE(reloaded.textCopy().text(), crlf(expected).toStdString());
        }
    }
}

// Edits that add and join lines, then pastes that take a line past the limit, in texts opened
// one after another in the same text area: after every step its question index, its problems
// and its cuts equal those found afresh in the text it holds.
void TestMemoLongLines::indexProblemsAndCutsFollowRandomEdits()
{
    QTemporaryDir dir;
    const QString separator(80, u'-');
    const QString start = QStringLiteral("Title\n%1\nQ1\n---\nA1\n%1\nQ2\n---\nA2\n%1\nQ3\n---\nA3").arg(separator);
    const QStringList pastes{QString(5'000, u'x'), QStringLiteral("one\ntwo"), u'\n' + separator + QStringLiteral("\nQn\n---\n"),
                             QString(81, u'-'), QStringLiteral("--")};
    const auto check = [](const Memo &memo, const QString &what) {
        const std::string bytes = memo.textCopy().text();
        QuestionIndex index;
        index.rebuild(bytes);
        bool same = index.entryCount() == memo.questionIndex().entryCount();
        for (int k = 0; same && k < index.entryCount(); ++k)
            same = index.separatorLine(k) == memo.questionIndex().separatorLine(k);
        QVERIFY2(same, qPrintable(what + QStringLiteral(": the question index")));
        NearMisses problems;
        problems.rebuild(bytes);
        QVERIFY2(problems.lines() == memo.nearMisses().lines(), qPrintable(what + QStringLiteral(": the problems")));
        std::vector<std::size_t> shownCuts;
        for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
            if (ShownPieces::startsAfterCut(block))
                shownCuts.push_back(std::size_t(block.position() - 1));
        }
        std::vector<std::size_t> cuts;
        for (std::size_t j = 0; j < memo.shown().cuts().size(); ++j)
            cuts.push_back(memo.shown().cuts().cut(j).at);
        QVERIFY2(cuts == shownCuts && (memo.shown().showsPieces() || cuts.empty()), qPrintable(what + QStringLiteral(": the cuts")));
    };
    QRandomGenerator random(37);
    Memo memo;
    for (int round = 0; round < 40; ++round) {
        loadText(memo, dir, round % 2 ? start : start + u'\n' + QString(5'000, u'y'));
        check(memo, QStringLiteral("round %1 loaded").arg(round));
        if (QTest::currentTestFailed())
            return;
        for (int step = 0; step < 12; ++step) {
            const int end = memo.document()->characterCount() - 1;
            const int at = int(random.bounded(end + 1));
            // The first steps change the line count; a long paste comes only after them.
            const quint32 kind = step < 3 ? random.bounded(3) : random.bounded(6);
            if (kind == 0) {
                place(memo, at, at);
                QTest::keyClick(&memo, Qt::Key_Return);
            } else if (kind == 1) {
                const QTextBlock block = memo.document()->findBlock(at);
                place(memo, block.position(), block.position());
                QTest::keyClick(&memo, Qt::Key_Backspace);
            } else if (kind == 2 || kind == 3) {
                place(memo, at, std::min(end, at + int(random.bounded(30))));
                QApplication::clipboard()->setText(pastes[random.bounded(pastes.size())]);
                QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
            } else if (kind == 4) {
                place(memo, at, std::min(end, at + int(random.bounded(300))));
                QTest::keyClick(&memo, Qt::Key_Delete);
            } else {
                memo.undo();
            }
            check(memo, QStringLiteral("round %1 step %2 (edit %3)").arg(round).arg(step).arg(kind));
            if (QTest::currentTestFailed())
                return;
        }
    }
}

namespace {

// A line of words, then one of letters without a blank, both long enough to be cut.
QString findFixture()
{
    QRandomGenerator random(5);
    QString unbroken;
    for (int i = 0; i < 10'000; ++i)
        unbroken += QChar(u'a' + random.bounded(26));
    return QStringLiteral("Title\n") + words(20'000, 13) + u'\n' + unbroken + QStringLiteral("\nlast");
}

// The text position of the nth cut of line `line` (1 or 2) in findFixture()'s text.
int textCut(const Memo &memo, int line, int n)
{
    int seen = 0;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        if (ShownPieces::startsAfterCut(block) && memo.shown().lineOfBlock(block.blockNumber()) == line && seen++ == n)
            return textPosition(memo, block.position());
    }
    return -1;
}

// The term to find, from the text, the text position of a cut and that of the cut before it.
using TermOf = std::function<QString(const QString &, int, int)>;

} // namespace

void TestMemoLongLines::findMatchesAcrossACut_data()
{
    QTest::addColumn<int>("line");
    // The term, from the text and the cut it is found at and the cut before that.
    QTest::addColumn<TermOf>("term");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<bool>("pattern");
    QTest::addColumn<bool>("found");

    // Ten characters either side of the cut, a blank among them.
    const auto across = [](const QString &text, int cut, int) { return text.sliced(cut - 5, 10); };
    // The word before the cut, its blank and the word after it.
    const auto twoWords = [](const QString &text, int cut, int) {
        const qsizetype from = text.lastIndexOf(u' ', cut - 2) + 1;
        return text.sliced(from, text.indexOf(u' ', cut) - from);
    };
    QTest::newRow("plain") << 1 << TermOf([=](const QString &t, int c, int) { return across(t, c, 0).toUpper(); })
                           << false << false << false << true;
    QTest::newRow("match case") << 1 << TermOf(across) << true << false << false << true;
    QTest::newRow("whole words") << 1 << TermOf(twoWords) << false << true << false << true;
    QTest::newRow("pattern") << 1 << TermOf([=](const QString &t, int c, int) {
        return QRegularExpression::escape(across(t, c, 0)).replace(QStringLiteral("\\ "), QStringLiteral("\\s"));
    }) << true << false << true << true;
    // A piece cut out of a word is no word of its own.
    QTest::newRow("whole word between cuts") << 2 << TermOf([](const QString &t, int c, int before) {
        return t.sliced(before, c - before);
    }) << false << true << false << false;
}

void TestMemoLongLines::findMatchesAcrossACut()
{
    QFETCH(int, line);
    QFETCH(TermOf, term);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWords);
    QFETCH(bool, pattern);
    QFETCH(bool, found);
    QTemporaryDir dir;
    QString expected = findFixture();
    Memo memo;
    loadText(memo, dir, expected);
    const int cut = textCut(memo, line, 1);
    QVERIFY(cut > 0);
    const QString what = term(expected, cut, textCut(memo, line, 0));

    FindBar bar(&memo);
    bar.open(FindMode::Replace);
    bar.matchCase->setChecked(matchCase);
    bar.wholeWords->setChecked(wholeWords);
    bar.regularExpression->setChecked(pattern);
    place(memo, 0, 0);
    if (!found) {
        // Too long to type: the field set without an edit is searched by the next key.
        bar.findField->setText(what);
        bar.findNext();
        QTRY_COMPARE(bar.countLabel->text(), QStringLiteral("No match"));
        QVERIFY(!memo.textCursor().hasSelection());
        return;
    }
    QTest::keyClicks(bar.findField, what);
    QTRY_COMPARE(bar.countLabel->text(), QStringLiteral("1 of 1"));
    const QTextCursor selected = memo.textCursor();
    const int at = textPosition(memo, selected.selectionStart());
    const int length = textPosition(memo, selected.selectionEnd()) - at;
    QVERIFY2(at < cut && at + length > cut, "the match runs across the cut");
    const QString match = expected.sliced(at, length);
    QCOMPARE(memo.shown().lineText(line).indexOf(match, 0, Qt::CaseInsensitive), at - expected.indexOf(u'\n') - 1);
    // Tinted in both pieces, each of its characters once.
    memo.show();
    memo.centerCursor();
    QCoreApplication::processEvents();
    int tinted = 0;
    QSet<int> blocks;
    for (const TextMarks::Tint &tint : memo.marks().tints(memo.viewport()->rect())) {
        tinted += tint.length;
        blocks.insert(tint.block);
    }
    QCOMPARE(tinted, length);
    QCOMPARE(blocks.size(), 2);
    bar.findNext();
    QCOMPARE(textPosition(memo, memo.textCursor().selectionStart()), at);
    QCOMPARE(bar.noteLabel->text(), QStringLiteral("Continued from the top"));

    // The count follows an edit of the long line that makes a second match before it.
    QTextCursor edit(memo.document());
    edit.setPosition(int(expected.indexOf(u'\n')) + 1);
    edit.insertText(match + u' ');
    expected.insert(expected.indexOf(u'\n') + 1, match + u' ');
    QTRY_COMPARE(bar.countLabel->text(), QStringLiteral("2 of 2"));
    bar.findPrevious();
    QCOMPARE(textPosition(memo, memo.textCursor().selectionStart()), int(expected.indexOf(u'\n')) + 1);
    bar.findNext();
    QCOMPARE(bar.countLabel->text(), QStringLiteral("2 of 2"));

    // Replace takes the match across the cut and goes on to the other one.
    bar.replaceField->setText(QStringLiteral("<R>"));
    bar.replace();
    expected.replace(at + length + 1, length, QStringLiteral("<R>"));
    QCOMPARE(memo.textCopy().text(), crlf(expected).toStdString());
    QTRY_COMPARE(bar.countLabel->text(), QStringLiteral("1 of 1"));
}

void TestMemoLongLines::piecesTakeTheirLinesMarks()
{
    QTemporaryDir dir;
    const QString rule(9'000, u'-');
    Memo memo;
    memo.marks().setScope(MarkScope::Structure);
    loadText(memo, dir, QStringLiteral("Title\n") + words(9'000, 17) + QStringLiteral("\n") + rule
                         + QStringLiteral("\nlast"));
    QVERIFY(cutAt(memo, 2) > 0);

    // Two pieces of the line of words become a separator's and a divider's characters.
    for (const auto &[n, piece] : {std::pair{0, QString(80, u'-')}, std::pair{1, QStringLiteral("---")}}) {
        const QTextBlock block = memo.document()->findBlock(cutAt(memo, n));
        place(memo, block.position(), block.position() + block.length() - 1);
        memo.replaceSelection(piece);
    }
    QCOMPARE(memo.count(), 4);
    int seen = 0;
    for (QTextBlock block = memo.shown().lineStart(1); memo.shown().lineOfBlock(block.blockNumber()) == 1; block = block.next()) {
        if (block.text() != QString(80, u'-') && block.text() != QStringLiteral("---"))
            continue;
        ++seen;
        QVERIFY(classifyBlock(block).kind != LineKind::Ordinary);
        const LineMark mark = memo.marks().markOf(block);
        QCOMPARE(mark.kind, LineKind::Ordinary);
        QVERIFY(!mark.problem);
        QVERIFY(memo.marks().noteOf(block).isEmpty());
    }
    QCOMPARE(seen, 2);
    QVERIFY(!memo.nearMisses().contains(1));
    // The pieces in view, and no piece there is dimmed as a divider.
    place(memo, cutAt(memo, 1), cutAt(memo, 1));
    memo.show();
    memo.centerCursor();
    QTest::qWait(10);
    QVERIFY2(memo.marks().selections().isEmpty(), "no piece is dimmed as a divider");

    // Every piece of a long rule of hyphens is the rule's: a problem, however long.
    QVERIFY(memo.nearMisses().contains(2));
    for (QTextBlock block = memo.shown().lineStart(2); memo.shown().lineOfBlock(block.blockNumber()) == 2; block = block.next())
        QVERIFY(memo.marks().markOf(block).problem);
}


void TestMemoLongLines::findCountFollowsEditsInALongLine_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWords");
    QTest::newRow("plain") << QStringLiteral("one") << false << false;
    QTest::newRow("match case") << QStringLiteral("One") << true << false;
    QTest::newRow("whole words") << QStringLiteral("one") << false << true;
}

// The count kept after each edit of a long line, searched again only around the edit, equals a
// count over the whole text.
void TestMemoLongLines::findCountFollowsEditsInALongLine()
{
    QFETCH(QString, term);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWords);
    QString line;
    QRandomGenerator random(5);
    const QStringList words{QStringLiteral("one"), QStringLiteral("One"), QStringLiteral("once"),
                            QStringLiteral("done"), QStringLiteral("o"), QStringLiteral("\u00e9")};
    while (line.size() < 12'000)
        line += words[random.bounded(words.size())] + (random.bounded(3) == 0 ? QString() : QStringLiteral(" "));
    QTemporaryDir dir;
    Memo memo;
    loadText(memo, dir, QStringLiteral("Title\n") + line + QStringLiteral("\none"));
    QVERIFY(memo.shown().showsPieces());
    FindBar bar(&memo);
    bar.show();
    bar.open(FindMode::Find);
    bar.matchCase->setChecked(matchCase);
    bar.wholeWords->setChecked(wholeWords);
    QTest::keyClicks(bar.findField, term);
    const TextSearch search(term, {matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive, wholeWords, false});
    const QStringList typed{QStringLiteral("one"), QStringLiteral("o"), QStringLiteral("ne"), QStringLiteral(" "),
                            QStringLiteral("x"), QStringLiteral("\u200d"), QStringLiteral("one two\none")};
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator rng(seed);
    for (int step = 0; step < 300; ++step) {
        const int at = int(rng.bounded(memo.document()->characterCount() - 1));
        switch (rng.bounded(5)) {
        case 0:
        case 1:
            place(memo, at, at);
            memo.replaceSelection(typed[rng.bounded(typed.size())]);
            break;
        case 2:
            place(memo, at, std::min(at + int(rng.bounded(6)), memo.document()->characterCount() - 1));
            QTest::keyClick(&memo, Qt::Key_Delete);
            break;
        case 3:
            place(memo, at, at);
            QTest::keyClick(&memo, Qt::Key_Backspace);
            break;
        case 4:
            memo.undo();
            break;
        }
        std::vector<TextMatch> all;
        search.collect(search.prepared(memo.shown().textWithoutCuts()), all);
        if (shownCount(bar.countLabel) != int(all.size()))
            qWarning("seed %u, step %d", seed, step);
        QCOMPARE(shownCount(bar.countLabel), int(all.size()));
    }
}

namespace {

// A place in a text area told in the text's positions around a spot: a cut in a long line, or
// the same characters' place in a short line.
struct Spot
{
    Memo &memo;
    int at;
    // The offset of the spot's line's start.
    int lineStart;

    int display(int offset, SoftCuts::Side side = SoftCuts::Side::Before) const
    {
        const auto text = std::size_t(at + offset);
        return memo.shown().showsPieces() ? int(memo.shown().cuts().displayPosition(text, side)) : int(text);
    }
    int text(int display) const
    {
        return (memo.shown().showsPieces() ? int(memo.shown().cuts().textPosition(std::size_t(display))) : display) - at;
    }
    void select(int anchor, int position, SoftCuts::Side side = SoftCuts::Side::Before) const
    {
        place(memo, display(anchor, side), display(position, side));
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(&memo, key, modifiers);
    }
    // The first key this platform binds to a standard key.
    void key(QKeySequence::StandardKey standard) const
    {
        const QKeyCombination combination = QKeySequence::keyBindings(standard).value(0)[0];
        QTest::keyClick(&memo, combination.key(), combination.keyboardModifiers());
    }
    void inputMethod(const QString &preedit, const QString &commit = {}, int replaceFrom = 0, int replaced = 0) const
    {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit, replaceFrom, replaced);
        QCoreApplication::sendEvent(&memo, &event);
    }
    // An item of the context menu the keyboard opens, chosen.
    void menu(const char *item) const
    {
        const QPoint caret = memo.cursorRect().center();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, caret, memo.viewport()->mapToGlobal(caret));
        QCoreApplication::sendEvent(memo.viewport(), &request);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        auto *action = menu->findChild<QAction *>(QString::fromLatin1(item));
        QVERIFY2(action && action->isEnabled(), item);
        action->trigger();
        menu->close();
    }
    // Qt's drop of the text area's own selection, as its drag carries it: a copy, since no
    // drag is under way to say where it came from.
    void dropSelectionAt(int offset) const
    {
        memo.copy();
        const QMimeData *mime = QApplication::clipboard()->mimeData();
        QTextCursor target = memo.textCursor();
        target.setPosition(display(offset));
        memo.ensureCursorVisible();
        const QRect caret = memo.cursorRect(target);
        const QPoint point = caret.center();
        QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(memo.viewport(), &enter);
        QDragMoveEvent move(point, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(memo.viewport(), &move);
        QDropEvent drop(QPointF(point), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(memo.viewport(), &drop);
    }
    // The move a drag of the selection makes where it is dropped.
    void moveSelectionTo(int offset) const { memo.moveSelection(display(offset)); }
};

using SpotScript = std::function<void(const Spot &)>;

} // namespace

Q_DECLARE_METATYPE(SpotScript)

void TestMemoLongLines::atACutAsInAShortLine_data()
{
    QTest::addColumn<SpotScript>("script");
    const auto row = [](const char *name, const SpotScript &script) { QTest::newRow(name) << script; };
    row("Right with a selection ending at a cut", [](const Spot &s) { s.select(-4, 0); s.key(Qt::Key_Right); s.key(Qt::Key_R); });
    row("Right with a selection across a cut", [](const Spot &s) { s.select(-3, 3); s.key(Qt::Key_Right); s.key(Qt::Key_R); });
    row("Right with a backward selection across a cut", [](const Spot &s) { s.select(3, -3); s.key(Qt::Key_Right); s.key(Qt::Key_R); });
    row("Left with a selection across a cut", [](const Spot &s) { s.select(-3, 3); s.key(Qt::Key_Left); s.key(Qt::Key_L); });
    row("Left with a selection starting at a cut", [](const Spot &s) {
        s.select(0, 4, SoftCuts::Side::After);
        s.key(Qt::Key_Left);
        s.key(Qt::Key_L);
    });
    row("Ctrl+Right with a selection across a cut", [](const Spot &s) {
        s.select(-3, 3);
        QTest::keyClick(&s.memo, Qt::Key_Right, Qt::ControlModifier);
        s.key(Qt::Key_W);
    });
    row("Ctrl+Left with a selection across a cut", [](const Spot &s) {
        s.select(3, -3);
        QTest::keyClick(&s.memo, Qt::Key_Left, Qt::ControlModifier);
        s.key(Qt::Key_W);
    });
    row("a preedit at a cut, then its commit", [](const Spot &s) {
        s.select(0, 0);
        s.inputMethod(QStringLiteral("n"));
        s.inputMethod(QStringLiteral("ni"));
        s.inputMethod({}, QStringLiteral("\u4f60"));
    });
    row("a preedit after a cut, then its commit", [](const Spot &s) {
        s.select(0, 0, SoftCuts::Side::After);
        s.inputMethod(QStringLiteral("ni"));
        s.inputMethod({}, QStringLiteral("\u4f60"));
    });
    row("a preedit over a selection across a cut, then its commit", [](const Spot &s) {
        s.select(-3, 3);
        s.inputMethod(QStringLiteral("ni"));
        s.inputMethod({}, QStringLiteral("\u4f60"));
    });
    row("a commit that replaces the characters before the caret across a cut", [](const Spot &s) {
        s.select(1, 1);
        s.inputMethod({}, QStringLiteral("\u00e9"), -2, 2);
    });
    row("a commit that goes in two characters on, across a cut", [](const Spot &s) {
        s.select(-1, -1);
        s.inputMethod(QStringLiteral("k"), QStringLiteral("\u00e9"), 2, 0);
        s.inputMethod({}, QStringLiteral("k"));
    });
    row("a selection across a cut dropped further on", [](const Spot &s) { s.select(-5, 5); s.dropSelectionAt(12); });
    row("a selection dropped at a cut", [](const Spot &s) { s.select(-15, -8); s.dropSelectionAt(0); });
    // Every other way Qt edits the text, across a cut and from the line's start into a later
    // piece, where Qt's removal of paragraphs would join the line to the one before.
    row("the menu's Cut across a cut", [](const Spot &s) { s.select(-3, 3); s.menu("edit-cut"); });
    row("the menu's Cut from the line's start", [](const Spot &s) { s.select(s.lineStart, 3); s.menu("edit-cut"); });
    row("the menu's Delete across a cut", [](const Spot &s) { s.select(3, -3); s.menu("edit-delete"); });
    row("the menu's Delete from the line's start", [](const Spot &s) { s.select(s.lineStart, 3); s.menu("edit-delete"); });
    row("the menu's Paste over a selection across a cut", [](const Spot &s) {
        QApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
        s.select(-3, 3);
        s.menu("edit-paste");
    });
    row("the menu's Undo of a Delete from the line's start", [](const Spot &s) {
        s.select(s.lineStart, 3);
        s.key(Qt::Key_Delete);
        s.menu("edit-undo");
        s.key(Qt::Key_U);
    });
    row("the menu's Undo and Redo of typing over a selection across a cut", [](const Spot &s) {
        s.select(-3, 3);
        s.key(Qt::Key_T);
        s.menu("edit-undo");
        s.menu("edit-redo");
    });
    row("Delete from the line's start", [](const Spot &s) { s.select(s.lineStart, 3); s.key(Qt::Key_Delete); });
    row("Backspace from the line's start", [](const Spot &s) { s.select(3, s.lineStart); s.key(Qt::Key_Backspace); });
    row("typing over a selection from the line's start", [](const Spot &s) { s.select(s.lineStart, 3); s.key(Qt::Key_T); });
    row("Cut's keys from the line's start", [](const Spot &s) { s.select(s.lineStart, 3); s.key(QKeySequence::Cut); });
    row("Shift+Del across a cut", [](const Spot &s) { s.select(-3, 3); s.key(Qt::Key_Delete, Qt::ShiftModifier); });
    row("Shift+Ins at a cut", [](const Spot &s) {
        QApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
        s.select(0, 0);
        s.key(Qt::Key_Insert, Qt::ShiftModifier);
    });
    row("Ctrl+Delete across a cut", [](const Spot &s) { s.select(-3, -3); s.key(QKeySequence::DeleteEndOfWord); });
    row("Ctrl+Backspace across a cut", [](const Spot &s) { s.select(2, 2); s.key(QKeySequence::DeleteStartOfWord); });
    row("a selection across a cut moved before itself", [](const Spot &s) { s.select(-5, 5); s.moveSelectionTo(-12); });
    row("a selection across a cut moved further on", [](const Spot &s) { s.select(5, -5); s.moveSelectionTo(12); });
    row("a selection from the line's start moved on", [](const Spot &s) { s.select(s.lineStart, 3); s.moveSelectionTo(9); });
    row("a selection moved to the line's start across a cut", [](const Spot &s) { s.select(-3, 3); s.moveSelectionTo(s.lineStart); });
    row("a selection moved into itself", [](const Spot &s) { s.select(-3, 3); s.moveSelectionTo(1); });
}

// Each row runs at the first cut of a 200,000-character line and at the same characters in a
// short line, where Qt's own keys, menu, input method and drop are at work: the same text, held
// and shown, the same caret and selection afterwards, as many change events, the same after an
// undo, and the bytes on disk the text's.
void TestMemoLongLines::atACutAsInAShortLine()
{
    QFETCH(SpotScript, script);
    QTemporaryDir dir;
    const QString line = words(200'000, 23);
    const QString longFile = dir.filePath(QStringLiteral("long.txt"));
    writeFile(longFile, crlf(QStringLiteral("Title\n") + line + QStringLiteral("\nlast")));
    Memo pieced;
    pieced.resize(400, 300);
    pieced.load(longFile.toStdString());
    QVERIFY(pieced.shown().showsPieces());
    const int cut = int(pieced.shown().cuts().textPosition(pieced.shown().cuts().cut(0).at));
    const QString shortFile = dir.filePath(QStringLiteral("short.txt"));
    writeFile(shortFile, crlf(QStringLiteral("Title\n") + line.left(cut - 6 + 40) + QStringLiteral("\nlast")));
    Memo whole;
    whole.resize(400, 300);
    whole.load(shortFile.toStdString());
    QVERIFY(!whole.shown().showsPieces());
    for (Memo *memo : {&pieced, &whole})
        memo->show();
    QApplication::clipboard()->setText(QStringLiteral("clipped"));

    struct After
    {
        // The text up to 40 characters after the spot, and what a row put there: as the text
        // area shows it, and as it holds it.
        QString shown;
        QString held;
        int lines = 0;
        // Whether the paragraphs that show a piece are those after the cuts the text area keeps.
        bool piecesAsCut = true;
        int anchor = 0, position = 0;
        qsizetype changes = 0;
        bool operator==(const After &) const = default;
    };
    const auto stateOf = [](Memo &memo, const Spot &spot, qsizetype length, qsizetype changes) {
        const QString shown = memo.shown().textWithoutCuts();
        QString held = QString::fromStdString(memo.textCopy().text());
        held.replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
        const QTextCursor cursor = memo.textCursor();
        const qsizetype grown = shown.size() - length;
        std::size_t cuts = 0;
        bool piecesAsCut = true;
        for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
            if (ShownPieces::startsAfterCut(block))
                piecesAsCut = piecesAsCut && cuts < memo.shown().cuts().size() && memo.shown().cuts().cut(cuts++).block == block.blockNumber();
        }
        piecesAsCut = piecesAsCut && cuts == (memo.shown().showsPieces() ? memo.shown().cuts().size() : 0);
        return After{shown.left(spot.at + 40 + grown), held.left(spot.at + 40 + grown), memo.count(), piecesAsCut,
                     spot.text(cursor.anchor()), spot.text(cursor.position()), changes};
    };
    const auto describe = [](const After &after) {
        return QStringLiteral("'%1' (held '%2') %3 lines%4, anchor %5 caret %6, %7 changes")
            .arg(after.shown.right(100), after.held.right(100)).arg(after.lines)
            .arg(after.piecesAsCut ? QString() : QStringLiteral(" (pieces not as cut)")).arg(after.anchor)
            .arg(after.position).arg(after.changes);
    };
    // The state after the row, and after one undo.
    const auto run = [&](Memo &memo) -> std::pair<After, After> {
        const QSignalSpy changes(&memo, &Memo::changed);
        const qsizetype before = memo.shown().textWithoutCuts().size();
        const Spot spot{memo, cut, 6 - cut};
        script(spot);
        const After done = stateOf(memo, spot, before, changes.count());
        memo.undo();
        return {done, stateOf(memo, spot, before, changes.count())};
    };
    const auto [inPieces, inPiecesUndone] = run(pieced);
    if (QTest::currentTestFailed())
        return;
    const auto [inShortLine, inShortLineUndone] = run(whole);
    if (inPieces != inShortLine)
        QFAIL(qPrintable(QStringLiteral("in pieces: %1\nin a short line: %2").arg(describe(inPieces), describe(inShortLine))));
    QVERIFY2(inPieces.shown != line.left(cut - 6 + 40), "the row changed the text");
    QVERIFY2(inPieces.shown == inPieces.held, "the text shown is the text held");
    if (inPiecesUndone != inShortLineUndone)
        QFAIL(qPrintable(QStringLiteral("undone, in pieces: %1\nin a short line: %2")
                             .arg(describe(inPiecesUndone), describe(inShortLineUndone))));
    // And the bytes on disk are the text's, as shown.
    pieced.redo();
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    pieced.textCopy().save(saved.toStdString());
    QCOMPARE(readFile(saved), crlf(pieced.shown().textWithoutCuts().replace(QChar::ParagraphSeparator, u'\n')));
}

void TestMemoLongLines::deleteToTheLineEndTakesItsLastPiece_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::newRow("from before a cut") << -3 << -3;
    QTest::newRow("from a piece's end") << 0 << 0;
    QTest::newRow("with a selection") << -8 << -3;
}

// The key that deletes to the line's end (Ctrl+K where the platform binds it) deletes from
// the anchor to the end of the line, not of the piece, as one undo step.
void TestMemoLongLines::deleteToTheLineEndTakesItsLastPiece()
{
    QFETCH(int, anchor);
    QFETCH(int, caret);
    const QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine);
    if (keys.isEmpty())
        QSKIP("this platform binds no key to it");
    QTemporaryDir dir;
    const QString line = words(20'000, 31);
    Memo memo;
    loadText(memo, dir, QStringLiteral("Title\n") + line + QStringLiteral("\nlast"));
    const int cut = int(memo.shown().cuts().textPosition(memo.shown().cuts().cut(2).at));
    const Spot spot{memo, cut, 6 - cut};
    spot.select(anchor, caret);
    QTest::keyClick(&memo, keys[0][0].key(), keys[0][0].keyboardModifiers());
    const QString kept = line.left(cut - 6 + anchor);
    QCOMPARE(memo.textCopy().text(), crlf(QStringLiteral("Title\n") + kept + QStringLiteral("\nlast")).toStdString());
    QCOMPARE(memo.shown().lineText(1), kept);
    QCOMPARE(memo.count(), 3);
    memo.undo();
    QCOMPARE(memo.shown().lineText(1), line);
}

// Beside a cut the caret moves as in a wrapped line: Up and Down a display line, keeping the
// caret's column; Home and End to the ends of the display line, never past the cut.
void TestMemoLongLines::upDownHomeEndGoByDisplayLines()
{
    QTemporaryDir dir;
    Memo memo;
    loadText(memo, dir, QStringLiteral("Title\n") + words(200'000, 29) + QStringLiteral("\nlast"));
    memo.show();
    const QTextBlock after = memo.document()->findBlock(cutAt(memo, 5));
    const QTextBlock before = after.previous();
    // The text area lays out only the paragraphs in view.
    place(memo, after.position() + 2, after.position() + 2);
    memo.centerCursor();
    QVERIFY(ShownPieces::startsAfterCut(after) && before.layout()->lineCount() > 1 && after.layout()->lineCount() > 1);
    const QTextLine lastBefore = before.layout()->lineAt(before.layout()->lineCount() - 1);
    const QTextLine firstAfter = after.layout()->lineAt(0);
    QVERIFY(lastBefore.textLength() > 3);
    const auto caret = [&memo] { return memo.textCursor().position(); };
    const auto displayLine = [&memo] {
        const QTextCursor cursor = memo.textCursor();
        return std::pair{cursor.blockNumber(), cursor.block().layout()->lineForTextPosition(cursor.positionInBlock()).lineNumber()};
    };

    QTest::keyClick(&memo, Qt::Key_Up);
    QCOMPARE(displayLine(), std::pair(before.blockNumber(), lastBefore.lineNumber()));
    QTest::keyClick(&memo, Qt::Key_Down);
    QCOMPARE(caret(), after.position() + 2);
    QTest::keyClick(&memo, Qt::Key_Down);
    QCOMPARE(displayLine(), std::pair(after.blockNumber(), 1));
    QTest::keyClick(&memo, Qt::Key_Up);
    QTest::keyClick(&memo, Qt::Key_Home);
    QCOMPARE(caret(), after.position());
    QTest::keyClick(&memo, Qt::Key_End);
    QCOMPARE(displayLine(), std::pair(after.blockNumber(), 0));
    QVERIFY(caret() >= after.position() + firstAfter.textLength() - 1);

    place(memo, before.position() + lastBefore.textStart() + 1, before.position() + lastBefore.textStart() + 1);
    QTest::keyClick(&memo, Qt::Key_End);
    QCOMPARE(caret(), before.position() + before.length() - 1);
    QTest::keyClick(&memo, Qt::Key_Home);
    QCOMPARE(caret(), before.position() + lastBefore.textStart());
    QVERIFY(!memo.isModified());
}

QTEST_MAIN(TestMemoLongLines)
#include "tst_memolonglines.moc"
