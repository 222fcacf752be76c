// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's structure problems and near-duplicate notes and nobrex-check's structure and
// duplicate rules are one rule set: for each document, with the lines ignored beside it, what
// the editor flags is what the checker reports.
#include "../document/texts.h"
#include "platform/ignoredproblems.h"
#include "platform/memo.h"
#include "platform/problembar.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestCheckerProblems : public QObject
{
    Q_OBJECT

private slots:
    void sameLines_data();
    void sameLines();
};

namespace {

// Gives an empty array when the file cannot be opened; sameLines then fails on its non-empty check
// instead of comparing two empty reports.
QByteArray fixture(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The rows need not be free of problems. Each document goes through both the editor and the
// checker, and only their agreement is tested.
void TestCheckerProblems::sameLines_data()
{
    QTest::addColumn<QByteArray>("document");
    // What faq.ignored beside it holds; none when empty.
    QTest::addColumn<QByteArray>("ignored");

    const QByteArray hyphens40(40, '-');
    QTest::newRow("near misses") << crlf({"T", S, "Why?", "--", "a", hyphens40, QByteArray(79, '-'), S + " ", "- - -",
                                          S, "How?", "----", "b"}) << QByteArray();
    QTest::newRow("undivided block") << crlf({"T", S, "Why?", D, "a", S, "One", "two", "", "three", S, "Setup", S, "Q", D, "b"}) << QByteArray();
    QTest::newRow("Windows-1252") << crlf({"Caf\xe9", S, "Pourquoi\xa0?", D, "Parce que.", hyphens40 + " \xe9t\xe9"}) << QByteArray();
    QTest::newRow("no problem") << crlf({"T", S, "Why?", D, "Because."}) << QByteArray();
    QTest::newRow("technical FAQ") << fixture(QStringLiteral(FIXTURES "/technical-faq.txt")) << QByteArray();
    QTest::newRow("broken separator") << fixture(QStringLiteral(E2E_FIXTURES "/broken-separator.txt")) << QByteArray();
    // One document is used for two rows, once without and once with an ignore list, so the ignored
    // lines are the only difference between them.
    const QByteArray repeats = crlf({"T", S, "How do I install Nobrex?", D, "a", hyphens40, S, "How can I install Nobrex?", D,
                                     "b", S, "Install Nobrex: how do I?", D, "c", S, "# Linux", S, "Debugging", D, "gdb", S,
                                     "# Windows", S, "Debugging", D, "WinDbg"});
    QTest::newRow("repeats") << repeats << QByteArray();
    // This list ends its lines with LF, while the last row's list uses CR LF, so both line-end
    // forms of faq.ignored are exercised.
    QTest::newRow("repeats, some lines ignored") << repeats << QByteArray("How can I install Nobrex?\n" + hyphens40 + "\n");
    QTest::newRow("near misses, two ignored")
        << crlf({"T", S, "Why?", "--", "a", hyphens40, QByteArray(79, '-'), S, "How?", "----", "b"})
        << QByteArray("--\r\n" + hyphens40 + "\r\n");
}

void TestCheckerProblems::sameLines()
{
    QFETCH(QByteArray, document);
    QFETCH(QByteArray, ignored);
    QVERIFY(!document.isEmpty());
    // A fresh folder puts faq.ignored beside faq.txt, where the ignored column expects it, with
    // nothing left over from an earlier row.
    QTemporaryDir dir;
    const QString name = dir.filePath("faq.txt");
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(document), document.size());
    // Closing flushes the document to disk before Memo and the checker process read it. The ignore
    // list is flushed when its QFile leaves the if block.
    file.close();
    if (!ignored.isEmpty()) {
        QFile list(dir.filePath("faq.ignored"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        QCOMPARE(list.write(ignored), ignored.size());
    }

    Memo memo;
    memo.load(name.toStdString());
    // The ignore list is set before the ProblemBar exists, so its first comparison already runs
    // with the ignored lines.
    memo.setIgnoredProblems(readAllIgnoredProblems({}, name));
    ProblemBar bar(&memo);
    // The whole text is compared on a thread of its own.
    QSignalSpy compared(&bar, &ProblemBar::duplicatesChanged);
    QVERIFY(bar.duplicateNotes().empty());
    QVERIFY(compared.wait());
    QStringList editor;
    // The editor counts lines from 0 and the checker from 1, hence the +1. Both sides write
    // entries as "line rule", plus the message for duplicates.
    for (const int line : memo.nearMisses().lines())
        editor.append(QString::number(line + 1) + QStringLiteral(" structure"));
    for (const QuestionDuplicates::Note &note : bar.duplicateNotes())
        editor.append(QString::number(note.line + 1) + QStringLiteral(" duplicate ") + bar.duplicateNote(note));

    QProcess process;
    // Rules the editor does not show here are disabled, so the checker's JSON holds only findings
    // comparable with the editor's.
    process.start(NOBREX_CHECK, {"--format=json", "--disable=empty,links,spelling", name});
    QVERIFY(process.waitForFinished(60000));
    QStringList checker;
    for (const QJsonValue finding : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
        const QString rule = finding["rule"].toString();
        checker.append(QString::number(finding["line"].toInt()) + u' ' + rule
                       + (rule == QStringLiteral("duplicate") ? QStringLiteral(" ") + finding["message"].toString() : QString()));
    }
    // Sorts by the numeric line first, so "10 …" follows "9 …", then by the whole entry for ties.
    // Both lists are sorted the same way, so the order each side produced them in does not matter.
    const auto byLine = [](const QString &a, const QString &b) {
        return std::pair(a.section(u' ', 0, 0).toInt(), a) < std::pair(b.section(u' ', 0, 0).toInt(), b);
    };
    std::sort(editor.begin(), editor.end(), byLine);
    std::sort(checker.begin(), checker.end(), byLine);
    QCOMPARE(checker, editor);
    // Exit code 1 is expected exactly when near misses exist. Duplicate notes alone leave it at 0.
    QCOMPARE(process.exitCode(), memo.nearMisses().count() == 0 ? 0 : 1);
}

QTEST_MAIN(TestCheckerProblems)
#include "tst_checkerproblems.moc"
