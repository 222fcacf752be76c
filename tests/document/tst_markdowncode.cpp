// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/markdowncode.h"

#include <QTest>

#include <string>

// Lets TextShape be used as a data column.
Q_DECLARE_METATYPE(TextShape)

// Which lines spelling leaves alone as Markdown code, fed in order as bytes and as UTF-16.
class TestMarkdownCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codeLines_data();
    void codeLines();
};

void TestMarkdownCode::codeLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<TextShape>("shape");
    // One character a line: c for code, . for the rest.
    QTest::addColumn<QString>("code");

    const auto answer = TextShape::Answer;
    // Eighty hyphens, the separator line of the FAQ rows.
    const QString S(80, u'-');
    // An info string after the opening fence is allowed, and both fence lines count as code.
    QTest::newRow("backtick fence with info string") << QStringList{"a", "```json", "{x}", "```", "b"} << answer << ".ccc.";
    QTest::newRow("tilde fence, indented up to 3") << QStringList{"   ~~~", "x", "   ~~~~", "b"} << answer << "ccc.";
    // The fence opened by four backticks is not closed by a shorter run or by tildes; only the
    // final four backticks close it.
    QTest::newRow("closing fence shorter or other mark")
        << QStringList{"````", "```", "~~~~", "````", "b"} << answer << "cccc.";
    // Text after a closing run of backticks makes the line part of the code, not a close.
    QTest::newRow("closing fence with text after") << QStringList{"```", "``` x", "```", "b"} << answer << "ccc.";
    QTest::newRow("backticks in info string: inline") << QStringList{"```a```", "b"} << answer << "..";
    QTest::newRow("two backticks no fence") << QStringList{"``", "b"} << answer << "..";
    QTest::newRow("unclosed fence runs to the end") << QStringList{"~~~", "x", "", "y"} << answer << "cccc";
    // Indented code needs a blank line before it, and the blank lines between code lines are not
    // marked.
    QTest::newRow("indented after blank") << QStringList{"a", "", "    code", "\tmore", "", "    still", "b"} << answer
                                          << "..cc.c.";
    QTest::newRow("indented at the answer's start") << QStringList{"    code", "b"} << answer << "c.";
    // An indented line right after paragraph text continues the paragraph.
    QTest::newRow("indented continues a paragraph") << QStringList{"a", "    lazy", "b"} << answer << "...";
    // After a heading, no blank line is needed before indented code.
    QTest::newRow("indented after a heading") << QStringList{"# Head", "    code"} << answer << ".c";
    // Three blanks are one short of the four that make code.
    QTest::newRow("three blanks are no code") << QStringList{"", "   text"} << answer << "..";
    QTest::newRow("list item's paragraph") << QStringList{"- item", "", "    more text", "b"} << answer << "....";
    // The text of "1. item" starts at column 3, so code inside the item needs 3 + 4 = 7 blanks;
    // four blanks after "- item" only continue its paragraph.
    QTest::newRow("code inside a list item") << QStringList{"1. item", "", "       code", "b"} << answer << "..c.";
    // The unindented "b" ends the list, so four blanks make code again.
    QTest::newRow("list ends, then code") << QStringList{"- item", "", "b", "", "    code"} << answer << "....c";
    QTest::newRow("fence inside a list item") << QStringList{"- item", "  ```", "  x", "  ```"} << answer << ".ccc";
    QTest::newRow("plain text has none") << QStringList{"```", "x"} << TextShape::Plain << "..";
    // In an FAQ, only answer lines are looked at: the indented title and question are not code,
    // and code at the answer's start needs no blank before it.
    QTest::newRow("faq: only answers") << QStringList{"    title", S, "    question?", "---", "    code", "```", "x"}
                                       << TextShape::Faq << "....ccc";
    QTest::newRow("faq: a fence ends with its block")
        << QStringList{S, "q", "---", "```", "x", S, "q2", "---", "y"} << TextShape::Faq << "...cc....";
    // A block with no divider has no answer, so its fence is not code.
    QTest::newRow("faq: block without divider") << QStringList{S, "q", "```", "x"} << TextShape::Faq << "....";
    QTest::newRow("faq: second --- is answer text") << QStringList{S, "q", "---", "---", "", "    x"} << TextShape::Faq
                                                    << ".....c";
}

void TestMarkdownCode::codeLines()
{
    QFETCH(QStringList, lines);
    QFETCH(TextShape, shape);
    QFETCH(QString, code);

    // Each CodeLines keeps its state from one take to the next, so lines must be fed in order. Two
    // are run so that the UTF-8 and UTF-16 paths are checked side by side.
    CodeLines bytes(shape);
    CodeLines units(shape);
    QString fromBytes;
    QString fromUnits;
    for (const QString &line : lines) {
        const std::string utf8 = line.toStdString();
        const std::u16string utf16(reinterpret_cast<const char16_t *>(line.utf16()), std::size_t(line.size()));
        fromBytes += bytes.take(utf8) ? u'c' : u'.';
        fromUnits += units.take(utf16) ? u'c' : u'.';
    }
    QCOMPARE(fromBytes, code);
    QCOMPARE(fromUnits, code);
}

QTEST_APPLESS_MAIN(TestMarkdownCode)
#include "tst_markdowncode.moc"
