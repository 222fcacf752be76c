// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/faqformat.h"
#include "document/linekind.h"
#include "texts.h"

#include <QTest>

#include <algorithm>

// Checks how a single line is classed, with the problem reported for near misses; when a block is
// a section heading; and how text is split into lines.
class TestLineKind : public QObject
{
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
    void sectionHeading_data();
    void sectionHeading();
    void splitLines_data();
    void splitLines();
};

Q_DECLARE_METATYPE(LineKind)
Q_DECLARE_METATYPE(LineProblem)

namespace {

// A rule made only of n hyphens.
QByteArray hyphens(int n)
{
    return QByteArray(n, '-');
}

} // namespace

void TestLineKind::classify_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<LineKind>("kind");
    QTest::addColumn<LineProblem>("problem");

    const auto ordinary = LineKind::Ordinary;
    const auto nearS = LineKind::NearSeparator;
    const auto nearD = LineKind::NearDivider;
    // A near-separator problem of the SeparatorLength kind. It carries the hyphen count and the
    // trailing blank, and no shown text.
    const auto length = [](int hyphens, BlankAfter blank = BlankAfter::None) {
        return LineProblem{ProblemKind::SeparatorLength, hyphens, blank, {}};
    };
    // A near-divider problem. It carries the line as it is displayed, with a tab written as <tab>.
    const auto divider = [](ProblemKind kind, int hyphens, BlankAfter blank, const char *shown) {
        return LineProblem{kind, hyphens, blank, shown};
    };
    // A default LineProblem is what the rows expect for a line with no problem.
    const LineProblem none;

    QTest::newRow("separator") << S << LineKind::Separator << none;
    QTest::newRow("divider") << D << LineKind::Divider << none;
    QTest::newRow("empty") << QByteArray() << ordinary << none;
    QTest::newRow("blanks only") << QByteArray(" \t ") << ordinary << none;
    QTest::newRow("text") << QByteArray("What is it?") << ordinary << none;
    QTest::newRow("hyphens in text") << QByteArray("-- signed") << ordinary << none;
    // One hyphen is plain text, while two and four read as near dividers and five reads as a near
    // separator.
    QTest::newRow("one hyphen") << hyphens(1) << ordinary << none;
    // Any rule of hyphens that is not a separator reads as one to someone skimming the file.
    QTest::newRow("five hyphens") << hyphens(5) << nearS << length(5);
    QTest::newRow("40 hyphens") << hyphens(40) << nearS << length(40);
    // 79 and 81 hyphens fall on either side of the 80 that the rows below treat as a separator.
    QTest::newRow("79 hyphens") << hyphens(79) << nearS << length(79);
    QTest::newRow("81 hyphens") << hyphens(81) << nearS << length(81);
    QTest::newRow("200 hyphens, past the longest line looked into") << hyphens(200) << nearS << length(200);
    // The same length with an x as its last byte is ordinary, so the check must reach that 200th
    // byte rather than stop counting earlier.
    QTest::newRow("200 characters, hyphens then text") << hyphens(199) + 'x' << ordinary << none;
    QTest::newRow("81 hyphens, blank after") << hyphens(81) + ' ' << nearS << length(81, BlankAfter::Space);
    // With a space then a tab after the rule, the tab is what gets reported.
    QTest::newRow("81 hyphens, blank then tab after") << hyphens(81) + " \t" << nearS << length(81, BlankAfter::Tab);
    // A full separator with a trailing blank is a SeparatorBlank problem, not a length problem,
    // and it keeps the count of 80.
    QTest::newRow("separator, blank after")
        << S + ' ' << nearS << LineProblem{ProblemKind::SeparatorBlank, 80, BlankAfter::Space, {}};
    QTest::newRow("separator, tab after")
        << S + '\t' << nearS << LineProblem{ProblemKind::SeparatorBlank, 80, BlankAfter::Tab, {}};
    QTest::newRow("divider, blank after")
        << QByteArray("--- ") << nearD << divider(ProblemKind::DividerBlank, 3, BlankAfter::Space, "--- ");
    QTest::newRow("divider, tab after")
        << QByteArray("---\t") << nearD << divider(ProblemKind::DividerBlank, 3, BlankAfter::Tab, "---<tab>");
    QTest::newRow("two hyphens") << QByteArray("--") << nearD << divider(ProblemKind::DividerLength, 2, BlankAfter::None, "--");
    QTest::newRow("four hyphens")
        << QByteArray("----") << nearD << divider(ProblemKind::DividerLength, 4, BlankAfter::None, "----");
    // When both the length and a trailing blank are off, the length problem is reported, with the
    // blank kept in the problem.
    QTest::newRow("four hyphens, blank after")
        << QByteArray("---- ") << nearD << divider(ProblemKind::DividerLength, 4, BlankAfter::Space, "---- ");
    // An indented line is an example inside an answer, whatever it holds.
    QTest::newRow("separator, blank before") << ' ' + S << ordinary << none;
    QTest::newRow("separator, tab before") << '\t' + S << ordinary << none;
    QTest::newRow("divider, blank before") << QByteArray(" ---") << ordinary << none;
    // Even a near-miss rule with a trailing blank is ordinary once it is indented.
    QTest::newRow("40 hyphens, tab before and blank after") << '\t' + hyphens(40) + ' ' << ordinary << none;
    // Hyphens and blanks are the same bytes in UTF-8 and in Windows-1252; dashes that only
    // look like hyphens are other bytes in each, and nothing the program takes for structure.
    QTest::newRow("80 hyphens as UTF-8 bytes") << QString(80, u'-').toUtf8() << LineKind::Separator << none;
    QTest::newRow("80 en dashes, Windows-1252") << QByteArray(80, '\x96') << ordinary << none;
    QTest::newRow("80 en dashes, UTF-8") << QString(80, u'\u2013').toUtf8() << ordinary << none;
    // The two bytes of a UTF-8 no-break space are not a blank, so the line is ordinary rather than
    // a separator with a blank after it.
    QTest::newRow("separator, no-break space after, UTF-8") << S + "\xc2\xa0" << ordinary << none;
}

void TestLineKind::classify()
{
    QFETCH(QByteArray, line);
    QFETCH(LineKind, kind);
    QFETCH(LineProblem, problem);

    const LineClass found = classifyLine(line.toStdString());
    QCOMPARE(found.kind, kind);
    // LineProblem is compared with its own ==, so a failure here prints no values.
    QVERIFY(found.problem == problem);
}

// A block is a heading when it holds one "# name" line, optionally followed by one divider, with
// blank lines allowed around them.
void TestLineKind::sectionHeading_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("heading");
    QTest::addColumn<QString>("name");

    QTest::newRow("name alone") << QStringList{"# Installation"} << true << "Installation";
    // Blanks after the hash and at the line's end are trimmed from the name.
    QTest::newRow("with divider and blanks") << QStringList{"", "#   Usage problems  ", "", "---", ""} << true
                                             << "Usage problems";
    // Answer text after the divider stops the block being a heading, but the name is still read
    // from its "#" line.
    QTest::newRow("answer line") << QStringList{"# Installation", "---", "Run make."} << false << "Installation";
    QTest::newRow("second question line") << QStringList{"# Installation", "and more"} << false << "Installation";
    QTest::newRow("divider first") << QStringList{"---", "# Installation"} << false << "Installation";
    QTest::newRow("two dividers") << QStringList{"# Installation", "---", "---"} << false << "Installation";
    // Without a blank after the hash, the line is not a section line, so no name is found.
    QTest::newRow("no blank after hash") << QStringList{"#Installation"} << false << "";
    QTest::newRow("hash and blanks only") << QStringList{"#   "} << false << "";
    QTest::newRow("second level") << QStringList{"## Installation"} << false << "";
    QTest::newRow("empty block") << QStringList{} << false << "";
    // "# ---" is the heading line, not a divider, and its name is three hyphens.
    QTest::newRow("named with hyphens") << QStringList{"# ---", "---"} << true << "---";
    QTest::newRow("named with a separator's hyphens") << QStringList{"# " + QString(80, '-')} << true << QString(80, '-');
}

void TestLineKind::sectionHeading()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, heading);
    QFETCH(QString, name);

    // The strings are kept in bytes so that the views made below point at storage that stays alive
    // for the whole test.
    std::vector<std::string> bytes;
    for (const auto &line : lines)
        bytes.push_back(line.toStdString());
    const std::vector<std::string_view> views(bytes.begin(), bytes.end());
    QCOMPARE(isSectionHeading(views), heading);
    // The structure marks never flag a section's line as a near miss.
    for (const std::string_view line : views) {
        // For example, "# " followed by 80 hyphens must not be classed as a near separator.
        if (isSectionLine(line))
            QCOMPARE(classifyLine(line).kind, LineKind::Ordinary);
    }
    // The name comes from the first section line, or is empty when there is none.
    const auto named = std::find_if(views.begin(), views.end(), isSectionLine);
    QCOMPARE(QString::fromStdString(std::string(named == views.end() ? std::string_view{} : sectionName(*named))),
             name);
}

void TestLineKind::splitLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Text>("lines");

    QTest::newRow("empty") << QByteArray() << Text{};
    QTest::newRow("no final break") << QByteArray("T\r\nq") << Text{"T", "q"};
    // A final CR LF ends the last line without adding an empty one after it.
    QTest::newRow("final break ends the last line") << QByteArray("T\r\nq\r\n") << Text{"T", "q"};
    // An empty line before the final CR LF is still kept, so this text gives four lines.
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nq\r\n\r\n") << Text{"", "", "q", ""};
    // Only CR LF splits lines; a lone CR or LF stays inside the line.
    QTest::newRow("lone CR and LF stay in the line") << QByteArray("a\rb\nc\r\n\n") << Text{"a\rb\nc", "\n"};
    QTest::newRow("CR at the very end") << QByteArray("a\r") << Text{"a\r"};
}

void TestLineKind::splitLines()
{
    QFETCH(QByteArray, text);
    QFETCH(Text, lines);

    Text found;
    forEachLine(std::string_view(text.constData(), std::size_t(text.size())),
                [&](std::string_view line) { found.append(QByteArray(line.data(), qsizetype(line.size()))); });
    QCOMPARE(found, lines);
}

QTEST_APPLESS_MAIN(TestLineKind)
#include "tst_linekind.moc"
