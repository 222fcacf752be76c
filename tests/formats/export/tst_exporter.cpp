// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/blocks.h"
#include "document/codepage.h"
#include "formats/export/changes.h"
#include "formats/export/exporter.h"
#include "formats/export/richhtml.h"
#include "formats/shared/manifest.h"
#include "document/linebuffer.h"
#include "document/questionindex.h"
#include "document/texts.h"

#include <QTest>

#include <string>
#include <vector>

// Registers ExportOptions with Qt's meta-type system, so pageFaults_data can add it as a column
// and QFETCH can read it back in pageFaults.
Q_DECLARE_METATYPE(ExportOptions)

class TestExporter : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs these private slots in the order they are declared. A slot ending in _data fills
    // the rows that the slot of the same name without it is run once for. renamedSection,
    // pageOptions and sinkStops have no _data slot, so each runs once.
    void outline_data();
    void outline();
    void sections_data();
    void sections();
    void renamedSection();
    void encodings_data();
    void encodings();
    void answerPieces_data();
    void answerPieces();
    void htmlText_data();
    void htmlText();
    void markdownText_data();
    void markdownText();
    void richResultHtml_data();
    void richResultHtml();
    void pageOptions();
    void pageFaults_data();
    void pageFaults();
    void sinkStops();
    void pageLanguages_data();
    void pageLanguages();
    void englishFallback_data();
    void englishFallback();
};

namespace {

// Joins lines[first, end) with '|' between them and none after the last. So {"x","y"} gives "x|y",
// one line gives that line alone, and an empty range gives an empty string. end must not pass
// lines.size().
std::string joined(const std::vector<std::string_view> &lines, std::size_t first, std::size_t end)
{
    std::string text;
    for (std::size_t i = first; i < end; ++i)
        text += std::string(lines[i]) + (i + 1 < end ? "|" : "");
    return text;
}

// Exports raw FAQ bytes in one go: it parses the outline, assigns anchors and gathers every piece
// the sink receives into one string.
std::string exported(const std::string &bytes, const ExportOptions &options)
{
    const FaqOutline faq(bytes);
    // The questions are anchored as shownQuestion makes them for options.markup; the "CommonMark
    // questions and answers" row expects the anchor why-now-and-here from a question holding
    // markup. The empty braces give no earlier manifest. ContentsId is the only id listed in the
    // reserved argument.
    const Anchors anchors = assignAnchors(faq.anchorQuestions(shownQuestion(options.markup)), {}, {std::string(ContentsId)});
    std::string out;
    // The sink appends each piece in order and returns true every time, so the export is never cut
    // short; sinkStops shows a false return ending it.
    exportFaq(faq, anchors, options, [&](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

// The page of after, published the day after before, with its change list and dates.
std::string exportedAfterEdit(const Text &before, const Text &after, ExportOptions options)
{
    // Both switches are forced on whatever the caller passed, since every test using this helper
    // looks for the change list or the last-changed lines. options is taken by value, so the
    // caller's copy stays as it was.
    options.changes = ChangeList::Shown;
    options.dates = ChangeDates::Shown;
    // Both publishes reserve the same two ids, the contents id and the what's-new id, because this
    // page carries a change list.
    const std::vector<std::string> reserved{std::string(ContentsId), std::string(WhatsNewId)};
    const FaqOutline first(crlf(before).toStdString());
    // The first publish anchors the before text with no earlier manifest and the earlier of the
    // two days. Only its manifest is used afterwards.
    const Anchors published = assignAnchors(first.anchorQuestions(), {}, reserved, "2026-01-01");
    const FaqOutline faq(crlf(after).toStdString());
    // The manifest is written out with formatManifest and parsed back rather than passed as is, so
    // every page built here also goes through that round trip. The later day is the one the
    // expected pages show in their time elements.
    const Anchors anchors =
        assignAnchors(faq.anchorQuestions(), parseManifest(formatManifest(published.manifest)), reserved, "2026-01-02");
    std::string out;
    // Same collecting sink as in exported: it always returns true, so every piece is kept.
    exportFaq(faq, anchors, options, [&](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

// A section, a question without text that becomes "Question 2", one question added and one
// removed: every word the page writes around the FAQ's own.
const Text Before{"T", S, "# Part", S, " ", D, "b", S, "Old?", D, "a"};
// Only the third block differs from Before. So the language tests expect exactly New? as added and
// Old? as removed, with New? linked by the anchor new and Old? left as plain text.
const Text After{"T", S, "# Part", S, " ", D, "b", S, "New?", D, "c"};

// The page in each of its forms: shown answers with a filter box, folded answers, Markdown.
struct PageForms
{
    // The HTML page with answers shown and the filter box, whose script words pageLanguages
    // checks.
    QByteArray shown;
    // The HTML page with answers folded and no filter box.
    QByteArray collapsed;
    // The Markdown export with answers shown; its filter setting is already off from the collapsed
    // build.
    QByteArray markdown;
};

// Builds all three forms from one ExportOptions, changing only the fields that differ between
// them. Each form inherits the settings of the one before, so the order of the assignments below
// decides what each form is.
PageForms pageForms(const std::string &language)
{
    ExportOptions options;
    options.language = language;
    options.filter = FilterBox::Shown;
    PageForms forms;
    forms.shown = QByteArray::fromStdString(exportedAfterEdit(Before, After, options));
    // The filter goes off before the collapsed form, so neither that form nor the Markdown one
    // after it holds the filter script.
    options.filter = FilterBox::None;
    options.answers = AnswerDisplay::Collapsed;
    forms.collapsed = QByteArray::fromStdString(exportedAfterEdit(Before, After, options));
    // Answers are set back to shown before switching to Markdown, so the Markdown form is not also
    // collapsed.
    options.answers = AnswerDisplay::Shown;
    options.format = ExportFormat::Markdown;
    forms.markdown = QByteArray::fromStdString(exportedAfterEdit(Before, After, options));
    return forms;
}

} // namespace

// Each row gives a text and the title and introduction the outline should report. A default
// QByteArray stands for none; it compares equal to the empty array that an empty std::string
// converts to.
void TestExporter::outline_data()
{
    QTest::addColumn<Text>("text");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("introduction");

    // A title directly followed by blocks gives an empty introduction.
    QTest::newRow("two blocks") << Text{"T", S, "q1", D, "a1", S, "q2", D, "a2", ""} << QByteArray("T") << QByteArray();
    // The lines between the title and the first block form the introduction; joined turns them
    // into x|y.
    QTest::newRow("text before the first block") << Text{"T", "x", "y", S, "q", D, "a"} << QByteArray("T") << QByteArray("x|y");
    QTest::newRow("no blocks") << Text{"T", "x"} << QByteArray("T") << QByteArray("x");
    // When the text opens with S there is no title line and no introduction.
    QTest::newRow("title line is a separator") << Text{S, "q1", D, "a1", S, "q2"} << QByteArray() << QByteArray();
    QTest::newRow("adjacent separators") << Text{"T", S, S, "q2", D, "a2"} << QByteArray("T") << QByteArray();
    QTest::newRow("no divider") << Text{"T", S, "q1", "q2", S, "q3", D} << QByteArray("T") << QByteArray();
    QTest::newRow("empty answer, empty question") << Text{"T", S, D, S, "q", D} << QByteArray("T") << QByteArray();
    QTest::newRow("second divider is answer text") << Text{"T", S, "q", D, "a", D, "b"} << QByteArray("T") << QByteArray();
    // Lines that only resemble S, shorter or with trailing blanks, and a dash line with trailing
    // blanks are expected to leave the introduction empty as well.
    QTest::newRow("near separators are text") << Text{"T", S, "q", D, S.left(79), S + " ", "---  "} << QByteArray("T") << QByteArray();
    QTest::newRow("separator last") << Text{"T", S} << QByteArray("T") << QByteArray();
    // The empty text must still give an outline, with neither title nor introduction.
    QTest::newRow("empty text") << Text{} << QByteArray() << QByteArray();
}

// The blocks and their lines are the editor's: ReadBlock's and the question index's.
void TestExporter::outline()
{
    QFETCH(Text, text);
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, introduction);

    // The outline parses the same bytes that the editor's LineBuffer reads below, so each check
    // here sets the two parsers against each other.
    const FaqOutline faq(crlf(text).toStdString());
    QCOMPARE(QByteArray::fromStdString(std::string(faq.titleLine())), title);
    // The introduction starts after the title line, at index 1. If introductionEnd() is 0, as for
    // the empty text, std::min keeps first at 0, so joined gets an empty range and returns an
    // empty string.
    const std::size_t introductionFirst = std::min<std::size_t>(1, faq.introductionEnd());
    QCOMPARE(QByteArray::fromStdString(joined(faq.lines(), introductionFirst, faq.introductionEnd())), introduction);

    const LineBuffer editor(crlf(text).toStdString());
    // Both parsers must split the text into the same number of lines.
    QCOMPARE(faq.lines().size(), std::size_t(editor.count()));
    // The editor's question list must hold exactly one entry more than the outline has blocks, on
    // every row including the empty text.
    QCOMPARE(int(faq.blocks().size()) + 1, int(questionEntries(editor).size()));
    // Outline block k is read back by the editor as block k + 1. Its question lines
    // [questionFirst, questionEnd) and answer lines [answerFirst, answerEnd) must equal what
    // ReadBlock returns.
    for (std::size_t k = 0; k < faq.blocks().size(); ++k) {
        const FaqOutline::Block &block = faq.blocks()[k];
        // If a block is missing, QVERIFY fails and returns before read is dereferenced.
        const std::optional<Block> read = ReadBlock(editor, int(k) + 1);
        QVERIFY(read);
        // The line range is copied into std::string values so toText can put both sides into the
        // same form for QCOMPARE.
        QCOMPARE(toText(std::vector<std::string>(faq.lines().begin() + std::ptrdiff_t(block.questionFirst),
                                                 faq.lines().begin() + std::ptrdiff_t(block.questionEnd))),
                 toText(read->question));
        QCOMPARE(toText(std::vector<std::string>(faq.lines().begin() + std::ptrdiff_t(block.answerFirst),
                                                 faq.lines().begin() + std::ptrdiff_t(block.answerEnd))),
                 toText(read->answer));
    }
}

// Each row lists the kind of each block in order, and the name the first block should give when
// the outline has sections.
void TestExporter::sections_data()
{
    QTest::addColumn<Text>("text");
    // One letter per block: S a section heading, Q a question.
    QTest::addColumn<QString>("kinds");
    QTest::addColumn<QByteArray>("firstName");

    QTest::newRow("heading alone") << Text{"T", S, "# Getting it", S, "q", D, "a"} << "SQ" << QByteArray("Getting it");
    // Empty lines around the heading still leave a section, and the name loses the blanks after
    // '#' and the trailing blank and tab. In the next row, one answer line holding a single blank
    // makes the block a question.
    QTest::newRow("heading with an empty answer") << Text{"T", S, "", "#   Using it \t", D, "", ""} << "S" << QByteArray("Using it");
    QTest::newRow("a blank line makes it a question") << Text{"T", S, "# Name", D, " "} << "Q" << QByteArray();
    QTest::newRow("an answer makes it a question") << Text{"T", S, "# Name", D, "a"} << "Q" << QByteArray();
    QTest::newRow("two lines make it a question") << Text{"T", S, "# Name", "more", D} << "Q" << QByteArray();
    // A heading needs exactly one '#' at the very start of the line, then a blank and a name. No
    // blank after it, two marks, nothing but a blank, or a blank before the mark all leave a
    // question.
    QTest::newRow("no blank after the mark") << Text{"T", S, "#Name", S, "## Name", S, "# ", S, " # Name"} << "QQQQ" << QByteArray();
}

void TestExporter::sections()
{
    QFETCH(Text, text);
    QFETCH(QString, kinds);
    QFETCH(QByteArray, firstName);

    const FaqOutline faq(crlf(text).toStdString());
    QString found;
    // One letter per block, so the whole sequence is compared at once.
    for (const FaqOutline::Block &block : faq.blocks())
        found += block.section ? 'S' : 'Q';
    QCOMPARE(found, kinds);
    // hasSections must be true exactly when some block is a section.
    QCOMPARE(faq.hasSections(), kinds.contains('S'));
    // The name is asked only when there are sections. In every such row the first block is the
    // section, so front() is the one named.
    if (faq.hasSections())
        QCOMPARE(QByteArray::fromStdString(std::string(faq.sectionName(faq.blocks().front()))), firstName);
}

// Each row holds raw input bytes, whether the outline should report them as UTF-8, and the lines
// it yields joined back with CRLF.
void TestExporter::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QByteArray>("text");

    // CRLF ends the lines, and the join in encodings puts them back, so ASCII round-trips
    // unchanged.
    QTest::newRow("ASCII") << QByteArray("a\r\nb") << true << QByteArray("a\r\nb");
    // Valid UTF-8 of several sequence lengths is kept byte for byte.
    QTest::newRow("UTF-8 kept") << QByteArray("Gr\xc3\xb6\xc3\x9f\x65 \xe2\x82\xac \xf0\x9f\x98\x80") << true
                                << QByteArray("Gr\xc3\xb6\xc3\x9f\x65 \xe2\x82\xac \xf0\x9f\x98\x80");
    // One invalid sequence is enough to read the whole input as Windows-1252. wasUtf8 turns false
    // and every byte above ASCII is rewritten as UTF-8.
    QTest::newRow("Windows-1252 to UTF-8") << QByteArray("\x93q\x94 \x80 \xe9\x81") << false
                                           << QByteArray("\xe2\x80\x9cq\xe2\x80\x9d \xe2\x82\xac \xc3\xa9\xc2\x81");
    // An overlong form is refused as UTF-8, so it too sends the whole input to the fallback.
    QTest::newRow("overlong UTF-8 reads as Windows-1252") << QByteArray("\xc0\xaf") << false
                                                           << QByteArray("\xc3\x80\xc2\xaf");
    // A well-formed sequence for a character the reader refuses triggers the same fallback.
    QTest::newRow("reserved character reads as Windows-1252") << QByteArray("a\xe2\x80\xa8") << false
                                                               << QByteArray("a\xc3\xa2\xe2\x82\xac\xc2\xa8");
    // The explicit length 8 keeps the NUL and the bytes after it in the array. The outline stops
    // at the NUL, so those bytes neither appear nor turn wasUtf8 false, even though they are not
    // valid UTF-8.
    QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0\xff c", 8) << true << QByteArray("a\r\nb");
}

void TestExporter::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    QFETCH(QByteArray, text);

    // The bytes are passed as they are, without crlf, so the outline sees each row's exact line
    // ends and encoding.
    const FaqOutline faq(bytes.toStdString());
    QCOMPARE(faq.wasUtf8(), utf8);
    std::string lines;
    // The lines are rejoined with CRLF between them and none after the last, matching the expected
    // text.
    for (std::size_t i = 0; i < faq.lines().size(); ++i)
        lines += std::string(faq.lines()[i]) + (i + 1 < faq.lines().size() ? "\r\n" : "");
    QCOMPARE(QByteArray::fromStdString(lines), text);
}

void TestExporter::answerPieces_data()
{
    QTest::addColumn<Text>("lines");
    // P for a paragraph and R for lines kept as they are, each with its line range.
    QTest::addColumn<QString>("pieces");

    QTest::newRow("paragraphs") << Text{"a", "b", "", "", "c"} << "P0-2 P4-5";
    QTest::newRow("blank edges and blank-only lines") << Text{"", " \t", "a", "\f", ""} << "P2-3";
    // The indented lines and the empty line between them make one kept piece, R1-4, while the
    // empty line before Done is dropped.
    QTest::newRow("indented lines") << Text{"Run:", "  $ make", "", "  $ make install", "", "Done."} << "P0-1 R1-4 P5-6";
    // A tab, a run of three blanks, a table bar or a line of box-drawing characters each makes its
    // own line a kept piece. The x lines between them stay paragraphs.
    QTest::newRow("tab, blank run, table, box drawing")
        << Text{"a\tb", "x", "a   b", "x", "| c |", "x", "+--+", "x", "\xe2\x94\x8c\xe2\x94\x80"} << "R0-1 P1-2 R2-3 P3-4 R4-5 P5-6 R6-7 P7-8 R8-9";
    // Two blanks after a full stop are not a blank run that keeps a line as it is.
    QTest::newRow("two blanks after a full stop") << Text{"One.  Two."} << "P0-1";
    // Continuation lines indented to the text after a marker such as "1.  ", "2)  " or "- " join
    // the item, so all six lines make one paragraph.
    QTest::newRow("list items at their hanging indent")
        << Text{"1.  Follow the", "    instructions.", "2)  Run", "    it.", "- See", "  also"} << "P0-6";
    QTest::newRow("a wide gap after an item's marker") << Text{"10.   Wide"} << "P0-1";
    // A line indented past the item's hanging column starts kept lines, and a following line at
    // that column stays with them.
    QTest::newRow("lines past the hanging indent are code") << Text{"1. Run:", "       make", "   make"} << "P0-1 R1-3";
    QTest::newRow("a hanging line with a table is code") << Text{"1.  Sizes:", "    a   b"} << "P0-1 R1-2";
    // After a plain paragraph any indented line is kept as it is.
    QTest::newRow("an indented line after a paragraph is code") << Text{"Run", "    make"} << "P0-1 R1-2";
    // "1.5" is no marker because no blank follows the '.', so the indented line after it is kept
    // rather than joined.
    QTest::newRow("no marker without a blank after it") << Text{"1.5 litres", "    of it"} << "P0-1 R1-2";
}

void TestExporter::answerPieces()
{
    QFETCH(Text, lines);
    QFETCH(QString, pieces);

    const std::vector<std::string> strings = toStrings(lines);
    // The views point into strings, which must stay alive and unchanged through the loop below.
    const std::vector<std::string_view> views(strings.begin(), strings.end());
    QStringList found;
    // The global answerPieces is written with :: because this slot has the same name.
    for (const AnswerPiece &piece : ::answerPieces(views, 0, views.size()))
        found << QString("%1%2-%3").arg(piece.kind == AnswerPiece::Kind::Paragraph ? "P" : "R").arg(piece.first).arg(piece.end);
    QCOMPARE(found.join(' '), pieces);
}

void TestExporter::htmlText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("html");

    // <, >, & and double quotes become entities; the single quote is left as it is.
    QTest::newRow("markup") << QByteArray("<b> & \"q\" 'a'") << QByteArray("&lt;b&gt; &amp; &quot;q&quot; 'a'");
    // Entities already in the text are escaped again, so they show as typed.
    QTest::newRow("entities stay text") << QByteArray("&amp; &#0;") << QByteArray("&amp;amp; &amp;#0;");
    // Each control character is replaced by a printable sequence rather than written raw.
    QTest::newRow("C0 controls as their pictures") << QByteArray("a\x01\x1b\x1f") << QByteArray("a\xe2\x90\x81\xe2\x90\x9b\xe2\x90\x9f");
    // A tab stays, and a form feed becomes a blank.
    QTest::newRow("tab kept, form feed a blank") << QByteArray("a\tb\fc") << QByteArray("a\tb c");
    QTest::newRow("DEL") << QByteArray("\x7f") << QByteArray("\xe2\x90\xa1");
    // C1 controls and noncharacters each become the same single replacement sequence.
    QTest::newRow("C1 control") << QByteArray("\xc2\x85\xc2\x9f") << QByteArray("\xef\xbf\xbd\xef\xbf\xbd");
    QTest::newRow("noncharacters") << QByteArray("\xef\xbf\xbe\xef\xb7\x90\xf4\x8f\xbf\xbf")
                                   << QByteArray("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
    QTest::newRow("letters, marks and bidi kept") << QByteArray("\xc2\xa0\xe2\x80\x8f\xd7\xa9\xf0\x9f\x98\x80")
                                                  << QByteArray("\xc2\xa0\xe2\x80\x8f\xd7\xa9\xf0\x9f\x98\x80");
    // The trailing full stop is left out of the link, and the & in the address is escaped in both
    // the href and the visible text.
    QTest::newRow("web address") << QByteArray("see https://nobrex.net/a?b=1&c=2#d.")
                                 << QByteArray("see <a href=\"https://nobrex.net/a?b=1&amp;c=2#d\">https://nobrex.net/a?b=1&amp;c=2#d</a>.");
    QTest::newRow("www and brackets") << QByteArray("(www.nobrex.net/wiki/A_(b))")
                                      << QByteArray("(<a href=\"http://www.nobrex.net/wiki/A_(b)\">www.nobrex.net/wiki/A_(b)</a>)");
    // In the href, characters an address cannot hold are percent-encoded, a bad % becoming %25,
    // and only the first '#' starts the fragment, so a later one is encoded. The visible text
    // keeps everything as typed.
    QTest::newRow("characters a link cannot hold") << QByteArray("ftp://h.net/%zz[1]|\xc3\xa9#a#b")
                                                   << QByteArray("<a href=\"ftp://h.net/%25zz%5B1%5D%7C%C3%A9#a%23b\">ftp://h.net/%zz[1]|\xc3\xa9#a#b</a>");
    // The angle brackets around a mail address stay as escaped text, and the link gets mailto:.
    QTest::newRow("mail address") << QByteArray("mail <help@lists.nobrex.net>, please")
                                  << QByteArray("mail &lt;<a href=\"mailto:help@lists.nobrex.net\">help@lists.nobrex.net</a>&gt;, please");
    // None of these links: a scheme with no host, a host starting with a hyphen, a domain with no
    // dot, no user, a last part holding a digit, and www without its dot.
    QTest::newRow("not addresses") << QByteArray("http:// http://-x-.net a@b @c.de x@y.z1 wwwx.net")
                                   << QByteArray("http:// http://-x-.net a@b @c.de x@y.z1 wwwx.net");
}

void TestExporter::htmlText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, html);
    std::string out;
    // Links::Made turns addresses into links. out starts empty, so the comparison sees only what
    // this call appended.
    appendHtmlText(out, text.toStdString(), Links::Made);
    QCOMPARE(QByteArray::fromStdString(out), html);
}

// Each row is paragraph text and its escaped Markdown. markdownText also checks that a plain
// CommonMark reading gives the original text back.
void TestExporter::markdownText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("markdown");

    QTest::newRow("plain") << QByteArray("Why not?") << QByteArray("Why not?");
    // Every emphasis character is escaped wherever it stands, not just where it could open
    // emphasis.
    QTest::newRow("emphasis runs") << QByteArray("*a* __b__") << QByteArray("\\*a\\* \\_\\_b\\_\\_");
    QTest::newRow("code, links, images") << QByteArray("`c` [l](u) ![i](j)") << QByteArray("\\`c\\` \\[l\\](u) !\\[i\\](j)");
    // An autolink's brackets and the colon after its scheme are escaped, and & is escaped so an
    // entity stays text.
    QTest::newRow("HTML, autolinks, entities") << QByteArray("<div> <http://x.y> &amp;")
                                               << QByteArray("\\<div\\> \\<http\\://x.y\\> \\&amp;");
    // Each backslash is doubled, including a trailing one.
    QTest::newRow("backslashes") << QByteArray("C:\\dir\\") << QByteArray("C:\\\\dir\\\\");
    // The marks in this row and those that follow open a block only at a line's start, and there
    // they are escaped.
    QTest::newRow("heading at line start") << QByteArray("# x") << QByteArray("\\# x");
    QTest::newRow("quote") << QByteArray("> x") << QByteArray("\\> x");
    QTest::newRow("bullets") << QByteArray("- x") << QByteArray("\\- x");
    QTest::newRow("plus") << QByteArray("+ x") << QByteArray("\\+ x");
    // For an ordered list only the '.' or ')' after the digits is escaped.
    QTest::newRow("ordered list") << QByteArray("12. x") << QByteArray("12\\. x");
    QTest::newRow("ordered list, bracket") << QByteArray("3) x") << QByteArray("3\\) x");
    // A run of '=' needs only its first character escaped, while every '~' is escaped because
    // tildes are escaped anywhere.
    QTest::newRow("rule and underline") << QByteArray("===") << QByteArray("\\===");
    QTest::newRow("tilde fence") << QByteArray("~~~") << QByteArray("\\~\\~\\~");
    // Away from the line's start, '#', '-', '+', '1.' and '=' stay bare, while '>' and '~' are
    // still escaped.
    QTest::newRow("not at line start") << QByteArray("a # - + 1. > = ~") << QByteArray("a # - + 1. \\> = \\~");
    // Address forms are broken: the colon after a scheme and the dot after a leading www, in any
    // case, are escaped. "a:b" and "awww.c" match neither form and stay as they are.
    QTest::newRow("addresses stay text") << QByteArray("<https://a.b/c> www.a.b/_d_ (WWW.e.f) ftp://g a:b awww.c")
                                         << QByteArray("\\<https\\://a.b/c\\> www\\.a.b/\\_d\\_ (WWW\\.e.f) ftp\\://g a:b awww.c");
    QTest::newRow("markup in addresses") << QByteArray("https://a.b/*c*_(d)_?x=[1]&y=`2`")
                                         << QByteArray("https\\://a.b/\\*c\\*\\_(d)\\_?x=\\[1\\]\\&y=\\`2\\`");
    QTest::newRow("strikethrough") << QByteArray("~a~ ~~b~~") << QByteArray("\\~a\\~ \\~\\~b\\~\\~");
    // Blanks and tabs at the paragraph's edges, which a CommonMark reader would drop, are written
    // as numeric character references; the inner ones stay.
    QTest::newRow("blanks at both ends") << QByteArray("\t a  ") << QByteArray("&#9;&#32;a&#32;&#32;");
    // Control characters pass into Markdown unchanged, unlike the HTML export.
    QTest::newRow("controls stay") << QByteArray("\x01\x7f\xc2\x85") << QByteArray("\x01\x7f\xc2\x85");
}

void TestExporter::markdownText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, markdown);
    std::string out;
    // MarkdownPlace::Paragraph selects the escaping for body text; the heading case below escapes
    // more.
    appendMarkdownText(out, text.toStdString(), MarkdownPlace::Paragraph);
    QCOMPARE(QByteArray::fromStdString(out), markdown);
    // A GitHub-flavoured reader sees the text itself: no link, strikethrough or table of its own.
    QCOMPARE(QByteArray::fromStdString(commonMarkPlainText(out)), text);

    // A heading also keeps a closing "#" run as text.
    out.clear();
    // Both '#' are escaped here, the one inside "C#" and the lone closing one.
    appendMarkdownText(out, "C# #", MarkdownPlace::Heading);
    QCOMPARE(QByteArray::fromStdString(out), QByteArray("C\\# \\#"));
}

// Each row is HTML and what richResultHtml keeps of it: some tags survive in lower case without
// attributes, and others are dropped while their text stays.
void TestExporter::richResultHtml_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QByteArray>("rich");

    // Upper-case tags are lowered, and every attribute is dropped from a kept tag.
    QTest::newRow("allowed, attributes dropped") << QByteArray("<P class=\"x\">a<BR><EM>b</EM></P>")
                                                 << QByteArray("<p>a<br><em>b</em></p>");
    // A link keeps only its href; a link without one keeps the bare tag.
    QTest::newRow("a link keeps its address alone")
        << QByteArray("<a title=\"t\" href=\"#x\" id=\"y\">l</a><a name=\"n\">m</a>")
        << QByteArray("<a href=\"#x\">l</a><a>m</a>");
    // Quotes in attribute values are honoured when finding a tag's end, so a '>' inside them leaks
    // no text; the span itself is dropped.
    QTest::newRow("a quoted '>' ends no tag") << QByteArray("<span title='a>b' data-x=\"c>d\">t</span>") << QByteArray("t");
    // A comment is removed, and one never closed removes everything after its opening.
    QTest::newRow("comments, even unclosed") << QByteArray("a<!-- x -->b<!-- y") << QByteArray("ab");
    // An unclosed tag likewise removes the rest of the input.
    QTest::newRow("a tag never closed") << QByteArray("a<code class=\"x") << QByteArray("a");
    // pre and code become a paragraph holding their text. A table row becomes one paragraph with
    // each cell's text followed by a blank.
    QTest::newRow("code, rows and cells") << QByteArray("<pre tabindex=\"0\"><code>x</code></pre><tr><th>a</th><td>b</td></tr>")
                                          << QByteArray("<p>x</p><p>a b </p>");
}

void TestExporter::richResultHtml()
{
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, rich);
    // ::richResultHtml names the global function, which this slot's name hides.
    QCOMPARE(QByteArray::fromStdString(::richResultHtml(html.toStdString())), rich);
}

void TestExporter::pageOptions()
{
    // The title line holds only blanks, so the page title falls back to fallbackTitle. The
    // question holds markup to check escaping.
    const std::string faq = crlf({"  ", S, "Q1: Is <it> free?", D, "Yes & no."}).toStdString();
    ExportOptions options;
    options.fallbackTitle = "faq";
    const std::string plain = exported(faq, options);
    // With no language set, the page is marked English.
    QVERIFY(plain.starts_with("<!DOCTYPE html>\n<html lang=\"en\">"));
    QVERIFY(plain.find("<title>faq</title>") != std::string::npos);
    // The page's icon is a PNG in the page: no request for it can fail.
    QVERIFY(plain.find("<link rel=\"icon\" href=\"data:image/png;base64,iVBORw0KGgo") != std::string::npos);
    QVERIFY(plain.find("<nav aria-labelledby=\"contents\">\n<details class=\"toc\">\n"
                       "<summary><h2 id=\"contents\">Contents</h2></summary>\n") != std::string::npos);
    // The anchor is-it-free drops "Q1:" and the angle brackets, while the link text keeps them,
    // escaped.
    QVERIFY(plain.find("<ol class=\"plain\">\n<li><a href=\"#is-it-free\">Q1: Is &lt;it&gt; free?</a></li>") != std::string::npos);
    // With no filter box the page carries no script at all, and with answers shown no question is
    // wrapped in details.
    QVERIFY(plain.find("<script") == std::string::npos);
    QVERIFY(plain.find("<section>\n<details") == std::string::npos);

    // The same options object now adds a region language, folded answers and FAQPage data on top
    // of fallbackTitle.
    options.language = "de-CH";
    options.answers = AnswerDisplay::Collapsed;
    options.structuredData = StructuredData::FaqPage;
    const std::string rich = exported(faq, options);
    QVERIFY(rich.starts_with("<!DOCTYPE html>\n<html lang=\"de-CH\">"));
    QVERIFY(rich.find("<details>\n<summary><h2 id=\"is-it-free\">") != std::string::npos);
    QVERIFY(rich.find("\"@type\":\"FAQPage\"") != std::string::npos);
    QVERIFY(rich.find("{\"@type\":\"Question\",\"name\":\"Q1: Is \\u003cit\\u003e free?\","
                      "\"acceptedAnswer\":{\"@type\":\"Answer\",\"text\":\"\\u003cp\\u003eYes \\u0026amp; no.\\u003c/p\\u003e\"}}")
            != std::string::npos);

    // The exact comparison shows that Markdown carries no details and no JSON, uses fallbackTitle
    // as its top heading, and puts the anchor on its own line before the question.
    options.format = ExportFormat::Markdown;
    QCOMPARE(exported(faq, options), std::string("# faq\n\n- [Q1: Is \\<it\\> free?](#is-it-free)\n\n"
                                                 "<a id=\"is-it-free\"></a>\n## Q1: Is \\<it\\> free?\n\nYes \\& no.\n\n"));
}

// Each row is a FAQ text, its options, and byte fragments the page must and must not contain. Each
// fragment is checked alone, so their order on the page is not tested.
void TestExporter::pageFaults_data()
{
    QTest::addColumn<Text>("text");
    QTest::addColumn<ExportOptions>("options");
    QTest::addColumn<QByteArrayList>("present");
    QTest::addColumn<QByteArrayList>("absent");

    // These three option sets each change one field from the defaults.
    ExportOptions markdown;
    markdown.format = ExportFormat::Markdown;
    ExportOptions collapsed;
    collapsed.answers = AnswerDisplay::Collapsed;
    ExportOptions schema;
    schema.structuredData = StructuredData::FaqPage;
    // numbered starts its first question with numbers of its own; plain has none.
    const Text numbered{"T", S, "9. 2.2.1. Free versions", D, "a", S, "Why?", D, "b"};
    const Text plain{"T", S, "Why?", D, "b", S, "How?", D, "c"};

    // A question that carries its own numbers makes the contents an unnumbered list, and its
    // anchor starts at 2-2-1.
    QTest::newRow("own numbers are not numbered again")
        << numbered << ExportOptions{} << QByteArrayList{"<ol class=\"plain\">\n<li><a href=\"#2-2-1-free-versions\">9. 2.2.1."}
        << QByteArrayList{"<ol>"};
    // Without own numbers the contents are a numbered ol.
    QTest::newRow("questions without numbers are numbered")
        << plain << ExportOptions{} << QByteArrayList{"<ol>\n<li><a href=\"#why\">Why?</a>"} << QByteArrayList{"class=\"plain\""};
    // In Markdown the self-numbered contents are a bullet list, with the first number's dot
    // escaped as a line-start marker.
    QTest::newRow("own numbers in Markdown")
        << numbered << markdown << QByteArrayList{"\n- [9\\. 2.2.1. Free versions](#2-2-1-free-versions)\n- [Why?](#why)\n"}
        << QByteArrayList{"1. ["};
    // The Markdown anchor sits on its own line above the heading, not inside it.
    QTest::newRow("Markdown anchors stay out of headings")
        << plain << markdown << QByteArrayList{"\n<a id=\"why\"></a>\n## Why?\n"} << QByteArrayList{"## <a"};
    // With folded answers the contents list and nav are left out, and the questions block takes
    // the contents id under the heading Questions.
    QTest::newRow("folded questions are listed once")
        << plain << collapsed << QByteArrayList{"<h2 id=\"contents\">Questions</h2>\n<div class=\"questions\">\n<section>"}
        << QByteArrayList{"<nav", "<ol"};
    // Kept lines go into a pre element as text, addresses and all, while the paragraph after them
    // still gets its link.
    QTest::newRow("addresses in kept lines are no links")
        << Text{"T", S, "Q", D, "  http://a.org", "  http://b.org", "See http://c.org."} << ExportOptions{}
        << QByteArrayList{"<pre tabindex=\"0\">  http://a.org\n  http://b.org</pre>", "See <a href=\"http://c.org\">"}
        << QByteArrayList{"<a href=\"http://a.org"};
    // List items keep their breaks inside one paragraph: a br before each new item, and the
    // hanging line joined with a newline.
    QTest::newRow("each list item on a line of its own")
        << Text{"T", S, "Q", D, "1.  Do", "    this.", "2.  Then that."} << ExportOptions{}
        << QByteArrayList{"<p>1.  Do\n    this.<br>\n2.  Then that.</p>"} << QByteArrayList{"<pre"};
    // In Markdown the break before the next item is a backslash at the end of the line.
    QTest::newRow("each list item on a line of its own in Markdown")
        << Text{"T", S, "Q", D, "1.  Do", "2.  Then that."} << markdown << QByteArrayList{"1\\.  Do\\\n2\\.  Then"}
        << QByteArrayList{};
    // sectioned has a question before any section, a section with one question, an empty section,
    // and a last section with one question.
    const Text sectioned{"T", S, "Loose?", D, "a", S, "# Getting it", S, "Where?", D, "b", S, "# Empty", D, "", S, "# Using it", S, "Why?", D, "c"};
    // Sections become contents groups with their questions in an open details, and an empty
    // section gets none. On the page each section is a part whose questions use h3, and the
    // heading's '#' mark never shows.
    QTest::newRow("sections nest the contents")
        << sectioned << ExportOptions{}
        << QByteArrayList{"<ol>\n<li><a href=\"#loose\">Loose?</a></li>\n<li class=\"group\"><a href=\"#getting-it\">Getting it</a>\n"
                          "<details open><summary><span class=\"hidden\">Questions in Getting it</span></summary>\n<ol>\n"
                          "<li><a href=\"#where\">Where?</a></li>\n</ol>\n</details></li>\n"
                          "<li class=\"group\"><a href=\"#empty\">Empty</a>\n</li>\n"
                          "<li class=\"group\"><a href=\"#using-it\">Using it</a>\n<details open><summary>",
                          "<li><a href=\"#why\">Why?</a></li>\n</ol>\n</details></li>\n</ol>\n</details>\n</nav>\n"
                          "<div class=\"questions\">\n<section>",
                          "<section>\n<h2 id=\"loose\">",
                          "<section class=\"part\">\n<h2 id=\"getting-it\">Getting it <a class=\"permalink\" href=\"#getting-it\">",
                          "<section>\n<h3 id=\"where\">", "</section>\n</section>\n<section class=\"part\">\n<h2 id=\"empty\">"}
        << QByteArrayList{"# Getting it"};
    // In Markdown, sections number with the top list and their questions indent under them;
    // question headings drop to ###.
    QTest::newRow("sections in Markdown")
        << sectioned << markdown
        << QByteArrayList{"1. [Loose?](#loose)\n2. [Getting it](#getting-it)\n   1. [Where?](#where)\n3. [Empty](#empty)\n"
                          "4. [Using it](#using-it)\n   1. [Why?](#why)\n",
                          "\n## Loose?\n", "\n<a id=\"getting-it\"></a>\n## Getting it\n", "\n### Where?\n"}
        << QByteArrayList{"\\#"};
    // The FAQPage data names questions but no sections.
    QTest::newRow("sections stay out of the data")
        << sectioned << schema << QByteArrayList{"\"name\":\"Where?\""} << QByteArrayList{"Getting it\","};
    // commonMark reads questions and answers as CommonMark. The three copies after it each change
    // one more field.
    ExportOptions commonMark;
    commonMark.markup = Markup::Markdown;
    ExportOptions commonMarkHtml = commonMark;
    commonMarkHtml.rawHtml = RawHtml::Kept;
    ExportOptions commonMarkOut = commonMark;
    commonMarkOut.format = ExportFormat::Markdown;
    ExportOptions commonMarkSchema = commonMark;
    commonMarkSchema.structuredData = StructuredData::FaqPage;
    // written mixes emphasis and a link in the question with a heading, a list holding a control
    // character, raw HTML, script and data links, images with empty targets, and indented code in
    // the answer.
    const Text written{"T", S, "Why *now* and [here](http://a.org)?", D, "# Steps", "", "1. One \x01",
                       "2. <b>Two</b> [x](javascript:alert(1)) ![y](data:text/html,z) ![](e.png) ![z]()", "",
                       "Then:", "", "    code"};
    // Without kept HTML, the b tag and links with script or data schemes are dropped, no href or
    // src is left empty, and the question's own link becomes text. The answer's heading sits at h3
    // below the question's h2.
    QTest::newRow("CommonMark questions and answers")
        << written << commonMark
        << QByteArrayList{"<li><a href=\"#why-now-and-here\">Why now and here?</a></li>",
                          "<h2 id=\"why-now-and-here\">Why <em>now</em> and here? <a class=\"permalink\"",
                          "<h3>Steps</h3>\n<ol>\n<li>One \xe2\x90\x81</li>", "<pre tabindex=\"0\"><code>code\n"}
        << QByteArrayList{"<b>", "javascript:", "data:text", "<a href=\"http://a.org\">", "href=\"\"", "src=\"\""};
    // A question with no markup is still escaped and trimmed of its trailing blanks, and a
    // non-ASCII question keeps its letters in the anchor.
    QTest::newRow("CommonMark questions without markup")
        << Text{"T", S, "Plain \"quoted\" question  ", D, "a", S, "\xc3\x89t\xc3\xa9?", D, "b"} << commonMark
        << QByteArrayList{"<h2 id=\"plain-quoted-question\">Plain &quot;quoted&quot; question <a class",
                          "\">Plain &quot;quoted&quot; question</a></li>", "<h2 id=\"\xc3\xa9t\xc3\xa9\">\xc3\x89t\xc3\xa9? <a"}
        << QByteArrayList{};
    // Kept HTML passes the b tag, the script link and the image with a target, but still writes no
    // empty src.
    QTest::newRow("CommonMark with its HTML allowed")
        << written << commonMarkHtml << QByteArrayList{"<b>Two</b>", "href=\"javascript:alert(1)\"", "<img src=\"e.png\" alt=\"\">"}
        << QByteArrayList{"src=\"\""};
    // The first answer heading lands one level below its question. Later ones go at most one level
    // deeper than the one before, none rises above that first level, and h6 is the cap.
    QTest::newRow("CommonMark headings under a section's question, none skipped")
        << Text{"T", S, "# Part", S, "Q", D, "# A", "## B", "##### C", S, "R", D, "### D", "# E"} << commonMark
        << QByteArrayList{"<h3 id=\"q\">", "<h4>A</h4>", "<h5>B</h5>", "<h6>C</h6>", "<h4>D</h4>", "<h4>E</h4>"}
        << QByteArrayList{};
    // Markdown output passes CommonMark through with no backslash added anywhere; the contents
    // link text is the question without its markup.
    QTest::newRow("CommonMark passed through to Markdown")
        << written << commonMarkOut
        << QByteArrayList{"1. [Why now and here?](#why-now-and-here)\n", "\n## Why *now* and [here](http://a.org)?\n\n### Steps\n\n1. One \x01\n2. <b>"}
        << QByteArrayList{"\\"};
    // An answer's heading that outranked its question would read as the page's next part.
    QTest::newRow("CommonMark headings in Markdown stay below their question")
        << Text{"T", S, "# Part", S, "Q", D, "# A", "", "Set", "text", "===", "", "- # in a list", "", "```", "# code", "```",
                "##### C", S, "R", D, "  ## D ##", "---", "#tag", "---"}
        << commonMarkOut
        << QByteArrayList{"\n### Q\n\n#### A\n\n#### Set text\n\n- # in a list\n\n```\n# code\n```\n##### C\n",
                          "\n### R\n\n#### D ##\n---\n##### #tag\n"}
        << QByteArrayList{"==="};
    // In the data the question name loses its markup, while the answer keeps its heading as HTML.
    QTest::newRow("CommonMark in the data")
        << written << commonMarkSchema
        << QByteArrayList{"\"name\":\"Why now and here?\"", "\"text\":\"\\u003ch3\\u003eSteps"} << QByteArrayList{};
    // GitHub's extensions, each answer's footnotes apart from the other's.
    const Text gfm{"T", "", "Intro[^1].", "", "[^1]: First.", S, "Introduction", D, "Also[^1].", "", "[^1]: Second.", S, "Q", D, "| a | b |", "|:--|--:|", "| 1 | 2 |", "", "- [ ] open", "- [x] done", "",
                   "~~old~~ www.a.org https://b.org/x me@c.org", "", "Why[^1]?", "", "[^1]: Because.", S, "R", D,
                   "Also[^1].", "", "[^1]: Too.", "", "<script>x</script>"};
    // Alignment is written as a style, not an align attribute, and task boxes are disabled with no
    // self-closing slash. Footnote ids take their block's anchor as prefix, so equal labels in
    // different answers stay apart; the text before the first block uses contents. The script
    // block is dropped.
    QTest::newRow("GitHub-flavoured answers")
        << gfm << commonMark
        << QByteArrayList{"<table>\n<thead>\n<tr>\n<th scope=\"col\" style=\"text-align: left\">a</th>\n"
                          "<th scope=\"col\" style=\"text-align: right\">b</th>",
                          "<td style=\"text-align: left\">1</td>",
                          "<li><input type=\"checkbox\" aria-label=\"Task\" disabled> open</li>",
                          "<li><input type=\"checkbox\" aria-label=\"Task\" checked=\"\" disabled> done</li>",
                          "<del>old</del> <a href=\"http://www.a.org\">www.a.org</a> <a href=\"https://b.org/x\">",
                          "<a href=\"mailto:me@c.org\">me@c.org</a>",
                          "<a href=\"#q-fn-1\" id=\"q-fnref-1\"", "<li id=\"q-fn-1\">", "<a href=\"#q-fnref-1\"",
                          "<a href=\"#r-fn-1\" id=\"r-fnref-1\"", "<li id=\"r-fn-1\">", "<li id=\"contents-fn-1\">",
                          "<li id=\"introduction-fn-1\">",
                          "<div class=\"footnotes\" data-footnotes>\n<ol>\n<li id=\"q-fn-1\">",
                          "</li>\n</ol>\n</div>\n<p class=\"back\">"}
        << QByteArrayList{"align=", "<section class=\"footnotes\"", "disabled=\"\"", " />", "\"fn-1\"", "<script>", "&lt;script>"};
    // The same page in German swaps the task label and the back-link words.
    ExportOptions commonMarkGerman = commonMark;
    commonMarkGerman.language = "de";
    QTest::newRow("GitHub-flavoured answers in the page's language")
        << gfm << commonMarkGerman
        << QByteArrayList{"aria-label=\"Aufgabe\" disabled>", "class=\"footnote-backref\" data-footnote-backref aria-label=\"Zur\u00fcck zum Text\">"}
        << QByteArrayList{"Task", "Back to"};
    QTest::newRow("addresses GitHub's autolinks take from text, valid HTML or text")
        << Text{"T", S, "Q", D, "https://a.org/%zz#b#c and http://\x04x.org/ and www.-x.org [me](ftp://me@b.org:21/)"}
        << commonMark
        << QByteArrayList{"<a href=\"https://a.org/%25zz#b%23c\">https://a.org/%zz#b#c</a>", "<a href=\"ftp://me@b.org:21/\">me</a>", "http://\xe2\x90\x84x.org/ and"}
        << QByteArrayList{"href=\"http://%", "href=\"http://www.-"};
    // Kept HTML still filters tags: the script tag is escaped as text.
    QTest::newRow("GitHub-flavoured answers, HTML allowed, tags filtered")
        << gfm << commonMarkHtml << QByteArrayList{"&lt;script>x&lt;/script>"} << QByteArrayList{"<script>x"};
    // code holds a fence with a language and attributes, one with an unknown language, and one
    // with none.
    const Text code{"T", S, "Q", D, "```C++ {.x}", "int n = 1; // \"<b>\"", "```", "", "```nosuch", "a < b", "```", "",
                    "```", "int plain;", "```"};
    // The class takes only the fence's first word. An unknown language keeps its class but gets no
    // spans, and the highlight style sheet is included.
    QTest::newRow("fenced code highlighted by its language")
        << code << commonMark
        << QByteArrayList{"<pre tabindex=\"0\"><code class=\"language-C++\"><span class=\"hl-t\">int</span> n = "
                          "<span class=\"hl-n\">1</span>; <span class=\"hl-c\">//",
                          "&quot;&lt;b&gt;&quot;</span>\n</code></pre>",
                          "<code class=\"language-nosuch\">a &lt; b\n</code>", "<code>int plain;\n</code>", ".hl-k{color:"}
        << QByteArrayList{"<b>"};
    // The same line highlighted inside a comment and outside, before and after it.
    QTest::newRow("fenced code inside a comment and out")
        << Text{"T", S, "Q", D, "```cpp", "int n;", "```", "", "```cpp", "/*", "int n;", "*/", "```", "", "```cpp",
                "int n;", "```"}
        << commonMark
        << QByteArrayList{"<code class=\"language-cpp\"><span class=\"hl-c\">/*</span>\n<span class=\"hl-c\">int n;</span>\n",
                          "*/</span>\n</code></pre>\n<pre tabindex=\"0\"><code class=\"language-cpp\"><span class=\"hl-t\">int</span> n;\n"}
        << QByteArrayList{"<span class=\"hl-t\">int</span> n;</span>"};
    // With highlighting off the language class stays, but no hl- span or style is written.
    ExportOptions unhighlighted = commonMark;
    unhighlighted.highlight = CodeHighlight::Off;
    QTest::newRow("fenced code left plain")
        << code << unhighlighted << QByteArrayList{"<code class=\"language-C++\">int n = 1; // &quot;&lt;b&gt;&quot;\n"}
        << QByteArrayList{"hl-"};
    // The same text read as plain answers brings no highlight style rules.
    QTest::newRow("no highlighting style for plain answers") << code << ExportOptions{} << QByteArrayList{}
                                                             << QByteArrayList{".hl-k"};
    // In the data only tags rich results take remain. Tables, code blocks, inputs, comments and
    // spans are reduced to text, while the page itself still highlights code.
    QTest::newRow("the data holds only the tags rich results take")
        << Text{"T", S, "Q", D, "# Steps", "", "| a |", "|---|", "| 1 |", "", "- [x] done", "", "<b>raw</b> `x`", "",
                "```cpp", "int n;", "```"}
        << commonMarkSchema
        << QByteArrayList{"\"text\":\"\\u003ch3\\u003eSteps\\u003c/h3\\u003e\\n\\n\\n\\u003cp\\u003e\\na \\n\\u003c/p\\u003e",
                          "\\u003cli\\u003e done\\u003c/li\\u003e", "\\u003cp\\u003eraw x\\u003c/p\\u003e", "\\u003cp\\u003eint n;\\n\\u003c/p\\u003e",
                          "<span class=\"hl-t\">int</span>"}
        << QByteArrayList{"\\u003cpre", "\\u003ccode", "\\u003ctable", "\\u003cinput", "\\u003c!--",
                          "tabindex=\\\"", "\\u003cspan"};
    // Option sets for the page head: a given description, a base address with FAQPage data, a
    // stylesheet file, that file plus inline text, and the filter box.
    ExportOptions described;
    described.description = "A <b> & \"c\"";
    ExportOptions addressed = schema;
    addressed.baseUrl = "https://nobrex.net/faq.html#top";
    ExportOptions styled;
    styled.stylesheet = "my style.css";
    ExportOptions inlined = styled;
    inlined.stylesheetText = "a{}</style><b>";
    ExportOptions filtered;
    filtered.filter = FilterBox::Shown;
    // Without a description, the first sentence of the first answer is used with blank runs
    // collapsed, skipping the section and the empty answer line.
    QTest::newRow("description from the first answer's first sentence")
        << Text{"T", S, "# Part", S, "Q", D, "", "First  one.\tSecond.", S, "R", D, "x"} << ExportOptions{}
        << QByteArrayList{"<title>T</title>\n<meta name=\"description\" content=\"First one.\">\n<link rel=\"icon\""} << QByteArrayList{};
    // A given description is escaped for the attribute and replaces the derived one, which would
    // be "b" here.
    QTest::newRow("description given") << plain << described
                                       << QByteArrayList{"<meta name=\"description\" content=\"A &lt;b&gt; &amp; &quot;c&quot;\">"}
                                       << QByteArrayList{"content=\"b\""};
    // A base address brings canonical and Open Graph tags. Each question's data url is that
    // address with its fragment replaced by the question's anchor, #top becoming #how.
    QTest::newRow("the page's own address")
        << plain << addressed
        << QByteArrayList{"<link rel=\"canonical\" href=\"https://nobrex.net/faq.html#top\">\n"
                          "<meta property=\"og:type\" content=\"website\">\n<meta property=\"og:title\" content=\"T\">\n"
                          "<meta property=\"og:description\" content=\"b\">\n"
                          "<meta property=\"og:url\" content=\"https://nobrex.net/faq.html#top\">\n",
                          "\"name\":\"How?\",\"url\":\"https://nobrex.net/faq.html#how\""}
        << QByteArrayList{};
    // Without a base address none of these appear.
    QTest::newRow("no address, no Open Graph") << plain << schema << QByteArrayList{} << QByteArrayList{"canonical", "og:", "\"url\""};
    // The stylesheet link follows the built-in style, with the blank in its name percent-encoded.
    QTest::newRow("publisher's style after the built-in one")
        << plain << styled << QByteArrayList{"</style>\n<link rel=\"stylesheet\" href=\"my%20style.css\">\n</head>"}
        << QByteArrayList{};
    // Inline style text gets its own style element, with '</' written as '<\/' so it cannot end
    // that element; no stylesheet link is made.
    QTest::newRow("inlined style never closes its element")
        << plain << inlined << QByteArrayList{"</style>\n<style>a{}<\\/style><b></style>\n</head>"} << QByteArrayList{"stylesheet"};
    // A box that a script showed at the end of a large page moved everything below it.
    QTest::newRow("filter box above the contents, in its place before its script runs")
        << plain << filtered
        << QByteArrayList{"<noscript><style>#filter_box{display:none}</style></noscript>\n<style>",
                          "<div id=\"filter_box\" class=\"filter\" role=\"search\">\n",
                          "aria-live=\"polite\"></p>\n</div>\n<div class=\"faq\">\n<nav", "</main>\n<script>(function(){"}
        << QByteArrayList{" hidden", "display:none}</style>\n"};
    // Without the filter box there is no filter markup and no script.
    QTest::newRow("no filter box unless asked") << plain << ExportOptions{} << QByteArrayList{} << QByteArrayList{"filter_box", "<script"};
    // Every answer ends with a link back to the contents.
    QTest::newRow("back to the contents after each answer")
        << plain << ExportOptions{}
        << QByteArrayList{"<p>b</p>\n<p class=\"back\"><a href=\"#contents\">Back to contents</a></p>\n</section>\n<section>",
                          "<p>c</p>\n<p class=\"back\">"}
        << QByteArrayList{};
    // In the data an autolink stays escaped text, and indented lines become a paragraph rather
    // than code.
    QTest::newRow("an autolink in an answer stays text in the data")
        << Text{"T", S, "Q", D, "See <http://a.org/>", "", "  <b>"} << schema
        << QByteArrayList{"\"text\":\"\\u003cp\\u003eSee \\u0026lt;http://a.org/\\u0026gt;\\u003c/p\\u003e"
                          "\\u003cp\\u003e  \\u0026lt;b\\u0026gt;\\u003c/p\\u003e\""}
        << QByteArrayList{};
}

// Each row a fault a reader saw on a published page.
void TestExporter::pageFaults()
{
    QFETCH(Text, text);
    QFETCH(ExportOptions, options);
    QFETCH(QByteArrayList, present);
    QFETCH(QByteArrayList, absent);

    // Every row goes through the same one-shot export.
    const QByteArray page = QByteArray::fromStdString(exported(crlf(text).toStdString(), options));
    // A failure message carries the whole page, so the fragment can be looked for in context.
    for (const QByteArray &fragment : present)
        QVERIFY2(page.contains(fragment), (fragment + "\nmissing from\n" + page).constData());
    for (const QByteArray &fragment : absent)
        QVERIFY2(!page.contains(fragment), (fragment + "\nfound in\n" + page).constData());
}

// Builds a FAQ of 20000 blocks and a sink that returns false on its second piece. The export must
// stop there, so exactly two pieces arrive.
void TestExporter::sinkStops()
{
    std::string faq = "T";
    for (int k = 0; k < 20000; ++k)
        faq += "\r\n" + S.toStdString() + "\r\nQuestion " + std::to_string(k) + "?\r\n---\r\nAnswer.";
    const FaqOutline outline(faq);
    // No earlier manifest and no reserved ids; the options below are left at their defaults.
    const Anchors anchors = assignAnchors(outline.anchorQuestions(), {}, {});
    int pieces = 0;
    // ++pieces < 2 is true for the first piece (1 < 2) and false for the second (2 < 2). Any call
    // after that would raise the count to 3.
    exportFaq(outline, anchors, {}, [&](std::string_view) { return ++pieces < 2; });
    QCOMPARE(pieces, 2);
}

// A section renamed is no news, and its old anchor still leads to its heading, on the page and
// in the Markdown.
void TestExporter::renamedSection()
{
    const Text before{"T", S, "# Windows", S, "Is it free?", D, "Yes."};
    const Text after{"T", S, "# Microsoft Windows", S, "Is it free?", D, "Yes."};
    ExportOptions options;
    const QByteArray page = QByteArray::fromStdString(exportedAfterEdit(before, after, options));
    // The new anchor is the heading's id, and the old one lives on as an empty span inside it.
    QVERIFY(page.contains("<h2 id=\"microsoft-windows\"><span id=\"windows\"></span>"));
    // The rename alone leaves the change list saying nothing changed.
    QVERIFY(page.contains("No question has changed since the first publish."));
    options.format = ExportFormat::Markdown;
    const QByteArray markdown = QByteArray::fromStdString(exportedAfterEdit(before, after, options));
    // Markdown keeps the old anchor as an empty a element.
    QVERIFY(markdown.contains("<a id=\"windows\"></a>"));
    QVERIFY(markdown.contains("No question has changed since the first publish."));
}

// Each row gives a language tag and the fragments that each of the three forms must hold in that
// language.
void TestExporter::pageLanguages_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArrayList>("shown");
    QTest::addColumn<QByteArrayList>("collapsed");
    QTest::addColumn<QByteArrayList>("markdown");

    // German text for each place the page writes words: contents, the untitled question, hidden
    // labels, back link, filter label and script count, change list, and last-changed line.
    const QByteArrayList germanShown{
        "Inhalt</h2></summary>\n<ol>", ">Frage 2</a></li>",
        "<span class=\"hidden\">Fragen im Abschnitt Part</span>", "<span class=\"hidden\">Link zu diesem Abschnitt</span>",
        "<span class=\"hidden\">Link zu dieser Frage</span>", "<p class=\"back\"><a href=\"#contents\">Zur\u00fcck zum Inhalt</a></p>",
        "<label for=\"filter_input\">Fragen filtern</label>",
        "count.textContent=q?'Treffer: '+shown+' von '+questions.length+(questions.length===1?' Frage':' Fragen'):'';",
        "<h2 id=\"latest-changes\">Neuerungen</h2>\n<p>\u00c4nderungen vom <time datetime=\"2026-01-02\">2026-01-02</time>:</p>",
        "<li>Neu: <a href=\"#new\">New?</a></li>\n<li>Entfernt: Old?</li>",
        "<p class=\"changed\">Zuletzt ge\u00e4ndert am <time datetime=\"2026-01-02\">"};
    // The folded form adds the questions heading and visible permalink text.
    const QByteArrayList germanCollapsed{"Fragen</h2>\n<div class=\"questions\">\n<section class=\"part\">",
                                         "<p> <a class=\"permalink\" href=\"#new\">Link zu dieser Frage</a></p>"};
    const QByteArrayList germanMarkdown{"[Frage 2](#",
                                        "## Neuerungen\n\n\u00c4nderungen vom 2026-01-02:\n\n- Neu: [New?](#new)\n- Entfernt: Old?\n",
                                        "*Zuletzt ge\u00e4ndert am 2026-01-02*"};
    const QByteArrayList spanishShown{
        "\u00cdndice</h2></summary>\n<ol>", ">Pregunta 2</a></li>",
        "<span class=\"hidden\">Preguntas de la secci\u00f3n Part</span>", "<span class=\"hidden\">Enlace a esta secci\u00f3n</span>",
        "<span class=\"hidden\">Enlace a esta pregunta</span>", "<a href=\"#contents\">Volver al \u00edndice</a>",
        "<label for=\"filter_input\">Filtrar las preguntas</label>",
        "q?'Resultados: '+shown+' de '+questions.length+(questions.length===1?' pregunta':' preguntas'):'';",
        "<h2 id=\"latest-changes\">Novedades</h2>\n<p>Cambios del <time datetime=\"2026-01-02\">2026-01-02</time>:</p>",
        "<li>A\u00f1adida: <a href=\"#new\">New?</a></li>\n<li>Eliminada: Old?</li>",
        "<p class=\"changed\">\u00daltima modificaci\u00f3n: <time datetime=\"2026-01-02\">"};
    const QByteArrayList spanishCollapsed{"Preguntas</h2>\n<div class=\"questions\">\n<section class=\"part\">", ">Enlace a esta pregunta</a></p>"};
    const QByteArrayList spanishMarkdown{"[Pregunta 2](#", "## Novedades\n\nCambios del 2026-01-02:\n\n- A\u00f1adida: [New?](#new)\n",
                                         "*\u00daltima modificaci\u00f3n: 2026-01-02*"};

    QTest::newRow("de") << QByteArray("de") << germanShown << germanCollapsed << germanMarkdown;
    // A region tag uses its base language's words, and the lang attribute keeps the full tag.
    QTest::newRow("de-AT: a region reads as its language") << QByteArray("de-AT") << germanShown << germanCollapsed
                                                          << germanMarkdown;
    // French sets a no-break space before a colon.
    QTest::newRow("fr")
        << QByteArray("fr")
        << QByteArrayList{"Sommaire</h2></summary>\n<ol>", ">Question 2</a></li>",
                          "<span class=\"hidden\">Questions de la section Part</span>", "<span class=\"hidden\">Lien vers cette section</span>",
                          "<span class=\"hidden\">Lien vers cette question</span>", "<a href=\"#contents\">Retour au sommaire</a>",
                          "<label for=\"filter_input\">Filtrer les questions</label>",
                          "q?'R\u00e9sultats\u00a0: '+shown+' sur '+questions.length+(questions.length===1?' question':' questions'):'';",
                          "<h2 id=\"latest-changes\">Nouveaut\u00e9s</h2>\n<p>Modifications du <time datetime=\"2026-01-02\">2026-01-02</time>\u00a0:</p>",
                          "<li>Ajout\u00e9e\u00a0: <a href=\"#new\">New?</a></li>\n<li>Supprim\u00e9e\u00a0: Old?</li>",
                          "<p class=\"changed\">Derni\u00e8re modification le <time datetime=\"2026-01-02\">"}
        << QByteArrayList{"Questions</h2>\n<div class=\"questions\">\n<section class=\"part\">", ">Lien vers cette question</a></p>"}
        << QByteArrayList{"[Question 2](#", "## Nouveaut\u00e9s\n\nModifications du 2026-01-02\u00a0:\n\n- Ajout\u00e9e\u00a0: [New?](#new)\n",
                          "*Derni\u00e8re modification le 2026-01-02*"};
    QTest::newRow("es") << QByteArray("es") << spanishShown << spanishCollapsed << spanishMarkdown;
    // Both parts of the tag match in any case.
    QTest::newRow("ES-mx: in any case") << QByteArray("ES-mx") << spanishShown << spanishCollapsed << spanishMarkdown;
}

// The words around the FAQ's text follow the page's language, none of them left in English.
void TestExporter::pageLanguages()
{
    QFETCH(QByteArray, language);
    QFETCH(QByteArrayList, shown);
    QFETCH(QByteArrayList, collapsed);
    QFETCH(QByteArrayList, markdown);

    // English words that none of the three forms may hold; the quoted pieces target strings inside
    // the filter script.
    const QByteArrayList english{"Contents", "Back to contents", "Link to this", "Filter the questions", "' of '",
                                 "' match'", "Questions in", "What's new", "Changed on", "Added", "Removed", "Last changed"};
    const PageForms forms = pageForms(language.toStdString());
    // The lang attribute repeats the tag exactly as given, case included, as the ES-mx row needs.
    QVERIFY(forms.shown.startsWith("<!DOCTYPE html>\n<html lang=\"" + language + "\">"));
    // Each form is paired with its own fragments, and all three are checked against the English
    // list.
    for (const auto &[page, present] : {std::pair(forms.shown, shown), std::pair(forms.collapsed, collapsed),
                                        std::pair(forms.markdown, markdown)}) {
        for (const QByteArray &fragment : present)
            QVERIFY2(page.contains(fragment), (fragment + "\nmissing from\n" + page).constData());
        for (const QByteArray &word : english)
            QVERIFY2(!page.contains(word), (word + "\nfound in\n" + page).constData());
    }
}

// Each tag here has no words of its own, so its page must match the English one.
void TestExporter::englishFallback_data()
{
    QTest::addColumn<QByteArray>("language");

    QTest::newRow("a language without words") << QByteArray("xx");
    QTest::newRow("a region of one") << QByteArray("pt-BR");
    // "des" must not pick up "de" by prefix.
    QTest::newRow("a longer language that starts as one with words") << QByteArray("des");
    QTest::newRow("English of a region") << QByteArray("en-GB");
}

// English words, byte for byte as for "en": only the page's lang attribute tells them apart.
void TestExporter::englishFallback()
{
    QFETCH(QByteArray, language);

    // The reference forms, built with "en".
    const PageForms english = pageForms("en");
    const PageForms forms = pageForms(language.toStdString());
    const QByteArray lang = "<html lang=\"" + language + "\">";
    // Only the lang attribute may differ in HTML. replace works on a copy, since it changes the
    // array in place.
    QCOMPARE(forms.shown, QByteArray(english.shown).replace("<html lang=\"en\">", lang));
    QCOMPARE(forms.collapsed, QByteArray(english.collapsed).replace("<html lang=\"en\">", lang));
    // Markdown carries no lang attribute, so it must match byte for byte.
    QCOMPARE(forms.markdown, english.markdown);
    // The reference must itself hold the English change entry, so equality is not met by both
    // forms lacking it.
    QVERIFY(english.shown.contains("<li>Added: <a href=\"#new\">New?</a></li>"));
}

// Runs the tests without creating a QApplication.
QTEST_APPLESS_MAIN(TestExporter)
#include "tst_exporter.moc"
