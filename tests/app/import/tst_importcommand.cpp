// SPDX-License-Identifier: GPL-3.0-or-later
// nobrex-import run as a user runs it: exit codes and messages, nothing partial left behind,
// a FAQ exported to Markdown coming back as the same blocks, and hostile input.
#include "document/texts.h"

#include "document/faqformat.h"
#include "formats/export/exporter.h"

#include "formats/shared/cmarktree.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>

// Registers Markup with Qt's meta-type system so it can be a QTest data column in roundTrip_data
// and be read back with QFETCH.
Q_DECLARE_METATYPE(Markup)

class TestImportCommand : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before every test function, so each one starts from the same directory
    // contents.
    void init();
    void errors_data();
    void errors();
    void failedWriteKeepsOldOutput();
    void fallbackTitle_data();
    void fallbackTitle();
    void roundTrip_data();
    void roundTrip();
    void hostileInput_data();
    void hostileInput();
    void titleOfFirstLine();
    void noQuestions_data();
    void noQuestions();
    void everyWordKept_data();
    void everyWordKept();
    void anchorsKept_data();
    void anchorsKept();
    void linearTime();

private:
    // What one run of a command left: its exit code and everything it wrote to standard output and
    // standard error.
    struct Result
    {
        // Stays -1 when the process did not exit normally, so a crash never matches an expected
        // exit code of 0, 1 or 2.
        int code = -1;
        QByteArray out;
        QByteArray err;
    };
    // Runs program in m_dir and waits for it. A non-empty limitFileSize caps the size of files the
    // child may write.
    Result run(const QString &program, const QStringList &args, const QString &limitFileSize = {});
    // Maps a bare file name into the test's temporary directory, where every command runs.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Fails the current test if the file cannot be opened or is written short.
    static void write(const QString &name, const QByteArray &bytes);
    // Yields "(missing)" for a file that cannot be opened, so a comparison with absent output
    // fails and shows why.
    static QByteArray read(const QString &name);

    // One directory for the whole class; init empties it before each test function, so earlier
    // outputs never leak into file-list checks.
    QTemporaryDir m_dir;
};

namespace {

// The contents of faq.md at the start of every test; errors checks that no failing run changes
// them.
const QByteArray Markdown = "# FAQ\n\n## Why?\n\nBecause.\n";

// Copies a string_view into a QByteArray so QCOMPARE can print both sides when they differ.
QByteArray bytes(std::string_view text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Splits on runs of whitespace and drops empty parts, so " a  b\n" gives {"a", "b"} whatever the
// spacing.
QStringList wordsOf(const QString &text)
{
    return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

// The words a reader of the Markdown sees: its escapes and character references resolved,
// its markup gone, its raw HTML as written (an anchor that strays into a text shows).
QStringList renderedWords(const std::string &markdown)
{
    // The OwnedNode holds the tree, which outlives the iterator freed below.
    const OwnedNode root = parseCommonMark(markdown, CMARK_OPT_DEFAULT);
    std::string text;
    cmark_iter *iter = cmark_iter_new(root.get());
    // The iterator reports a container node twice, on ENTER and on EXIT. Leaf nodes such as text,
    // code and raw HTML are reported once, as ENTER.
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node *node = cmark_iter_get_node(iter);
        // Taking the literal only on ENTER appends each leaf's text exactly once.
        if (const char *literal = cmark_node_get_literal(node); literal && event == CMARK_EVENT_ENTER)
            text += literal;
        // Blocks and line breaks part words.
        const cmark_node_type type = cmark_node_get_type(node);
        // Block nodes add a space on both entry and exit, so "A" in one paragraph and "B" in the
        // next become two words, not "AB".
        const bool block = (type & CMARK_NODE_TYPE_MASK) == CMARK_NODE_TYPE_BLOCK;
        if (block || type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK)
            text += ' ';
    }
    cmark_iter_free(iter);
    return wordsOf(QString::fromStdString(text));
}

// An empty range gives an empty string without calling linesText.
std::string linesOf(const FaqOutline &faq, std::size_t first, std::size_t end)
{
    return first < end ? faq.linesText(first, end) : std::string();
}

// The imported lines of [first, end) before the importer put a backslash in front of those
// that would read as structure, each of which its report must name.
std::string importedLines(const FaqOutline &faq, std::size_t first, std::size_t end, const QByteArray &report)
{
    std::set<std::size_t> changed;
    // MultilineOption lets ^ match at the start of every report line, not just the first.
    static const QRegularExpression named("^nobrex-import: line ([0-9]+) .*a backslash put before",
                                          QRegularExpression::MultilineOption);
    for (auto it = named.globalMatch(QString::fromUtf8(report)); it.hasNext();)
        changed.insert(it.next().captured(1).toULongLong() - 1);
    std::string text;
    for (std::size_t i = first; i < end; ++i) {
        std::string line(faq.lines()[i]);
        // Drops only the first backslash of a named line: "\# Not a heading" comes back as "# Not
        // a heading". Lines the report does not name keep every backslash.
        if (changed.contains(i) && line.find('\\') != std::string::npos)
            line.erase(line.find('\\'), 1);
        // Every line is newline-terminated, so the joined text parses as the same lines.
        text += line + '\n';
    }
    return text;
}

// The words of lines [first, end) as their author wrote them to be read.
QStringList wordsOf(const FaqOutline &faq, std::size_t first, std::size_t end, Markup markup)
{
    const std::string text = linesOf(faq, first, end);
    // A Markdown source is read as it renders. A plain source is read as written, split on
    // whitespace.
    return markup == Markup::Markdown ? renderedWords(text) : wordsOf(QString::fromStdString(text));
}

// The words of a text: runs of letters and digits, case folded.
std::set<QString> tokensOf(const QString &text)
{
    // Unicode properties make \w match letters beyond ASCII, and case folding makes "Why" and
    // "why" one token. The result is a set, so it tells only whether a word is present, never how
    // often.
    static const QRegularExpression word("\\w+", QRegularExpression::UseUnicodePropertiesOption);
    std::set<QString> tokens;
    for (auto it = word.globalMatch(text.toCaseFolded()); it.hasNext();)
        tokens.insert(it.next().captured());
    return tokens;
}

// The words a reader of the source sees, by its format: Markdown rendered, without tags.
std::set<QString> sourceTokens(const QByteArray &source, const QString &format)
{
    // For Markdown the rendered words are joined with spaces. Any other format starts from the raw
    // UTF-8 text.
    QString text = format == "markdown" ? renderedWords(source.toStdString()).join(' ') : QString::fromUtf8(source);
    // Tags are markup, in a page and in Markdown's raw HTML alike.
    if (format != "text")
        text.replace(QRegularExpression("<[^>]*>"), " ");
    return tokensOf(text);
}

// Documents built from every order of three parts a FAQ mixes: each must come back whole.
void addGeneratedDocuments()
{
    // Three nested loops over four parts, repeats allowed, give 4 × 4 × 4 = 64 documents per
    // format. Each Markdown one has a "# Title" heading and ends with the question "How mu?".
    const std::vector<std::pair<const char *, QByteArray>> markdown = {
        {"section", "## Section alpha\n\n"}, {"question", "### Why beta?\n\nGamma delta.\n\n"},
        {"statement", "### Epsilon zeta\n\nEta theta.\n\n"}, {"prose", "Iota kappa lambda.\n\n"}};
    for (const auto &[a, first] : markdown) {
        for (const auto &[b, second] : markdown) {
            for (const auto &[c, third] : markdown) {
                QTest::addRow("markdown: %s, %s, %s", a, b, c)
                    << "markdown" << QByteArray("# Title\n\n") + first + second + third + "### How mu?\n\nNu.\n";
            }
        }
    }
    // The plain-text parts: a prose paragraph, two numbered questions with indented answers, and a
    // section underlined with "=".
    const std::vector<std::pair<const char *, QByteArray>> text = {
        {"prose", "Omicron pi rho.\n\n"}, {"question", "1. Why sigma?\n\n   Tau upsilon.\n\n"},
        {"other question", "2. How phi?\n\n   Chi psi.\n\n"}, {"section", "Alef part\n=========\n\nBet gimel.\n\n"}};
    for (const auto &[a, first] : text) {
        for (const auto &[b, second] : text) {
            for (const auto &[c, third] : text)
                QTest::addRow("text: %s, %s, %s", a, b, c) << "text" << QByteArray("Omega FAQ\n\n") + first + second + third;
        }
    }
}

} // namespace

void TestImportCommand::write(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A short write fails the test here, so later checks never run on a truncated input.
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestImportCommand::read(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TestImportCommand::Result TestImportCommand::run(const QString &program, const QStringList &args,
                                                 const QString &limitFileSize)
{
    QProcess process;
    // Relative arguments such as "faq.md" or "none/out.txt" resolve inside m_dir.
    process.setWorkingDirectory(m_dir.path());
    if (limitFileSize.isEmpty())
        process.start(program, args);
    else
        process.start("prlimit", QStringList{"--fsize=" + limitFileSize, "--", program} + args);
    // Waits at most 120000 ms (two minutes); the large hostile inputs need the headroom.
    process.waitForFinished(120000);
    // Standard output and standard error are read only after the wait, once the process has ended.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

void TestImportCommand::init()
{
    // Hidden entries are removed too, so a leftover temporary file from an earlier run cannot
    // break the exact file lists checked later.
    for (const QFileInfo &entry : QDir(m_dir.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QVERIFY(entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath()));
    write(path("faq.md"), Markdown);
    // The "folder" rows need a directory that exists, both as an input and as an output.
    QVERIFY(QDir(m_dir.path()).mkdir("folder"));
}

// Exit code 1 marks a file that cannot be read, parsed or written. Code 2 marks a command line
// that cannot be used. Each message is matched as a prefix of standard error.
void TestImportCommand::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("missing input") << QStringList{"missing.md", "-o", "out.txt"} << 1
                                   << QByteArray("nobrex-import: missing.md: No such file or directory\n");
    QTest::newRow("folder") << QStringList{"folder", "-o", "out.txt"} << 1 << QByteArray("nobrex-import: folder: is a folder\n");
    QTest::newRow("binary input") << QStringList{"binary.md", "-o", "out.txt"} << 1
                                  << QByteArray("nobrex-import: binary.md: holds binary data, not a FAQ\n");
    QTest::newRow("unclosed quote in a table") << QStringList{"unclosed.csv", "-o", "out.txt"} << 1
                                               << QByteArray("nobrex-import: unclosed.csv: input line 2: a quoted field opens here and is never closed\n");
    QTest::newRow("output in a missing folder") << QStringList{"faq.md", "-o", "none/out.txt"} << 1
                                                << QByteArray("nobrex-import: none/out.txt: cannot be written: No such file or directory\n");
    QTest::newRow("output is a folder") << QStringList{"faq.md", "-o", "folder"} << 1
                                        << QByteArray("nobrex-import: folder: is a folder\n");
    QTest::newRow("unknown option") << QStringList{"--bogus", "faq.md"} << 2 << QByteArray("nobrex-import: --bogus: unknown option\n");
    QTest::newRow("-h with a value") << QStringList{"-hx", "faq.md"} << 2 << QByteArray("nobrex-import: -h: takes no value\n");
    QTest::newRow("unknown format") << QStringList{"--from", "pdf", "faq.md"} << 2
                                    << QByteArray("nobrex-import: --from: unknown format 'pdf' (markdown, html, text or csv)\n");
    QTest::newRow("value missing") << QStringList{"faq.md", "-o"} << 2 << QByteArray("nobrex-import: -o: needs a value\n");
    QTest::newRow("no input") << QStringList{"-o", "out.txt"} << 2 << QByteArray("nobrex-import: INPUT: no input given\n");
    QTest::newRow("two inputs") << QStringList{"faq.md", "other.md"} << 2
                                << QByteArray("nobrex-import: other.md: one input at a time\n");
    QTest::newRow("anchors over the output") << QStringList{"faq.md", "-o", "out.txt", "--anchors", "out.txt"} << 2
                                             << QByteArray("nobrex-import: out.txt: is the output\n");
    // "./faq.md" names the input through a different spelling, so the command has to compare the
    // files, not the strings.
    QTest::newRow("output over the input") << QStringList{"faq.md", "-o", "./faq.md"} << 2
                                           << QByteArray("nobrex-import: ./faq.md: is the input itself\n");
}

void TestImportCommand::errors()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QByteArray, message);

    // 800 bytes of a repeated 8-byte pattern. It is written in every row, so the file list at the
    // end is the same for each row.
    write(path("binary.md"), QByteArray("\x7F" "ELF\0\0\x01\x02", 8).repeated(100));
    write(path("unclosed.csv"), "question,answer\n\"Q1?,A1\n" + QByteArray("Q?,A\n").repeated(100'000));
    const Result result = run(NOBREX_IMPORT, args);
    QCOMPARE(result.code, code);
    // A failing run writes nothing to standard output, whatever the cause.
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.startsWith(message), result.err.constData());
    // The hint to run --help appears exactly for usage errors, code 2, and never for file errors.
    QCOMPARE(result.err.contains("Try 'nobrex-import --help'"), code == 2);
    QCOMPARE(read(path("faq.md")), Markdown);
    // Only the three input files exist afterwards: no output, partial file or temporary file
    // remains. "folder" is a directory, so QDir::Files leaves it out.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"binary.md", "faq.md", "unclosed.csv"}));
}

void TestImportCommand::failedWriteKeepsOldOutput()
{
    QByteArray big;
    // Each entry is about 70 bytes, so 2000 of them make roughly 140 KB, far past the 20000-byte
    // limit set below.
    for (int i = 0; i < 2000; ++i)
        big += "## Question " + QByteArray::number(i) + "?\n\nAn answer long enough to pass the file size limit.\n\n";
    write(path("big.md"), big);
    // CRLF line endings make the surviving content easy to tell apart from any new output.
    write(path("out.txt"), "old\r\n");
    const Result result = run(NOBREX_IMPORT, {"big.md", "-o", "out.txt"}, "20000");
    QCOMPARE(result.code, 1);
    QVERIFY2(result.err.startsWith("nobrex-import: out.txt: cannot be written"), result.err.constData());
    // The old output must survive byte for byte, so the command cannot have truncated out.txt
    // before the write failed.
    QCOMPARE(read(path("out.txt")), QByteArray("old\r\n"));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"big.md", "faq.md", "out.txt"}));

    // Without the limit, the same input imports. --title replaces the title line, and the output
    // uses CRLF line endings.
    const Result done = run(NOBREX_IMPORT, {"big.md", "--title", "Big", "-o", "out.txt"});
    QCOMPARE(done.code, 0);
    QVERIFY(read(path("out.txt")).startsWith("Big\r\n" + S + "\r\nQuestion 0?\r\n---\r\n"));
    // Even a successful run reports its counts on standard error.
    QCOMPARE(done.err, QByteArray("nobrex-import: big.md: 2000 questions, 0 sections\n"));
}

void TestImportCommand::fallbackTitle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("title");

    // Starts with a plain paragraph, so that paragraph's first line is the title in each Markdown
    // row.
    const QByteArray faq = "Some words first.\n\n## Why?\n\nBecause.\n";
    // A "## " heading marker in front of the first line is markup, not part of the title.
    QTest::newRow("first line") << "faq.md" << "## " + faq << QByteArray("Some words first.");
    // A front-matter block is skipped, even though it holds its own title field.
    QTest::newRow("after front matter") << "faq.md" << "---\ntitle: x\n---\n" + faq << QByteArray("Some words first.");
    QTest::newRow("after a byte order mark") << "faq.md" << "\xEF\xBB\xBF" + faq << QByteArray("Some words first.");
    QTest::newRow("page text, not its markup") << "faq.html" << QByteArray("<body><h2>Why?</h2><p>Because.</p>\n")
                                               << QByteArray("Why?");
    // A table has no line to take a title from, so the file name without its suffix becomes the
    // title.
    QTest::newRow("table's file name") << "Help desk.csv" << QByteArray("Why?,Because.\n") << QByteArray("Help desk");
}

// The title line when neither --title nor the document names one.
void TestImportCommand::fallbackTitle()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, title);

    write(path(name), input);
    const Result result = run(NOBREX_IMPORT, {name});
    QCOMPARE(result.code, 0);
    // The title is everything before the first CRLF of the output.
    QCOMPARE(result.out.left(result.out.indexOf("\r\n")), title);
}

void TestImportCommand::roundTrip_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<Markup>("markup");
    // FIXTURES is a directory given at build time. Each .txt file in it becomes one row, read as
    // plain text.
    for (const QString &name : QDir(FIXTURES).entryList({"*.txt"}, QDir::Files)) {
        QTest::addRow("%s", qPrintable(name)) << QString(FIXTURES) + "/" + name << Markup::Plain;
        // The others are no CommonMark.
        if (name == "commonmark-faq.txt" || name == "sections-faq.txt")
            QTest::addRow("%s, CommonMark", qPrintable(name)) << QString(FIXTURES) + "/" + name << Markup::Markdown;
    }
}

// The blocks of a FAQ exported to Markdown come back, sections with nothing under them too:
// the same questions, and answers that read as the exported ones do. An answer comes back as
// Markdown, so it is compared as a reader sees it once rendered.
void TestImportCommand::roundTrip()
{
    QFETCH(QString, fixture);
    QFETCH(Markup, markup);
    // Markdown rows export with --markup markdown, so the answers in faq.md hold CommonMark as
    // written.
    const QStringList markupArgs = markup == Markup::Markdown ? QStringList{"--markup", "markdown"} : QStringList{};
    // Exports the fixture to Markdown, then imports that Markdown back into back.txt.
    QCOMPARE(run(NOBREX_EXPORT, markupArgs + QStringList{fixture, "-o", "faq.md"}).code, 0);
    const Result imported = run(NOBREX_IMPORT, {"faq.md", "-o", "back.txt"});
    QCOMPARE(imported.code, 0);

    const FaqOutline original(read(fixture).toStdString());
    const FaqOutline back(read(path("back.txt")).toStdString());
    // The introductions are compared from line index 1 up to introductionEnd. The imported one is
    // Markdown and is compared as it renders.
    QCOMPARE(renderedWords(linesOf(back, 1, back.introductionEnd())),
             wordsOf(original, 1, original.introductionEnd(), markup));
    // Blocks are matched by position, so the counts must agree before the pairwise loop can index
    // both lists.
    QCOMPARE(back.blocks().size(), original.blocks().size());
    for (std::size_t k = 0; k < original.blocks().size(); ++k) {
        const auto &a = original.blocks()[k];
        const auto &b = back.blocks()[k];
        QCOMPARE(b.section, a.section);
        if (a.section) {
            // A section is compared by its name alone; it has no answer to check.
            QCOMPARE(bytes(back.sectionName(b)), bytes(original.sectionName(a)));
            continue;
        }
        if (markup == Markup::Markdown) {
            // The question comes back as the text its Markdown shows.
            QCOMPARE(wordsOf(QString::fromStdString(back.questionText(b))), renderedWords(original.questionText(a)));
        } else {
            // Markdown keeps no blanks at the start of a line of a heading, so neither can the
            // question come back with them.
            QCOMPARE(b.questionEnd - b.questionFirst, a.questionEnd - a.questionFirst);
            // Compares line by line, with the original trimmed because a Markdown heading cannot
            // keep leading blanks.
            for (std::size_t i = 0; i < a.questionEnd - a.questionFirst; ++i)
                QCOMPARE(bytes(back.lines()[b.questionFirst + i]), bytes(original.lines()[a.questionFirst + i]).trimmed());
        }
        // Strips the backslashes the importer added and reported before rendering, so the words
        // read the same as the original answer's.
        QCOMPARE(renderedWords(importedLines(back, b.answerFirst, b.answerEnd, imported.err)),
                 wordsOf(original, a.answerFirst, a.answerEnd, markup));
    }
}

void TestImportCommand::hostileInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("report");

    // Bytes that are not valid UTF-8 must not stop the import; the check at the end needs valid
    // UTF-8 output.
    QTest::newRow("invalid UTF-8") << QByteArray("## Caf\xE9 \xFF?\n\nOui.\n") << QStringList{"--from", "markdown"}
                                   << QByteArray(": 1 question, 0 sections\n");
    // A single line of 10,000,000 bytes must still import as one question.
    QTest::newRow("a 10 MB line") << QByteArray("## Why?\n\n") + QByteArray(10'000'000, 'x') << QStringList{"--from", "markdown"}
                                  << QByteArray(": 1 question, 0 sections\n");
    // Imported whole, with a warning that the editor will not open so many lines.
    QTest::newRow("2 million lines") << QByteArray("## Why?\n\n") + QByteArray("x\n").repeated(2'000'000)
                                     << QStringList{"--from", "markdown"}
                                     << QByteArray("more than Nobrex opens (2000000 lines, 67108864 bytes)\n");
    // The same warning must come from the CSV reader for two million one-line rows.
    QTest::newRow("2 million CSV rows")
        << QByteArray("q?,a\n").repeated(2'000'000) << QStringList{"--from", "csv"}
        << QByteArray(" bytes, more than Nobrex opens (2000000 lines, 67108864 bytes)\n");
    QTest::newRow("a quoted field over many lines")
        << "Why?,\"" + QByteArray("line\n").repeated(150) + "\"\n" << QStringList{"--from", "csv"}
        << QByteArray(": 1 question, 0 sections\nnobrex-import: input line 1: a quoted field spans 151 lines: a quote may be astray\n");
    // 100,000 nested block-quote markers must neither crash nor recurse without bound. The text
    // holds no question.
    QTest::newRow("deep nesting") << QByteArray(">").repeated(100'000) + " deep?\n" << QStringList{"--from", "markdown"}
                                  << QByteArray(": no questions found: the text is kept as the introduction\n");
}

void TestImportCommand::hostileInput()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, report);

    write(path("input"), input);
    // Appends to the fetched copy of args, so the format options come before the input and output
    // names.
    const Result result = run(NOBREX_IMPORT, args << "input" << "-o" << "out.txt");
    // Exit code 1 is expected exactly when the report says no questions were found, and 0 in every
    // other case.
    QCOMPARE(result.code, result.err.contains("no questions found") ? 1 : 0);
    QVERIFY2(result.err.endsWith(report), result.err.constData());
    const FaqOutline out(read(path("out.txt")).toStdString());
    // The output must be valid UTF-8, even for the row whose input is not.
    QVERIFY(out.wasUtf8());
}

// A document without a title of its own takes its first line, read in the document's encoding
// however far its first characters reach.
void TestImportCommand::titleOfFirstLine()
{
    // The first line ends in "ü" as two UTF-8 bytes. It is followed by a line of 2100 two-byte "é"
    // characters, 4200 bytes in all.
    write(path("faq.md"), "First line \xC3\xBC\n\n" + QByteArray("\xC3\xA9").repeated(2100) + "\n\n## Why?\n\nx\n");
    QCOMPARE(run(NOBREX_IMPORT, {"faq.md", "-o", "out.txt"}).code, 0);
    // 11 ASCII bytes, the two bytes of "ü" and CRLF make 15: the title keeps "ü" as UTF-8 and ends
    // at the first line.
    QCOMPARE(read(path("out.txt")).left(15), QByteArray("First line \xC3\xBC\r\n"));
}

void TestImportCommand::noQuestions_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("input");

    QTest::newRow("markdown") << "markdown" << QByteArray("# Notes\n\nAlpha beta.\n\n## Gamma\n\nDelta.\n");
    QTest::newRow("html") << "html" << QByteArray("<title>Notes</title><h1>Notes</h1><p>Alpha beta.</p><h2>Gamma</h2><p>Delta.</p>");
    QTest::newRow("text") << "text" << QByteArray("Notes\n\nAlpha beta.\n\nGamma\nDelta.\n");
    // An empty input counts as having no questions, too.
    QTest::newRow("empty") << "markdown" << QByteArray();
}

// A document without a question is written whole as its introduction, and the command says so.
void TestImportCommand::noQuestions()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, input);

    write(path("input"), input);
    const Result result = run(NOBREX_IMPORT, {"--from", format, "input", "-o", "out.txt"});
    // Code 1 signals that no question was found, yet out.txt is still written and read below.
    QCOMPARE(result.code, 1);
    QVERIFY2(result.err.endsWith("nobrex-import: no questions found: the text is kept as the introduction\n"),
             result.err.constData());
    const QByteArray out = read(path("out.txt"));
    // No block separator may appear, since the whole text went into the introduction.
    QVERIFY2(!out.contains(bytes(BlockSeparator)), out.constData());
    const std::set<QString> kept = tokensOf(QString::fromUtf8(out));
    // Every word a reader saw in the source must be somewhere in the output, in any order.
    for (const QString &word : sourceTokens(input, format))
        QVERIFY2(kept.contains(word), qPrintable(word + " is lost:\n" + QString::fromUtf8(out)));
}

void TestImportCommand::everyWordKept_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("input");

    for (const QFileInfo &file : QDir(QString(FIXTURES) + "/import").entryInfoList(QDir::Files)) {
        // Files ending in .md are read as Markdown and .html as HTML; any other suffix is read as
        // text.
        const QString format = file.suffix() == "md" ? "markdown" : file.suffix() == "html" ? "html" : "text";
        QTest::addRow("%s", qPrintable(file.fileName())) << format << read(file.filePath());
    }
    // Adds the 128 generated documents after the fixture rows.
    addGeneratedDocuments();
}

// Every word of the source reaches the FAQ, or the report names where it went.
void TestImportCommand::everyWordKept()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, input);

    write(path("input"), input);
    const Result result = run(NOBREX_IMPORT, {"--from", format, "input", "-o", "out.txt"});
    // Code 1 is allowed too, because some generated documents, such as three prose parts, hold no
    // question.
    QVERIFY2(result.code == 0 || result.code == 1, result.err.constData());
    const QByteArray out = read(path("out.txt"));
    // Standard error is searched along with the output, since the report may name words it put
    // elsewhere.
    const std::set<QString> kept = tokensOf(QString::fromUtf8(out + result.err));
    for (const QString &word : sourceTokens(input, format))
        QVERIFY2(kept.contains(word), qPrintable(word + " is lost:\n" + QString::fromUtf8(out + result.err)));
}

void TestImportCommand::anchorsKept_data()
{
    QTest::addColumn<QString>("fixture");
    // Each entry is "anchor=the question or section it leads to"; the target text may contain '='
    // since only the first one splits.
    QTest::addColumn<QStringList>("anchors"); // "anchor=the question or section it leads to"

    QTest::newRow("markdown") << "anchors.md"
                              << QStringList{"old-install=How do I install it?", "install=How do I install it?",
                                             "how-do-i-install-it=How do I install it?", "what-is-x=What is X?",
                                             "what-is-x-1=What is x?", "start=How do I start it?",
                                             "how-do-i-start-it=How do I start it?"};
    QTest::newRow("html") << "anchors.html"
                          << QStringList{"general=General", "measure=What does it measure?", "accuracy=Is it accurate?",
                                         "clean=How do I clean it?"};
    QTest::newRow("text") << "anchors.txt" << QStringList{"what=What is a sprocket?", "buy=Where can I buy one?"};
}

// Every anchor the source had leads, once the FAQ is published, to its own question.
void TestImportCommand::anchorsKept()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, anchors);

    // The import writes the anchors it found to faq.anchors, beside the FAQ in faq.txt.
    const Result imported = run(NOBREX_IMPORT, {QString(FIXTURES) + "/import/" + fixture, "--anchors", "faq.anchors", "-o", "faq.txt"});
    QCOMPARE(imported.code, 0);
    QStringList questions;
    for (const QString &pair : anchors)
        questions << pair.section('=', 1);
    for (const QString &page : {QString("page.html"), QString("page.md")}) {
        // Each export gets its own copy of the anchors file, named after the page it makes.
        QVERIFY(QFile::copy(path("faq.anchors"), path(page + ".anchors")));
        const Result exported = run(NOBREX_EXPORT, {"--anchors", page + ".anchors", "faq.txt", "-o", page});
        QVERIFY2(exported.code == 0, exported.err.constData());
        const QString out = QString::fromUtf8(read(path(page)));
        for (const QString &pair : anchors) {
            const QString id = "id=\"" + pair.section('=', 0, 0) + "\"";
            const QString question = pair.section('=', 1);
            const qsizetype at = out.indexOf(id);
            // The id attribute must appear exactly once on the page.
            QVERIFY2(at >= 0 && out.indexOf(id, at + 1) < 0, qPrintable(page + ": " + id + " is not there once"));
            // The anchor's own question must appear after the id.
            const qsizetype own = out.indexOf(question, at);
            QVERIFY2(own > at, qPrintable(page + ": " + id + " leads to no question"));
            for (const QString &other : questions) {
                const qsizetype before = out.indexOf(other, at);
                QVERIFY2(other == question || before < 0 || before > own,
                         qPrintable(page + ": " + id + " leads to " + other + ", not " + question));
            }
        }
    }
}

// Time grows with the input, not faster: four times the questions take well under sixteen
// times as long.
void TestImportCommand::linearTime()
{
    // Each entry puts "---" both in a code span and as a thematic break between paragraphs, so
    // every entry exercises the handling of separator-like lines.
    const QByteArray entry = "## Why is question number x here?\n\nBecause `---` and a\n\n---\n\nrule.\n\n";
    write(path("small.md"), entry.repeated(20'000));
    // The large file has exactly four times the entries of the small one: 80,000 against 20,000.
    write(path("large.md"), entry.repeated(80'000));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(run(NOBREX_IMPORT, {"small.md", "-o", "small.txt"}).code, 0);
    // restart returns the elapsed time and starts the clock again for the second run.
    const qint64 small = timer.restart();
    QCOMPARE(run(NOBREX_IMPORT, {"large.md", "-o", "large.txt"}).code, 0);
    const qint64 large = timer.elapsed();
    // Linear time gives about 4 times as long and quadratic about 16 times; 8 times sits between
    // them, and 500 ms absorbs start-up noise. With small at 200 ms, large must stay under 2100
    // ms.
    QVERIFY2(large < 8 * small + 500, qPrintable(QString("%1 ms against %2 ms").arg(large).arg(small)));
}

// Builds a main function that runs every slot with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestImportCommand)
#include "tst_importcommand.moc"
