// SPDX-License-Identifier: GPL-3.0-or-later
// The problem bar compares a whole text's questions on a thread of its own: the window goes on
// meanwhile, an edit then gives the notes of the edited text, and the bar or the document
// may go before the thread ends.
#include "../document/texts.h"
#include "platform/memo.h"
#include "platform/problembar.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <memory>

using Note = QuestionDuplicates::Note;

class TestDuplicateComparison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notesComeAsTheThreadEnds();
    void editMeanwhileGivesTheEditedTextsNotes_data();
    void editMeanwhileGivesTheEditedTextsNotes();
    void goesWhileItRuns_data();
    void goesWhileItRuns();

private:
    void load(Memo &memo, const QByteArray &text);

    QTemporaryDir m_dir;
};

namespace {

const Text Repeats{"T", S, "How do I install Nobrex?", D, "a", S, "Why is it slow?", D, "b", S, "How can I install Nobrex?",
                   D, "c", S, "Install Nobrex: how do I?", D, "d"};

// Questions written from a few words, so that most share enough of them to be compared: a
// comparison long enough to still run when the test goes on.
QByteArray manyQuestions(int count)
{
    const char *words[] = {"install", "update", "remove", "mail", "server", "printer", "network", "backup"};
    Text text{"T"};
    for (int i = 0; i < count; ++i) {
        text << S << QByteArray("How do I ") + words[i % 8] + ' ' + words[(i / 8) % 8] + ' ' + words[(i / 64) % 8] + '?'
             << D << "a";
    }
    return crlf(text);
}

std::vector<Note> freshNotes(const Memo &memo)
{
    QuestionDuplicates duplicates;
    duplicates.settle(memo.questionIndex(), memo);
    return duplicates.notes(memo.questionIndex());
}

void replaceLine(Memo &memo, int line, const QString &text)
{
    QTextCursor cursor(memo.document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    memo.setTextCursor(cursor);
    memo.replaceSelection(text);
}

} // namespace

void TestDuplicateComparison::load(Memo &memo, const QByteArray &text)
{
    const QString name = m_dir.filePath(QStringLiteral("faq.txt"));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(text), text.size());
    QVERIFY(file.flush());
    file.close();
    memo.load(name.toStdString());
}

// The notes are none while the thread compares, then those a comparison on the window's thread
// gives.
void TestDuplicateComparison::notesComeAsTheThreadEnds()
{
    Memo memo;
    load(memo, crlf(Repeats));
    ProblemBar bar(&memo);
    QSignalSpy compared(&bar, &ProblemBar::duplicatesChanged);
    QVERIFY(bar.duplicateNotes().empty());
    QCOMPARE(bar.repeatsLabel->text(), QString());
    QVERIFY(compared.wait());

    const std::vector<Note> notes = bar.duplicateNotes();
    QCOMPARE(notes, freshNotes(memo));
    QVERIFY(notes.size() >= 2);
    QCOMPARE(bar.duplicateNote(notes[0]), QStringLiteral("Question 3 may repeat question 1: How do I install Nobrex?"));
    QCOMPARE(bar.duplicateNote(notes[1]), QStringLiteral("Question 4 may repeat question 1: How do I install Nobrex?"));
    QCOMPARE(bar.repeatsLabel->text(), QStringLiteral("2 questions may repeat others"));
}

void TestDuplicateComparison::editMeanwhileGivesTheEditedTextsNotes_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    QTest::newRow("a repeat made") << 6 << QStringLiteral("How could I install Nobrex?");
    QTest::newRow("the earlier question reworded") << 2 << QStringLiteral("Where is the manual?");
    QTest::newRow("a block put in above") << 4 << QStringLiteral("a\n") + QString::fromLatin1(S)
        + QStringLiteral("\nCan I install Nobrex?\n---\ne");
}

// Edited after the thread read the text and before its end reaches the window: its notes are
// dropped, and the next comparison's are the edited text's.
void TestDuplicateComparison::editMeanwhileGivesTheEditedTextsNotes()
{
    QFETCH(int, line);
    QFETCH(QString, text);

    Memo memo;
    load(memo, crlf(Repeats) + "\r\n" + manyQuestions(600));
    ProblemBar bar(&memo);
    QSignalSpy compared(&bar, &ProblemBar::duplicatesChanged);
    QVERIFY(bar.duplicateNotes().empty());
    const std::vector<Note> before = freshNotes(memo);
    replaceLine(memo, line, text);
    QVERIFY(compared.wait(60000));

    const std::vector<Note> after = freshNotes(memo);
    QVERIFY(after != before);
    QCOMPARE(bar.duplicateNotes(), after);
}

void TestDuplicateComparison::goesWhileItRuns_data()
{
    QTest::addColumn<bool>("barGoes");

    QTest::newRow("the bar goes") << true;
    QTest::newRow("another document opens") << false;
}

// Nothing the thread reaches goes before it stops, and what it compared of the document before
// is never shown for the next.
void TestDuplicateComparison::goesWhileItRuns()
{
    QFETCH(bool, barGoes);

    Memo memo;
    load(memo, manyQuestions(3000));
    auto bar = std::make_unique<ProblemBar>(&memo);
    QSignalSpy compared(bar.get(), &ProblemBar::duplicatesChanged);
    QVERIFY(bar->duplicateNotes().empty());
    if (barGoes) {
        bar.reset();
        QCoreApplication::sendPostedEvents();
        return;
    }
    load(memo, crlf(Repeats));
    bar->startDocument();
    QVERIFY(compared.wait(60000));
    QVERIFY(!bar->duplicateNotes().empty());
    QCOMPARE(bar->duplicateNotes(), freshNotes(memo));
}

QTEST_MAIN(TestDuplicateComparison)
#include "tst_duplicatecomparison.moc"
