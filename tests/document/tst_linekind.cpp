// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/faqformat.h"
#include "document/linekind.h"
#include "texts.h"

#include <QTest>

#include <algorithm>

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

namespace {

QByteArray hyphens(int n)
{
    return QByteArray(n, '-');
}

} // namespace

void TestLineKind::classify_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<LineKind>("kind");
    QTest::addColumn<QString>("note");

    const auto ordinary = LineKind::Ordinary;
    const auto nearS = LineKind::NearSeparator;
    const auto nearD = LineKind::NearDivider;
    const QString blocks = QStringLiteral(": not a block separator (exactly 80 start a block)");
    const QString around = QStringLiteral(": not a block separator (nothing may stand before or after the hyphens)");
    const QString divides = QStringLiteral(": not an answer divider (exactly 3 divide question from answer)");

    QTest::newRow("separator") << S << LineKind::Separator << QString();
    QTest::newRow("divider") << D << LineKind::Divider << QString();
    QTest::newRow("empty") << QByteArray() << ordinary << QString();
    QTest::newRow("blanks only") << QByteArray(" \t ") << ordinary << QString();
    QTest::newRow("text") << QByteArray("What is it?") << ordinary << QString();
    QTest::newRow("hyphens in text") << QByteArray("-- signed") << ordinary << QString();
    QTest::newRow("one hyphen") << hyphens(1) << ordinary << QString();
    // Any rule of hyphens that is not a separator reads as one to someone skimming the file.
    QTest::newRow("five hyphens") << hyphens(5) << nearS << "5 hyphens" + blocks;
    QTest::newRow("40 hyphens") << hyphens(40) << nearS << "40 hyphens" + blocks;
    QTest::newRow("79 hyphens") << hyphens(79) << nearS << "79 hyphens" + blocks;
    QTest::newRow("81 hyphens") << hyphens(81) << nearS << "81 hyphens" + blocks;
    QTest::newRow("200 hyphens, past the longest line looked into")
        << hyphens(200) << nearS << "200 hyphens" + blocks;
    QTest::newRow("200 characters, hyphens then text") << hyphens(199) + 'x' << ordinary << QString();
    QTest::newRow("81 hyphens, blank after")
        << hyphens(81) + ' ' << nearS << "81 hyphens and a blank after them" + blocks;
    QTest::newRow("separator, blank after") << S + ' ' << nearS << "80 hyphens with a blank after them" + around;
    QTest::newRow("separator, tab after") << S + '\t' << nearS << "80 hyphens with a tab after them" + around;
    QTest::newRow("divider, blank after")
        << QByteArray("--- ") << nearD << QStringLiteral("'--- ' ends with a blank: not an answer divider");
    QTest::newRow("divider, tab after")
        << QByteArray("---\t") << nearD << QStringLiteral("'---<tab>' ends with a tab: not an answer divider");
    QTest::newRow("two hyphens") << QByteArray("--") << nearD << "'--' has 2 hyphens" + divides;
    QTest::newRow("four hyphens") << QByteArray("----") << nearD << "'----' has 4 hyphens" + divides;
    QTest::newRow("four hyphens, blank after") << QByteArray("---- ") << nearD << "'---- ' has 4 hyphens" + divides;
    // An indented line is an example inside an answer, whatever it holds.
    QTest::newRow("separator, blank before") << ' ' + S << ordinary << QString();
    QTest::newRow("separator, tab before") << '\t' + S << ordinary << QString();
    QTest::newRow("divider, blank before") << QByteArray(" ---") << ordinary << QString();
    QTest::newRow("40 hyphens, tab before and blank after") << '\t' + hyphens(40) + ' ' << ordinary << QString();
    // Hyphens and blanks are the same bytes in UTF-8 and in Windows-1252; dashes that only
    // look like hyphens are other bytes in each, and nothing the program takes for structure.
    QTest::newRow("80 hyphens as UTF-8 bytes") << QString(80, u'-').toUtf8() << LineKind::Separator << QString();
    QTest::newRow("80 en dashes, Windows-1252") << QByteArray(80, '\x96') << ordinary << QString();
    QTest::newRow("80 en dashes, UTF-8") << QString(80, u'\u2013').toUtf8() << ordinary << QString();
    QTest::newRow("separator, no-break space after, UTF-8") << S + "\xc2\xa0" << ordinary << QString();
}

void TestLineKind::classify()
{
    QFETCH(QByteArray, line);
    QFETCH(LineKind, kind);
    QFETCH(QString, note);

    const LineClass found = classifyLine(line.toStdString());
    QCOMPARE(found.kind, kind);
    QCOMPARE(QString::fromStdString(found.note), note);
}

void TestLineKind::sectionHeading_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("heading");
    QTest::addColumn<QString>("name");

    QTest::newRow("name alone") << QStringList{"# Installation"} << true << "Installation";
    QTest::newRow("with divider and blanks") << QStringList{"", "#   Usage problems  ", "", "---", ""} << true
                                             << "Usage problems";
    QTest::newRow("answer line") << QStringList{"# Installation", "---", "Run make."} << false << "Installation";
    QTest::newRow("second question line") << QStringList{"# Installation", "and more"} << false << "Installation";
    QTest::newRow("divider first") << QStringList{"---", "# Installation"} << false << "Installation";
    QTest::newRow("two dividers") << QStringList{"# Installation", "---", "---"} << false << "Installation";
    QTest::newRow("no blank after hash") << QStringList{"#Installation"} << false << "";
    QTest::newRow("hash and blanks only") << QStringList{"#   "} << false << "";
    QTest::newRow("second level") << QStringList{"## Installation"} << false << "";
    QTest::newRow("empty block") << QStringList{} << false << "";
    QTest::newRow("named with hyphens") << QStringList{"# ---", "---"} << true << "---";
    QTest::newRow("named with a separator's hyphens") << QStringList{"# " + QString(80, '-')} << true << QString(80, '-');
}

void TestLineKind::sectionHeading()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, heading);
    QFETCH(QString, name);

    std::vector<std::string> bytes;
    for (const auto &line : lines)
        bytes.push_back(line.toStdString());
    const std::vector<std::string_view> views(bytes.begin(), bytes.end());
    QCOMPARE(isSectionHeading(views), heading);
    // The structure marks never flag a section's line as a near miss.
    for (const std::string_view line : views) {
        if (isSectionLine(line))
            QCOMPARE(classifyLine(line).kind, LineKind::Ordinary);
    }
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
    QTest::newRow("final break ends the last line") << QByteArray("T\r\nq\r\n") << Text{"T", "q"};
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nq\r\n\r\n") << Text{"", "", "q", ""};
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
