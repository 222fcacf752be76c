// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's structure problems and nobrex-check's structure rule are one rule set: for each
// document, the lines the text area flags are the lines the checker reports.
#include "../document/texts.h"
#include "platform/memo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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

QByteArray fixture(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestCheckerProblems::sameLines_data()
{
    QTest::addColumn<QByteArray>("document");

    const QByteArray hyphens40(40, '-');
    QTest::newRow("near misses") << crlf({"T", S, "Why?", "--", "a", hyphens40, QByteArray(79, '-'), S + " ", "- - -",
                                          S, "How?", "----", "b"});
    QTest::newRow("undivided block") << crlf({"T", S, "Why?", D, "a", S, "One", "two", "", "three", S, "Setup", S, "Q", D, "b"});
    QTest::newRow("Windows-1252") << crlf({"Caf\xe9", S, "Pourquoi\xa0?", D, "Parce que.", hyphens40 + " \xe9t\xe9"});
    QTest::newRow("no problem") << crlf({"T", S, "Why?", D, "Because."});
    QTest::newRow("technical FAQ") << fixture(QStringLiteral(FIXTURES "/technical-faq.txt"));
    QTest::newRow("broken separator") << fixture(QStringLiteral(E2E_FIXTURES "/broken-separator.txt"));
}

void TestCheckerProblems::sameLines()
{
    QFETCH(QByteArray, document);
    QVERIFY(!document.isEmpty());
    QTemporaryDir dir;
    const QString name = dir.filePath("faq.txt");
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(document), document.size());
    file.close();

    Memo memo;
    memo.load(name.toStdString());
    QList<int> editor;
    for (const int line : memo.nearMisses().lines())
        editor.append(line + 1);

    QProcess process;
    process.start(NOBREX_CHECK, {"--format=json", "--disable=empty,duplicate,links,spelling", name});
    QVERIFY(process.waitForFinished(60000));
    QList<int> checker;
    for (const QJsonValue finding : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
        QCOMPARE(finding["rule"].toString(), "structure");
        checker.append(finding["line"].toInt());
    }
    QCOMPARE(checker, editor);
    QCOMPARE(process.exitCode(), editor.isEmpty() ? 0 : 1);
}

QTEST_MAIN(TestCheckerProblems)
#include "tst_checkerproblems.moc"
