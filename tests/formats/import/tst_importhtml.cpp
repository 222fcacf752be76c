// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/import/importhtml.h"

#include <QTest>

using namespace Qt::StringLiterals;

#include <algorithm>
#include <ctime>
#include <string>

// Each slot with a _data partner runs once for each row that partner adds.
class TestImportHtml : public QObject
{
    Q_OBJECT

private slots:
    void questions_data();
    void questions();
    void answers_data();
    void answers();
    void textUnderNoQuestion_data();
    void textUnderNoQuestion();
    void charsets_data();
    void charsets();
    void title_data();
    void title();
    void hostile_data();
    void hostile();
    void manyAttributes_data();
    void manyAttributes();
    void linearTime_data();
    void linearTime();
};

namespace {

// Sections as "# name", questions as their text.
QStringList outline(const ImportedFaq &faq)
{
    // Entries keep page order, so the comparison checks both text and order.
    QStringList lines;
    for (const ImportedEntry &e : faq.entries) {
        const QString text = QString::fromStdString(e.question);
        lines << (e.kind == ImportedEntry::Kind::Section ? "# " + text : text);
    }
    return lines;
}

std::string page(const std::string &body)
{
    // Wraps a body in a complete document whose title element holds T, so the body is read as page
    // content.
    return "<!DOCTYPE html><html><head><title>T</title></head><body>" + body + "</body></html>";
}

std::string repeated(const std::string &piece, int times)
{
    std::string out;
    // Reserves the final size once, because linearTime builds strings of 100,000 repeats that
    // would otherwise reallocate many times.
    out.reserve(piece.size() * std::size_t(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// count attributes named a0, a1, ... (the parser keeps one of a name), each with value.
std::string attributes(int count, const std::string &value)
{
    // For example, attributes(2, "=x") gives " a0=x a1=x". The value follows the name directly, so
    // it must carry its own "=" and any quotes.
    std::string out;
    for (int i = 0; i < count; ++i)
        out += " a" + std::to_string(i) + value;
    return out;
}

double secondsToRead(const std::string &bytes)
{
    // Starts far above any real run, so the first measurement always replaces it.
    double best = 1e9;
    // The fastest of three runs is kept, so a single run slowed by other work does not fail the
    // test.
    for (int run = 0; run < 3; ++run) {
        const std::clock_t start = std::clock();
        const ImportedFaq faq = readHtml(bytes);
        // std::clock measures processor time of this process, converted to seconds with
        // CLOCKS_PER_SEC.
        best = std::min(best, double(std::clock() - start) / CLOCKS_PER_SEC);
    }
    return best;
}

} // namespace

void TestImportHtml::questions_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("expected");

    // The heading level just below the page's h1 becomes sections and the level below that becomes
    // questions. The nav link, the commented-out heading and the footer heading must not appear.
    QTest::newRow("headings: level below holds questions, navigation and comments skipped")
        << QString::fromStdString(page(
               "<nav><ul><li><a href='#a'>Nav?</a></li></ul></nav><h1>FAQ</h1><!-- <h3>Hidden?</h3> -->"
               "<h2>Install</h2><h3 id=a>How do I install?</h3><p>Run it.</p>"
               "<h3>Install fails on Windows</h3><p>Use WSL.</p><h2>Use</h2><h3>Why blue?</h3><p>Sky.</p>"
               "<footer><h3>Who are we?</h3></footer>"))
        << QStringList{"# Install", "How do I install?", "Install fails on Windows", "# Use", "Why blue?"};
    // A heading that links to its own id still counts, while "See also" is dropped even though
    // text follows it.
    QTest::newRow("heading that links to itself, page parts not questions")
        << QString::fromStdString(page("<h2 id=x><a href='#x'>Can I?</a></h2><p>Yes.</p><h2>See also</h2><p>x</p>"
                                       "<h2>Will it?</h2><p>No.</p>"))
        << QStringList{"Can I?", "Will it?"};
    // The contents box repeats a question and is skipped. The pilcrow and "#" permalink marks are
    // stripped from the question text.
    QTest::newRow("generated page: contents box and permalink signs")
        << QString::fromStdString(page("<div class='contents topic'><ul><li><a href='#a'>Why is it?</a></li></ul></div>"
                                       "<h2 id=a>Why is it?<a class=headerlink href='#a'>\u00b6</a></h2><p>So.</p>"
                                       "<h2>Setup fails<a href='#b'>#</a></h2><p>Fix.</p>"))
        << QStringList{"Why is it?", "Setup fails"};
    // The h2 headings that link to anchors form a table of contents and are skipped. The real h1
    // becomes a section, and "1.2 About this FAQ" stays although it does not ask.
    QTest::newRow("contents set as headings that link elsewhere")
        << QString::fromStdString(page("<h1>Editor FAQ</h1><h2>Table of Contents</h2><h2><a href='#1'>1. General</a></h2>"
                                       "<blockquote><a href='#1.1'>1.1 Is it free?</a></blockquote>"
                                       "<h1><a name=1></a>1. General</h1><h2><a name=1.1></a>1.1 Is it free?</h2>"
                                       "<blockquote><p>Yes.</p></blockquote><h2>1.2 About this FAQ</h2><p>Old.</p>"))
        << QStringList{"# 1. General", "1.1 Is it free?", "1.2 About this FAQ"};
    // The link lists under each contents heading are skipped. The final "Links" heading is kept as
    // a question even though it does not ask.
    QTest::newRow("a contents list under a heading of its own for each section")
        << QString::fromStdString(page("<h1>Contents</h1><h2>Setup</h2><a href='#q1'>Why?</a><br><a href='#q2'>How?</a>"
                                       "<h2>Other</h2><ul><li><a href='#q3'>When?</a></li><li><a href='#q4'>Where?</a></li></ul>"
                                       "<h1>Setup</h1><h2 id=q1>Why?</h2><p>So.</p><h2 id=q2>How?</h2><p>Thus.</p>"
                                       "<h1>Other</h1><h2 id=q3>When?</h2><p>Now.</p><h2 id=q4>Where?</h2><p>Here.</p>"
                                       "<h2>Links</h2><a href='#q1'>See</a> <a href='#q2'>also</a> too.<p>x</p>"))
        << QStringList{"# Setup", "Why?", "How?", "# Other", "When?", "Where?", "Links"};
    // Questions here share the title's h1 level. The h1 classed title is not a question, and links
    // back to the contents entries do not exclude the headings.
    QTest::newRow("questions at the title's level, each linking back to its contents entry")
        << QString::fromStdString(page(
               "<h1 class=title>Tool FAQ</h1><ul><li><a href='#q1' id=c1>Why?</a></li><li><a href='#q2' id=c2>How?</a></li></ul>"
               "<div id=q1><h1><a href='#c1'>Why?</a></h1><p>a</p></div>"
               "<div id=q2><h1><a href='#c2'>How?</a></h1><p>b</p></div>"))
        << QStringList{"Why?", "How?"};
    // Among headings of equal level, the first is taken as the title even without a class.
    QTest::newRow("title first among headings that ask")
        << QString::fromStdString(page("<h1>Tool</h1><h1>Why?</h1><p>a</p><h1>How?</h1><p>b</p>"))
        << QStringList{"Why?", "How?"};
    // An item counts only when its first paragraph asks, so "A note." is dropped.
    QTest::newRow("list items whose first paragraph asks")
        << QString::fromStdString(page("<h1>T</h1><ol><li><p>Why is it slow?</p><p>Old disk.</p></li>"
                                       "<li><p>How do I stop it?</p><pre>kill it</pre></li><li><p>A note.</p></li></ol>"))
        << QStringList{"Why is it slow?", "How do I stop it?"};
    // The first list's terms link to the second list's terms and are skipped as contents, leaving
    // only the second list.
    QTest::newRow("definition list beside a linked table of contents")
        << QString::fromStdString(page("<dl><dt><a href='#1'>What?</a></dt><dt><a href='#2'>Why?</a></dt></dl>"
                                       "<dl><dt id=1>What?</dt><dd>This.</dd><dt id=2>Why?</dt><dd>That.</dd></dl>"))
        << QStringList{"What?", "Why?"};
    // Headings between details blocks become sections.
    QTest::newRow("details and summary, headings between them head sections")
        << QString::fromStdString(page("<h2>Basics</h2><details><summary>Is it free?</summary><p>Yes.</p></details>"
                                       "<h2>Use</h2><details><summary>Does it run offline?</summary>Yes.</details>"))
        << QStringList{"# Basics", "Is it free?", "# Use", "Does it run offline?"};
    // A single heading over all questions is treated as the page's heading, not as a section.
    QTest::newRow("one heading over every question is the page's own")
        << QString::fromStdString(page("<h2>FAQ</h2><details><summary>Is it free?</summary>Yes.</details>"))
        << QStringList{"Is it free?"};
    // Emphasis leading a list item marks a question even when the text does not ask.
    QTest::newRow("list items led by emphasis")
        << QString::fromStdString(page("<ol><li><em>Troubles linking</em><p>Add -lm.</p></li>"
                                       "<li><strong>Is there a C++ binding?</strong> Yes.</li></ol>"))
        << QStringList{"Troubles linking", "Is there a C++ binding?"};
    // Bold leading a paragraph marks a question, while the plain intro paragraph is not one.
    QTest::newRow("paragraphs led by a bold question")
        << QString::fromStdString(page("<p>Intro.</p><p><b>Q1. Can I copy it?</b></p><p>Yes.</p>"
                                       "<p><strong>Why not?</strong> Because.</p>"))
        << QStringList{"Q1. Can I copy it?", "Why not?"};
    // "(2) INSERT is really slow" does not ask, but it is kept because it belongs to a numbered
    // series of bold lead-ins that do; the unnumbered "Note" is not kept.
    QTest::newRow("numbered bold lead-ins that state in a series of them that ask")
        << QString::fromStdString(page("<p><b>(1) How do I add a field?</b></p><p>Alter it.</p>"
                                       "<p><b>(2) INSERT is really slow</b></p><p>Batch.</p><p><b>Note</b> Unnumbered.</p>"
                                       "<p><b>(3) Is it threadsafe?</b></p><p>Yes.</p>"))
        << QStringList{"(1) How do I add a field?", "(2) INSERT is really slow", "(3) Is it threadsafe?"};
    // One page can mix shapes: a list of bold questions, then a heading and a definition list.
    QTest::newRow("a list of questions, then terms that ask further on")
        << QString::fromStdString(page("<ul><li><b>Is it free?</b> Yes.</li><li><b>Does it run on Windows?</b> No.</li></ul>"
                                       "<h2>More</h2><dl><dt>Can I help?</dt><dd>Sure.</dd><dt>Who wrote it?</dt><dd>Us.</dd></dl>"))
        << QStringList{"Is it free?", "Does it run on Windows?", "# More", "Can I help?", "Who wrote it?"};
    // The header row of a two-column table is not taken as a question.
    QTest::newRow("two-column question rows")
        << QString::fromStdString(page("<table><tr><th>Question</th><th>Answer</th></tr>"
                                       "<tr><td>Is it fast?</td><td>Yes.</td></tr><tr><td>Is it small?</td><td>No.</td></tr></table>"))
        << QStringList{"Is it fast?", "Is it small?"};
    // The number in the first cell is joined to the question text with a space. The contents row
    // classed toc is skipped.
    QTest::newRow("rows classed as questions, a contents row skipped")
        << QString::fromStdString(page("<table><tr class=toc><td>1.1. <a href='#q1'>Does it build?</a></td></tr>"
                                       "<tr class=question><td><b>1.1.</b></td><td><p>Does it build?</p></td></tr>"
                                       "<tr class=answer><td></td><td><p>Yes.</p></td></tr>"
                                       "<tr class=question><td><b>1.2.</b></td><td><p>Compiling fails</p></td></tr>"
                                       "<tr class=answer><td></td><td><p>Update.</p></td></tr></table>"))
        << QStringList{"1.1. Does it build?", "1.2. Compiling fails"};
    QTest::newRow("structured data first")
        << QString::fromStdString(
               "<html><head><script type='application/ld+json'>{\"@context\":\"https://schema.org\",\"@graph\":["
               "{\"@type\":\"FAQPage\",\"mainEntity\":[{\"@type\":\"Question\",\"name\":\"Caf\\u00e9 hours?\","
               "\"acceptedAnswer\":{\"@type\":\"Answer\",\"text\":\"<p>Nine.</p>\"}}]}]}</script></head>"
               "<body><h2>Other?</h2><p>x</p></body></html>")
        << QStringList{"Café hours?"};
    // Microdata questions are taken alone, and the heading outside them is ignored.
    QTest::newRow("microdata")
        << QString::fromStdString(page("<div itemscope itemtype='https://schema.org/Question'><h3 itemprop=name>Is it open?</h3>"
                                       "<div itemprop=acceptedAnswer itemscope itemtype='https://schema.org/Answer'>"
                                       "<div itemprop=text>Yes.</div></div></div><h3>Decoy?</h3>"))
        << QStringList{"Is it open?"};
    // Invalid JSON-LD is ignored and the page is read as if it had none. This input also lacks
    // html and body tags.
    QTest::newRow("broken structured data falls back to the page")
        << QString::fromStdString("<script type='application/ld+json'>{\"@type\":\"Question\",</script>"
                                  "<h2>Real?</h2><p>Yes.</p>")
        << QStringList{"Real?"};
    // Headings inside script, style and template elements never count.
    QTest::newRow("scripts, styles and templates hold no questions")
        << QString::fromStdString(page("<script>document.write('<h2>No?</h2>')</script><style>h2{}</style>"
                                       "<template><h2>Nor?</h2></template><h2>Yes?</h2><p>a</p>"))
        << QStringList{"Yes?"};
    // A preformatted plain-text FAQ is split at its numbered lines, the unnumbered first line is
    // not a question, and entities are decoded.
    QTest::newRow("a plain-text FAQ wrapped in a page")
        << QString::fromStdString(page("<pre>Widget FAQ\n\n1. Why?\n   Because.\n\n2. How &amp; when?\n   So.\n</pre>"))
        << QStringList{"1. Why?", "2. How & when?"};
    // A page without questions gives no entries rather than an error.
    QTest::newRow("no questions") << QString::fromStdString(page("<p>Just text.</p>")) << QStringList{};
}

void TestImportHtml::questions()
{
    QFETCH(QString, html);
    QFETCH(QStringList, expected);
    // outline reduces the result to section and question text, so each row compares structure
    // only.
    QCOMPARE(outline(readHtml(html.toStdString())), expected);
}

void TestImportHtml::answers_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("markdown");

    // Inline code holding a backtick is wrapped in double backticks with padding spaces, a link
    // target containing a space is put in angle brackets, and a literal asterisk is escaped.
    QTest::newRow("paragraphs and inline markup")
        << "<p>Run <code>make `x`</code> as <b>root</b>, <em>not</em> <a href='https://x.org/a b'>you</a>.</p><p>Then 2 * 3.</p>"
        << "Run `` make `x` `` as **root**, *not* [you](<https://x.org/a b>).\n\nThen 2 \\* 3.";
    // The ordered list keeps its start number and is indented two spaces under its parent item.
    QTest::newRow("lists, nested and numbered")
        << "<ul><li>one</li><li>two<ol start=3><li>three</li></ol></li></ul>"
        << "- one\n- two\n  3. three";
    // The fence is one backtick longer than the longest backtick run inside, four against three
    // here, so the content cannot close it.
    QTest::newRow("preformatted text fenced beyond its backticks")
        << "<p>Type:</p><pre>\n```\n  indented\n</pre>" << "Type:\n\n````\n```\n  indented\n````";
    // A blockquote after other text keeps "> " on each line, with a bare ">" line between its
    // paragraphs.
    QTest::newRow("blockquote inside an answer") << "<p>He said:</p><blockquote><p>a</p><p>b</p></blockquote>"
                                                 << "He said:\n\n> a\n>\n> b";
    // When a blockquote holds the whole answer, its contents are kept without quote marks.
    QTest::newRow("a whole answer indented by a blockquote")
        << "<blockquote><p>a</p><ul><li>b</li></ul></blockquote>" << "a\n\n- b";
    // Cells are joined with " | " and rows with line breaks, and a short row simply has fewer
    // cells.
    QTest::newRow("table as text rows") << "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>"
                                        << "a | b\nc";
    // A bold term is marked with one pair of double asterisks, not nested pairs.
    QTest::newRow("strong inside strong marked once") << "<dl><dt><b>Aim:</b></dt><dd>x</dd></dl>" << "**Aim:**\n\nx";
    // Headings inside an answer become bold paragraphs rather than new questions.
    QTest::newRow("headings inside an answer are strong, not structure")
        << "<h4>Note</h4><p>x</p>" << "**Note**\n\nx";
    // Only the leading "A:" marker is dropped; the same letters later in the sentence stay.
    QTest::newRow("answer markers dropped") << "<p><b>A:</b> Yes, A: is a drive.</p>" << "Yes, A: is a drive.";
    // br becomes a line break. Whitespace-only emphasis, the script, the hidden span and a table
    // row holding only a no-break space all vanish.
    QTest::newRow("line break, empty emphasis, hidden parts, spacer rows")
        << "<p>a<br>b<b> </b><script>x()</script><span hidden>h</span></p><table><tr><td>&nbsp;</td></tr></table>"
        << "a\nb";
}

void TestImportHtml::answers()
{
    QFETCH(QString, answer);
    QFETCH(QString, markdown);
    // The answer sits in a div after question "Q?", and the following question "Next?" ends it;
    // only the first entry's answer is compared.
    const ImportedFaq faq = readHtml(page("<div><h2>Q?</h2>" + answer.toStdString() + "</div><h2>Next?</h2>"));
    QVERIFY(!faq.entries.empty());
    QCOMPARE(QString::fromStdString(faq.entries.front().answer), markdown);
}

void TestImportHtml::textUnderNoQuestion_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("answers");

    // The li and p tags are left unclosed, and the paragraph after the list joins the last item's
    // answer.
    QTest::newRow("list items, text after the list")
        << "<h1>T</h1><ul><li><b>Why?</b><p>a<li><b>How?</b><p>b</ul><p>After.</p>" << QStringList{"a", "b\n\nAfter."};
    // "Contact" does not ask, so it and its text fold into the last answer, with the heading
    // turned bold.
    QTest::newRow("definition list, a heading that asks nothing after it")
        << "<dl><dt>Why?</dt><dd>a</dd><dt>How?</dt><dd>b</dd></dl><p>After.</p><h2>Contact</h2><p>Mail.</p>"
        << QStringList{"a", "b\n\nAfter.\n\n**Contact**\n\nMail."};
}

// Text that no question holds stays, once, in the answer before it.
void TestImportHtml::textUnderNoQuestion()
{
    QFETCH(QString, body);
    QFETCH(QStringList, answers);
    QStringList got;
    // Each entry adds one answer, so the expected list also fixes how many questions are found.
    for (const ImportedEntry &entry : readHtml(page(body.toStdString())).entries)
        got << QString::fromStdString(entry.answer);
    QCOMPARE(got, answers);
}

void TestImportHtml::charsets_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("question");

    // These bytes must read the same under each label below, so each row checks either that a
    // label is honoured or, without one, that the fallback matches.
    const QByteArray e = "<h2>Caf\xE9 \x93open\x94?</h2><p>a</p>";
    QTest::newRow("meta charset") << "<meta charset=windows-1252>" + e << u"Café “open”?"_s;
    QTest::newRow("http-equiv") << "<meta http-equiv='Content-Type' content='text/html; charset=ISO-8859-1'>" + e
                                << u"Café “open”?"_s;
    QTest::newRow("xml declaration") << "<?xml version='1.0' encoding='iso-8859-1'?>" + e << u"Café “open”?"_s;
    // With no label and bytes that are not valid UTF-8, the reader falls back to a single-byte
    // encoding that gives the same text as the labelled rows.
    QTest::newRow("no label, not UTF-8") << e << u"Café “open”?"_s;
    QTest::newRow("no label, UTF-8") << QByteArray("<h2>Caf\xC3\xA9?</h2><p>a</p>") << u"Café?"_s;
    // The byte order mark wins over a meta label that names another encoding.
    QTest::newRow("UTF-8 byte order mark over a wrong label")
        << QByteArray("\xEF\xBB\xBF<meta charset=windows-1252><h2>Caf\xC3\xA9?</h2>") << u"Café?"_s;
    // The length is given because the bytes contain NULs, which would otherwise end the literal
    // early; the little-endian UTF-16 byte order mark selects the decoding.
    QTest::newRow("UTF-16 byte order mark") << QByteArray("\xFF\xFE<\0h\0\x32\0>\0\xE9\0?\0", 14) << u"é?"_s;
    // Declared UTF-8 is kept despite one invalid byte, which becomes U+FFFD instead of switching
    // the encoding.
    QTest::newRow("labelled UTF-8 with a stray byte")
        << QByteArray("<meta charset=utf-8><h2>a\xFF b?</h2>") << u"a\uFFFD b?"_s;
}

void TestImportHtml::charsets()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, question);
    const ImportedFaq faq = readHtml(bytes.toStdString());
    // Every row holds exactly one question.
    QCOMPARE(faq.entries.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(faq.entries[0].question), question);
}

void TestImportHtml::title_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("title");

    // The title element wins over h1, and inner whitespace, including the newline, collapses to
    // single spaces.
    QTest::newRow("title element") << "<title> My\n FAQ </title><h1>Other</h1>" << "My FAQ";
    // Without a title element, the first h1 gives the title, with its inline markup removed.
    QTest::newRow("first h1 without a title") << "<h1>Widget <i>FAQ</i></h1><h1>Second</h1>" << "Widget FAQ";
    // With neither, the leading line break and spaces are dropped.
    QTest::newRow("neither: the first line of the page's text") << "<p>\n  text</p>" << "text";
}

void TestImportHtml::title()
{
    QFETCH(QString, html);
    QFETCH(QString, title);
    QCOMPARE(QString::fromStdString(readHtml(html.toStdString()).title), title);
}

void TestImportHtml::hostile_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Each row only has to be read without crashing or hanging; hostile checks just that no entry
    // has an empty question.
    QTest::newRow("empty") << QByteArray();
    // The explicit length keeps the embedded NUL bytes.
    QTest::newRow("binary") << QByteArray("\0\xFF\xFE\x01<\0h2\x80>?", 12);
    QTest::newRow("unclosed tags") << QByteArray("<h2>Q?<p><b><i><ul><li><table><tr><td><details><summary>S?");
    // The comment and the attribute value never close, so reading must stop at the end of input.
    QTest::newRow("unterminated comment and attribute") << QByteArray("<h2>Q?</h2><!-- <h2>x?</h2><p title='");
    QTest::newRow("invalid UTF-8 everywhere") << QByteArray("<h2>\xC0\xAF\xED\xA0\x80?</h2><p>\xF8\x88</p>");
    // 100,000 open brackets: a reader that recursed once per level would need that many stack
    // frames.
    QTest::newRow("nested JSON") << QByteArray::fromStdString(
        "<script type=application/ld+json>" + repeated("[", 100000) + "</script>");
    QTest::newRow("bad JSON escapes") << QByteArray("<script type=application/ld+json>{\"@type\":\"Question\","
                                                    "\"name\":\"\\ud800\\u12\"}</script>");
}

void TestImportHtml::hostile()
{
    QFETCH(QByteArray, bytes);
    const ImportedFaq faq = readHtml(bytes.toStdString());
    for (const ImportedEntry &e : faq.entries)
        QVERIFY(!e.question.empty());
}

// The parser's time grows with the square of a tag's attributes (20,000 took 6 s): past the
// first thousand they are left out before it parses, and named, and the page reads as before.
void TestImportHtml::manyAttributes_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("leftOut");

    // Exactly 1000 attributes is within the limit, so nothing is left out.
    QTest::newRow("a thousand")
        << QString::fromStdString("<h2" + attributes(1000, "") + ">Why?</h2><p>Because.</p>") << QStringList{};
    // Each leftOut text reads "line: count attributes of <tag> past the first 1000".
    QTest::newRow("two thousand on a start tag")
        << QString::fromStdString("<h2" + attributes(2000, "") + ">Why?</h2><p>Because.</p>")
        << QStringList{"1: 1000 attributes of <h2> past the first 1000"};
    QTest::newRow("100,000 with values holding '>', on line 3")
        << QString::fromStdString("<h2>Why?</h2>\n\n<p" + attributes(100'000, "='>' ") + ">Because.</p>")
        << QStringList{"3: 99000 attributes of <p> past the first 1000"};
    // End tags and self-closing tags are trimmed too: 1500 gives 500, and 1001 gives 1, written in
    // the singular.
    QTest::newRow("on an end tag and a self-closing one")
        << QString::fromStdString("<h2>Why?</h2" + attributes(1500, "=x") + "><p>Because.<br" + attributes(1001, "") + "/></p>")
        << QStringList{"1: 500 attributes of <h2> past the first 1000", "1: 1 attribute of <br> past the first 1000"};
}

void TestImportHtml::manyAttributes()
{
    QFETCH(QString, html);
    QFETCH(QStringList, leftOut);
    // Despite any trimming, the page must still read as one question whose answer starts with
    // "Because.".
    const ImportedFaq faq = readHtml(html.toStdString());
    QCOMPARE(faq.entries.size(), std::size_t(1));
    QCOMPARE(faq.entries[0].question, std::string("Why?"));
    QVERIFY(faq.entries[0].answer.starts_with("Because."));
    QStringList found;
    // Each left-out part becomes its source line, a colon and its description, in the order the
    // reader reports them.
    for (const ImportedFaq::LeftOut &part : faq.leftOut)
        found << QString::number(part.sourceLine) + ": " + QString::fromStdString(part.what);
    QCOMPARE(found, leftOut);
}

// Each shape read at two sizes: a quadratic reader takes 16 times as long at four times the
// size. Processor time, so that other work on the machine does not count.
void TestImportHtml::linearTime_data()
{
    QTest::addColumn<QString>("piece");

    QTest::newRow("nested divisions") << "<div>";
    QTest::newRow("nested emphasis") << "<i><b>";
    QTest::newRow("nested lists") << "<ul><li>";
    QTest::newRow("nested quotes") << "<blockquote>x";
    QTest::newRow("terms in one list") << "<dt>Why?<dd>x";
    QTest::newRow("question headings") << "<h3>Why?</h3><p>x</p>";
    QTest::newRow("cells without rows") << "<td>Why?</td>";
}

void TestImportHtml::linearTime()
{
    QFETCH(QString, piece);
    // The small input has 25,000 pieces and the large one 100,000.
    const int times = 25000;
    // The leading question heading gives the page a question, so the repeated pieces are read as
    // content after it.
    const std::string small = "<h2>Why?</h2>" + repeated(piece.toStdString(), times);
    const std::string large = "<h2>Why?</h2>" + repeated(piece.toStdString(), times * 4);
    const double base = secondsToRead(small);
    const double four = secondsToRead(large);
    // Linear reading takes about 4 times as long at four times the size, and quadratic reading
    // about 16 times. The bound of 8 lies between the two, and 0.05 s of slack keeps very fast
    // runs, where clock resolution dominates, from failing.
    QVERIFY2(four < 8 * base + 0.05, qPrintable(QString("%1 s at n, %2 s at 4n").arg(base).arg(four)));
}

QTEST_APPLESS_MAIN(TestImportHtml)
#include "tst_importhtml.moc"
