#include "platform/dialogs.h"
#include "platform/findbar.h"
#include "platform/memo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace {

// Keeps the error boxes instead of showing them.
class ErrorsKept : public Dialogs
{
public:
    Reply askYesNo(const QString &, const QString &) override { return Reply::Cancel; }
    void showError(const QString &, const QString &text) override { errors << text; }
    void showInformation(const QString &, const QString &) override {}
    std::optional<FileDialogResult> runFileDialog(const FileDialogRequest &) override { return {}; }

    QStringList errors;
};

} // namespace

class TestFindBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Dialogs::install(&m_dialogs); }
    void cleanup()
    {
        Dialogs::install(nullptr);
        m_dialogs.errors.clear();
    }
    void replacingPastCapacityShowsTheErrorBox();
    void tintsCoverTheMatchesInView_data();
    void tintsCoverTheMatchesInView();
    void countGoesStaleWithAnEdit();

private:
    ErrorsKept m_dialogs;
};

void TestFindBar::replacingPastCapacityShowsTheErrorBox()
{
    Memo memo(nullptr, 12);
    memo.setPlainText(u"cat\ncat"_s);
    memo.setModified(false);
    FindBar bar(&memo);
    QSignalSpy changes(&memo, &Memo::changed);
    bar.open(FindMode::Replace);
    QTest::keyClicks(bar.findField, u"cat"_s);
    QTest::keyClicks(bar.replaceField, u"tigress!"_s);

    QTest::mouseClick(bar.replaceAllButton, Qt::LeftButton);
    QCOMPARE(m_dialogs.errors, QStringList{u"Text exceeds memo capacity."_s});
    QTest::mouseClick(bar.replaceButton, Qt::LeftButton);
    QCOMPARE(m_dialogs.errors.size(), 2);
    QCOMPARE(memo.text(), "cat\r\ncat");
    QCOMPARE(changes.count(), 0);
    QVERIFY(!memo.isModified());
    QVERIFY(!memo.document()->isUndoAvailable());

    bar.replaceField->setText(u"tiger"_s);
    QTest::mouseClick(bar.replaceButton, Qt::LeftButton);
    QCOMPARE(memo.text(), "tiger\r\ncat");
    QCOMPARE(memo.textCursor().selectedText(), u"cat"_s);
}

void TestFindBar::countGoesStaleWithAnEdit()
{
    Memo memo;
    memo.setPlainText(u"one two one"_s);
    FindBar bar(&memo);
    bar.open(FindMode::Find);
    QTest::keyClicks(bar.findField, u"one"_s);
    QCOMPARE(bar.countLabel->text(), u"1 of 2"_s);

    QTextCursor end(memo.document());
    end.movePosition(QTextCursor::End);
    end.insertText(u" one"_s);
    QVERIFY(bar.countLabel->text().isEmpty());
    bar.findNext();
    QCOMPARE(bar.countLabel->text(), u"2 of 3"_s);
    bar.findNext();
    QCOMPARE(bar.countLabel->text(), u"3 of 3"_s);
    QCOMPARE(memo.textCursor().selectionStart(), 12);
}

void TestFindBar::tintsCoverTheMatchesInView_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("term");

    QTest::newRow("a long line full of matches") << u"ab "_s.repeated(3400) << u"A"_s;
    QTest::newRow("matches across the wraps") << u"abcdefghij"_s.repeated(1000) << u"jab"_s;
}

// The tints cover the matches on the display lines in the area and nothing else, each
// where the match is drawn, a match split by a wrap in two; a caret's area gets the tints
// of its own line only.
void TestFindBar::tintsCoverTheMatchesInView()
{
    QFETCH(QString, line);
    QFETCH(QString, term);

    Memo memo;
    memo.resize(400, 300);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    memo.setPlainText(u"Title\n"_s + line + u"\nlast"_s);
    memo.marks().setFindTerm(term, Qt::CaseInsensitive);
    const QTextBlock block = memo.document()->findBlockByNumber(1);

    const QRect page = memo.viewport()->rect();
    const QList<TextMarks::Tint> tints = memo.marks().tints(page);
    QVERIFY(!tints.isEmpty());
    QVERIFY(tints.size() < line.count(term, Qt::CaseInsensitive));
    int whole = 0;
    for (const TextMarks::Tint &tint : tints) {
        QCOMPARE(tint.block, 1);
        QVERIFY(tint.box.intersects(page));
        QTextCursor start(block);
        start.setPosition(block.position() + tint.start);
        const QRect caret = memo.cursorRect(start);
        QCOMPARE(qRound(tint.box.left()), caret.left());
        QCOMPARE(qRound(tint.box.top()), caret.top());
        whole += tint.length == term.size() ? 1 : 0;
        // The piece is part of a match: it and the characters around it spell the term.
        const QString around = line.mid(tint.start - (term.size() - tint.length), 2 * term.size());
        QVERIFY(around.contains(line.mid(tint.start, tint.length), Qt::CaseInsensitive));
    }
    QVERIFY(whole > 0);
    if (term.size() > 1)
        QVERIFY(whole < tints.size());

    QTextCursor middle(block);
    middle.setPosition(block.position() + int(tints.at(tints.size() / 2).start));
    const QRect caret = memo.cursorRect(middle);
    for (const TextMarks::Tint &tint : memo.marks().tints(caret))
        QCOMPARE(qRound(tint.box.top()), caret.top());
}

QTEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
