// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shownpieces.h"

#include <QPlainTextDocumentLayout>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr PieceLimits Small{16, 8};

// A document shown in pieces, and the text kept beside it from the changes it reports, as the
// text area keeps its text's copy.
struct Shown
{
    QTextDocument document;
    const PieceLimits limits;
    ShownPieces pieces{document, limits};
    QString text;

    explicit Shown(PieceLimits pieceLimits = Small) : limits(pieceLimits)
    {
        // As in the text area; without a layout a document reports no change.
        document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
        QObject::connect(&document, &QTextDocument::contentsChange, &document,
                         [this](int position, int removed, int added) {
                             const ShownPieces::Change change = pieces.follow(position, removed, added);
                             text.replace(qsizetype(change.at), qsizetype(change.removed), change.added);
                         });
    }

    void show(const QString &shown)
    {
        pieces.show(shown);
        text = shown;
    }

    int displayPosition(qsizetype at) const { return int(pieces.cuts().displayPosition(std::size_t(at))); }

    // Replaces text units [from, to).
    void replace(qsizetype from, qsizetype to, const QString &with)
    {
        QTextCursor cursor(&document);
        cursor.setPosition(displayPosition(from));
        cursor.setPosition(displayPosition(to), QTextCursor::KeepAnchor);
        pieces.replaceSelection(cursor, with);
    }

    // The shown text with the cuts taken out.
    QString joined() const
    {
        QString joined;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block != document.begin() && !ShownPieces::startsAfterCut(block))
                joined += u'\n';
            joined += block.text();
        }
        return joined;
    }

    // Checks that the cuts are where the document says, no piece is empty or too long or starts
    // inside a cluster, and the text kept beside equals the one shown.
    void verify(const QString &expected) const
    {
        QCOMPARE(text, expected);
        QCOMPARE(joined(), expected);
        QCOMPARE(pieces.textBetween(0, document.characterCount() - 1), expected);
        std::size_t j = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QVERIFY2(block.length() - 1 <= int(limits.longest), qPrintable(block.text()));
            if (!ShownPieces::startsAfterCut(block))
                continue;
            QVERIFY(block.length() > 1 && block.previous().length() > 1);
            const QTextBlock previous = block.previous();
            QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, previous.text() + block.text());
            clusters.setPosition(previous.length() - 1);
            QVERIFY2(clusters.isAtBoundary(), qPrintable(previous.text() + u'|' + block.text()));
            QVERIFY(j < pieces.cuts().size());
            const SoftCuts::Cut cut = pieces.cuts().cut(j++);
            QCOMPARE(cut.at, std::size_t(block.position() - 1));
            QCOMPARE(cut.block, block.blockNumber());
        }
        QCOMPARE(j, pieces.cuts().size());
    }
};

} // namespace

class TestShownPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shown();
    void editsAndUndo();
    void editsInAMegabyteLine();
};

void TestShownPieces::shown()
{
    Shown shown;
    const QString text = QStringLiteral("title\nabcdefghijklmnopqrstuvwxyz\n") + QString(80, u'-') + "\n---";
    shown.show(text);
    shown.verify(text);
    // Only the long lines are cut; a piece of the hyphens is no line of its own.
    QCOMPARE(shown.document.blockCount(), 4 + 2 + 8);
    QCOMPARE(shown.pieces.cuts().lineOf(shown.document.blockCount() - 2), 2);
    QCOMPARE(shown.pieces.cuts().firstBlock(3), shown.document.blockCount() - 1);
    QVERIFY(!shown.document.isUndoAvailable());
    // Copying across a cut takes the text.
    const int start = shown.displayPosition(10);
    QCOMPARE(shown.pieces.textBetween(start, shown.displayPosition(20)), QStringLiteral("efghijklmn"));
}

// Random edits, undos and redos: the text kept beside follows the text shown, the cuts stay
// where they belong, and each edit with the cuts it moved is one undo step.
void TestShownPieces::editsAndUndo()
{
    QRandomGenerator random(1312);
    const auto randomText = [&random](int most) {
        static const QString units = QString::fromUtf8("abcdefgh  \n\u0301\U0001F600");
        QString s;
        for (int n = int(random.bounded(most + 1)); n > 0; --n) {
            const qsizetype i = qsizetype(random.bounded(int(units.size())));
            s += units[i].isSurrogate() ? QString::fromUtf8("\U0001F600") : QString(units[i]);
        }
        return s;
    };
    Shown shown;
    QString start = randomText(60).repeated(3);
    shown.show(start);
    std::vector<QString> history{start};
    std::size_t now = 0;
    for (int round = 0; round < 3000; ++round) {
        const int what = int(random.bounded(10));
        if (what == 0 && now > 0) {
            shown.document.undo();
            --now;
        } else if (what == 1 && now + 1 < history.size()) {
            shown.document.redo();
            ++now;
        } else {
            QString text = history[now];
            qsizetype from = qsizetype(random.bounded(int(text.size()) + 1));
            qsizetype to = std::min(text.size(), from + qsizetype(random.bounded(what == 2 ? 40 : 4)));
            // Never between the halves of a pair: the text area's cursor never goes there.
            if (from > 0 && from < text.size() && text[from].isLowSurrogate())
                --from;
            if (to > 0 && to < text.size() && text[to].isLowSurrogate())
                ++to;
            const QString with = text.size() > 400 ? QString() : randomText(what == 3 ? 30 : 3);
            // Nothing to undo then.
            if (from == to && with.isEmpty())
                continue;
            shown.replace(from, to, with);
            text.replace(from, to - from, with);
            history.resize(now + 1);
            history.push_back(text);
            ++now;
        }
        shown.verify(history[now]);
        if (QTest::currentTestFailed())
            return;
    }
}

// Random keys and replacements in a 1 MB line as the text area makes them: after each the text
// kept beside reads as the text shown around the edit, and every few hundred edits all of it
// does, the cuts where the document says.
void TestShownPieces::editsInAMegabyteLine()
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr int Edits = 2'000;
#else
    constexpr int Edits = 10'000;
#endif
    Shown shown(PieceLimits{});
    QString line = QStringLiteral("lorem ipsum dolor sit amet ").repeated(18'519).left(500'000);
    for (int i = 0; line.size() < 1'000'000; ++i)
        line += QChar(u'a' + i % 26);
    shown.show(line);
    QRandomGenerator random(20261213);
    const QStringList typed{QStringLiteral("x"), QStringLiteral(" "), QString::fromUtf8("\u0301"),
                            QString::fromUtf8("\U0001F600"), QStringLiteral("\n")};
    for (int edit = 1; edit <= Edits; ++edit) {
        QTextCursor cursor(&shown.document);
        const int size = shown.document.characterCount() - 1;
        cursor.setPosition(int(random.bounded(size + 1)));
        // The text area's cursor never stops inside a pair.
        if (cursor.position() < size && shown.document.characterAt(cursor.position()).isLowSurrogate())
            cursor.movePosition(QTextCursor::PreviousCharacter);
        switch (random.bounded(4)) {
        case 0:
            if (!shown.pieces.backspace(cursor))
                cursor.deletePreviousChar();
            break;
        case 1:
            if (!shown.pieces.deleteForward(cursor))
                cursor.deleteChar();
            break;
        case 2: {
            const QString text = typed[random.bounded(int(typed.size()))];
            if (shown.pieces.needsCare(cursor, text))
                shown.pieces.enter(cursor, text);
            else
                cursor.insertText(text);
            break;
        }
        default:
            cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, int(random.bounded(5'000)));
            shown.pieces.replaceSelection(cursor, QString(int(random.bounded(200)), u'y'));
        }
        const int at = int(shown.pieces.cuts().textPosition(std::size_t(cursor.position())));
        const int from = std::max(0, at - 50);
        const int to = std::min(int(shown.text.size()), at + 50);
        QCOMPARE(shown.pieces.textBetween(shown.displayPosition(from), shown.displayPosition(to)),
                 shown.text.sliced(from, to - from));
        if (edit % 500 == 0) {
            shown.verify(shown.text);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

QTEST_MAIN(TestShownPieces)
#include "tst_shownpieces.moc"
