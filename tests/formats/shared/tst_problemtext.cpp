// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/linekind.h"
#include "document/nearmisses.h"
#include "formats/shared/problemtext.h"
#include "document/texts.h"

#include <QTest>

// The English the command-line programs print for each structure problem, exactly as before
// the problems were kept as numbers.
class TestProblemText : public QObject
{
    Q_OBJECT

private slots:
    void lineNotes_data();
    void lineNotes();
    void undividedBlock();
};

// Each row pairs a line that looks like structure with the exact English note expected for it, or
// an empty note when there is no problem.
void TestProblemText::lineNotes_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("note");

    // These endings are shared by the notes they follow.
    const QString blocks = QStringLiteral(": not a block separator (exactly 80 start a block)");
    const QString around = QStringLiteral(": not a block separator (nothing may stand before or after the hyphens)");
    const QString divides = QStringLiteral(": not an answer divider (exactly 3 divide question from answer)");
    // One more than the 80 hyphens a separator takes.
    QTest::newRow("81 hyphens") << QByteArray(81, '-') << "81 hyphens" + blocks;
    QTest::newRow("81 hyphens, blank after") << QByteArray(81, '-') + ' ' << "81 hyphens and a blank after them" + blocks;
    QTest::newRow("5 hyphens, tab after") << QByteArray(5, '-') + '\t' << "5 hyphens and a tab after them" + blocks;
    // Exactly 80 hyphens with trailing whitespace get the "before or after" ending, not the count
    // ending.
    QTest::newRow("separator, blank after") << S + ' ' << "80 hyphens with a blank after them" + around;
    QTest::newRow("separator, tab after") << S + '\t' << "80 hyphens with a tab after them" + around;
    // Divider notes about trailing whitespace have no shared ending.
    QTest::newRow("divider, blank after") << QByteArray("--- ") << "'--- ' ends with a blank: not an answer divider";
    QTest::newRow("divider, tab after") << QByteArray("---\t") << "'---<tab>' ends with a tab: not an answer divider";
    QTest::newRow("two hyphens") << QByteArray("--") << "'--' has 2 hyphens" + divides;
    QTest::newRow("four hyphens, blank after") << QByteArray("---- ") << "'---- ' has 4 hyphens" + divides;
    QTest::newRow("ordinary line") << QByteArray("text") << QString();
}

void TestProblemText::lineNotes()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, note);

    // classifyLine finds the line's problem, and englishNote turns it into text.
    QCOMPARE(QString::fromStdString(englishNote(classifyLine(line.toStdString()).problem)), note);
}

// crlf joins the lines with CRLF; the block after the separator has no "---" line, so q, a, the
// blank line and b, which are 4 lines, all read as its question.
void TestProblemText::undividedBlock()
{
    const std::vector<StructureProblem> found
        = structureProblems(crlf({"T", S, "q", "a", "", "b", ""}).toStdString());
    QCOMPARE(found.size(), 1u);
    QCOMPARE(englishNote(found[0].problem), "a block with no '---' line: all 4 of its lines read as its question");
}

QTEST_APPLESS_MAIN(TestProblemText)
#include "tst_problemtext.moc"
