// SPDX-License-Identifier: GPL-3.0-or-later
// The importer's writer: the FAQ it writes reads back, with the editor's own reader, as
// exactly the entries it was given, whatever lines their text holds.
#include "document/texts.h"

#include "formats/export/exporter.h"
#include "document/faqformat.h"
#include "document/nearmisses.h"
#include "formats/import/importwriter.h"

#include <QTest>

#include <span>

class TestImportWriter : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void structureEscaped_data();
    void structureEscaped();
    void invalidText();
};

namespace {

ImportedEntry question(std::string q, std::string a, std::size_t line = 0)
{
    return {ImportedEntry::Kind::Question, std::move(q), std::move(a), line};
}

} // namespace

void TestImportWriter::layout()
{
    ImportedFaq faq{"Own title", {{ImportedEntry::Kind::Section, "Setup", {}, 3}, question("Why?", "\nOne.\n\nTwo.\n")}, "Intro."};
    const WrittenFaq written = writeImportedFaq(faq);
    QCOMPARE(QByteArray::fromStdString(written.bytes),
             crlf({"Own title", "Intro.", S, "# Setup", S, "Why?", D, "One.", "", "Two."}) + "\r\n");
    QCOMPARE(written.questions, 1u);
    QCOMPARE(written.sections, 1u);
    QVERIFY(written.changes.empty());
    QVERIFY(QByteArray::fromStdString(writeImportedFaq(faq, "Given").bytes).startsWith("Given\r\n"));
}

// Each line that would read as structure, from any reader: in an answer, in a question, as
// a question alone in its block, as the title.
void TestImportWriter::structureEscaped_data()
{
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("separator") << S;
    QTest::newRow("divider (a code block's YAML)") << D;
    QTest::newRow("near divider") << QByteArray("--- ");
    QTest::newRow("two hyphens") << QByteArray("--");
    QTest::newRow("near separator") << QByteArray(78, '-');
    QTest::newRow("rule of hyphens") << QByteArray(20, '-');
    QTest::newRow("separator with a tab") << S + "\t";
}

void TestImportWriter::structureEscaped()
{
    QFETCH(QByteArray, line);
    const std::string text = line.toStdString();

    ImportedFaq faq{text, {question("Q1", "before\n" + text + "\nafter", 7), question(text, "a"),
                           question("# Lonely", ""), {ImportedEntry::Kind::Section, "Part", {}, 0}}, {}};
    const WrittenFaq written = writeImportedFaq(faq);

    const FaqOutline outline(written.bytes);
    QCOMPARE(outline.blocks().size(), faq.entries.size());
    NearMisses misses;
    misses.rebuild(written.bytes);
    QCOMPARE(misses.count(), 0);
    // Changed visibly: the line is still there, a backslash before its first hyphen.
    QVERIFY(written.bytes.find(line.replace(line.indexOf('-'), 1, "\\-").toStdString() + "\r\n") != std::string::npos);
    QCOMPARE(written.changes.size(), 4u);
    QCOMPARE(written.changes[0].line, 1u);
    QCOMPARE(written.changes[1].line, 6u);
    QCOMPARE(written.changes[1].sourceLine, 7u);
    QVERIFY(QByteArray::fromStdString(written.changes[3].note).contains("section heading"));
    // The section reads as one, the lonely hash line does not.
    const auto &lines = outline.lines();
    const auto blockLines = [&](std::size_t k) {
        const FaqOutline::Block &block = outline.blocks()[k];
        const std::size_t end = k + 1 < outline.blocks().size() ? outline.blocks()[k + 1].questionFirst - 1 : lines.size();
        return std::span<const std::string_view>(lines).subspan(block.questionFirst, end - block.questionFirst);
    };
    QVERIFY(!isSectionHeading(blockLines(2)));
    QVERIFY(isSectionHeading(blockLines(3)));
}

void TestImportWriter::invalidText()
{
    ImportedFaq faq{"T", {question("Caf\xE9?", std::string("a\0b", 3) + "\xE2\x80\xA8")}, {}};
    const WrittenFaq written = writeImportedFaq(faq);
    const FaqOutline outline(written.bytes);
    QVERIFY(outline.wasUtf8());
    QCOMPARE(outline.blocks().size(), 1u);
    QCOMPARE(outline.questionText(outline.blocks()[0]), std::string("Caf\xEF\xBF\xBD?"));
    QCOMPARE(std::string(outline.lines()[outline.blocks()[0].answerFirst]), std::string("a\xEF\xBF\xBD" "b\xEF\xBF\xBD"));
    QCOMPARE(written.changes.size(), 2u);
}

QTEST_GUILESS_MAIN(TestImportWriter)
#include "tst_importwriter.moc"
