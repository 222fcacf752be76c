// SPDX-License-Identifier: GPL-3.0-or-later
// A text area that shows a long line in pieces edits, copies, counts and saves it as one line.
#include "tests/files.h"

#include "platform/memo.h"
#include "platform/shownpieces.h"

#include <QApplication>
#include <QClipboard>
#include <QRandomGenerator>
#include <QRegularExpression>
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

} // namespace

class TestMemoLongLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysClipboardAndSaveAtCuts();
    void lineOperationsTakeALineInPiecesWhole();
    void randomEditsSaveAndReloadTheSameBytes();
};

void TestMemoLongLines::keysClipboardAndSaveAtCuts()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.txt"));
    QString expected = QStringLiteral("Title\n") + words(200'000, 7) + QStringLiteral("\nlast");
    writeFile(file, crlf(expected));
    Memo memo;
    memo.resize(400, 300);
    memo.load(file.toStdString());
    QVERIFY2(cutAt(memo, 0) > 0, "the long line is shown in pieces");
    QCOMPARE(memo.count(), 3);
    QCOMPARE(memo.lineText(1), expected.sliced(6, 200'000));
    QCOMPARE(memo.lineText(2), QStringLiteral("last"));
    // The marks and bars find a line's paragraphs through the same mapping.
    QCOMPARE(memo.lineStart(2).text(), QStringLiteral("last"));
    QCOMPARE(memo.lineOfBlock(memo.document()->lastBlock().blockNumber()), 2);
    QCOMPARE(memo.lineOfBlock(memo.document()->lastBlock().previous().blockNumber()), 1);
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
        QVERIFY2(memo.text() == crlf(expected).toStdString(), step.what);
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
    memo.save(saved.toStdString());
    QCOMPARE(readFile(saved), crlf(expected));
    QCOMPARE(changes.count(), 9);
}

void TestMemoLongLines::lineOperationsTakeALineInPiecesWhole()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("block.txt"));
    const QString line = words(9'000, 3);
    writeFile(file, crlf(QStringLiteral("a2\nq\n") + line));
    Memo memo;
    memo.load(file.toStdString());
    QCOMPARE(memo.count(), 3);
    QCOMPARE(memo.lineText(2), line);
    // The long line removed as the last one leaves an empty line, not a piece of one.
    memo.remove(2);
    memo.remove(1);
    QCOMPARE(memo.count(), 1);
    memo.insert(1, "---");
    memo.insert(1, line.toStdString());
    memo.insert(3, "end");
    QCOMPARE(memo.count(), 4);
    QCOMPARE(memo.text(), crlf(QStringLiteral("a2\n") + line + QStringLiteral("\n---\nend\n")).toStdString());
}

void TestMemoLongLines::randomEditsSaveAndReloadTheSameBytes()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mega.txt"));
    QString expected = QStringLiteral("Title\n") + words(1'000'000, 11);
    writeFile(file, crlf(expected));
    Memo memo;
    memo.resize(400, 300);
    memo.load(file.toStdString());
    QRandomGenerator random(2026);
    QApplication::clipboard()->setText(QStringLiteral("one two"));
    for (int edit = 0; edit < 400; ++edit) {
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
        if (edit % 50 == 0)
            QVERIFY2(memo.text() == crlf(expected).toStdString(), qPrintable(QString::number(edit)));
    }
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    memo.save(saved.toStdString());
    QCOMPARE(readFile(saved), crlf(expected));
    Memo reloaded;
    reloaded.load(saved.toStdString());
    QCOMPARE(reloaded.text(), crlf(expected).toStdString());
}

QTEST_MAIN(TestMemoLongLines)
#include "tst_memolonglines.moc"
