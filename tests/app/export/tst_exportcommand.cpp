// SPDX-License-Identifier: GPL-3.0-or-later
// nobrex-export run as a user runs it: its options, its messages, its exit codes, and files
// left whole or untouched when it fails.
#include "document/texts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestExportCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void errors_data();
    void errors();
    void formatFromOutput_data();
    void formatFromOutput();
    void styleSheetAddress_data();
    void styleSheetAddress();
    void helpAndVersion();
    void failedWriteKeepsOldOutput();
    void fullStandardOutput();
    void pageAddress_data();
    void pageAddress();
    void specialOutputs_data();
    void specialOutputs();
    void fifoOutput();
    void changesOnlyWritesNothingElse();
    void changesAreReproducible();
    void feedAndSitemap();
    void codeHighlightedUnlessTurnedOff();
    void schemaCarriesDates();
    void notesInPageLanguage_data();
    void notesInPageLanguage();
    void structureProblemsReported_data();
    void structureProblemsReported();

private:
    // The outcome of one run of the exporter: its exit code, with -1 when the process did not exit
    // normally, and everything it wrote to standard output and standard error.
    struct Result
    {
        int code = -1;
        QByteArray out;
        QByteArray err;
    };
    // An empty limitFileSize runs the exporter directly; a null epoch leaves SOURCE_DATE_EPOCH as
    // the environment has it.
    Result run(const QStringList &args, const QString &limitFileSize = {}, const QString &epoch = {});
    QString path(const QString &name) const { return m_dir.filePath(name); }
    static void write(const QString &name, const QByteArray &bytes);
    static QByteArray read(const QString &name);

    // Shared by every test; init empties it before each one, so each test starts with only faq.txt
    // and folder.
    QTemporaryDir m_dir;
};

namespace {

// The sound FAQ written by init. Tests compare against it to show a failed or refused run left
// faq.txt untouched.
const QByteArray Faq = crlf({"Title", S, "Q1: Why?", D, "Because."}) + "\r\n";

} // namespace

void TestExportCommand::write(const QString &name, const QByteArray &bytes)
{
    // A failed check here marks the test failed but only returns from this helper.
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestExportCommand::read(const QString &name)
{
    QFile file(name);
    // "(missing)" makes a file that is absent compare unequal to any expected content, including
    // an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

TestExportCommand::Result TestExportCommand::run(const QStringList &args, const QString &limitFileSize,
                                                const QString &epoch)
{
    QProcess process;
    // Relative paths in the arguments, such as out.html, resolve inside the temporary folder.
    process.setWorkingDirectory(m_dir.path());
    // Tested with isNull, not isEmpty, so only an epoch actually passed is set, on top of the
    // inherited environment.
    if (!epoch.isNull()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SOURCE_DATE_EPOCH", epoch);
        process.setProcessEnvironment(environment);
    }
    // Under prlimit --fsize, writes past the size limit fail with "File too large". "--" ends
    // prlimit's own options before the exporter's command line.
    if (limitFileSize.isEmpty())
        process.start(NOBREX_EXPORT, args);
    else
        process.start("prlimit", QStringList{"--fsize=" + limitFileSize, "--", NOBREX_EXPORT} + args);
    // Waits up to 60 seconds for the exporter to finish.
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

void TestExportCommand::init()
{
    // Hidden entries and folders go too, so a temporary file left by an earlier failure cannot
    // pass the file-list checks in a later test.
    for (const QFileInfo &entry : QDir(m_dir.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QVERIFY(entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath()));
    write(path("faq.txt"), Faq);
    QVERIFY(QDir(m_dir.path()).mkdir("folder"));
}

void TestExportCommand::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("message");

    // Failures on files exit with 1 and usage errors with 2. Each message is only a prefix of
    // standard error, which is why some rows end without a newline.
    QTest::newRow("missing file") << QStringList{"missing.txt", "-o", "out.html"} << 1
                                  << QByteArray("nobrex-export: missing.txt: No such file or directory\n");
    QTest::newRow("folder") << QStringList{"folder", "-o", "out.html"} << 1
                            << QByteArray("nobrex-export: folder: is a folder\n");
    QTest::newRow("output in a missing folder") << QStringList{"faq.txt", "-o", "none/out.html"} << 1
                                                << QByteArray("nobrex-export: none/out.html: cannot be written: No such file or directory\n");
    QTest::newRow("output is a folder") << QStringList{"faq.txt", "-o", "folder"} << 1
                                        << QByteArray("nobrex-export: folder: is a folder\n");
    // The manifest written in errors() has a single tab, so its one line has two fields and is not
    // an anchor record.
    QTest::newRow("broken manifest") << QStringList{"faq.txt", "--anchors", "broken.txt", "-o", "out.html"} << 1
                                     << QByteArray("nobrex-export: broken.txt: line 1 is not an anchor record\n");
    QTest::newRow("NUL byte") << QStringList{"cut.txt", "-o", "out.html"} << 1
                              << QByteArray("nobrex-export: cut.txt: line 4 holds a NUL byte, where the editor ends the text\n");
    QTest::newRow("unknown option") << QStringList{"--bogus", "faq.txt"} << 2
                                    << QByteArray("nobrex-export: --bogus: unknown option\n");
    QTest::newRow("unknown format") << QStringList{"-f", "pdf", "faq.txt"} << 2
                                    << QByteArray("nobrex-export: -f: unknown format 'pdf' (html, markdown or text)\n");
    QTest::newRow("changes without anchors") << QStringList{"--changes", "faq.txt"} << 2
                                             << QByteArray("nobrex-export: --changes: needs --anchors FILE");
    QTest::newRow("dates without anchors") << QStringList{"--dates", "faq.txt"} << 2
                                           << QByteArray("nobrex-export: --dates: needs --anchors FILE");
    QTest::newRow("change list as HTML") << QStringList{"--changes-only", "-f", "html", "--anchors", "a.txt", "faq.txt"}
                                         << 2 << QByteArray("nobrex-export: --changes-only: prints text or markdown\n");
    QTest::newRow("text page") << QStringList{"-f", "text", "faq.txt"} << 2
                               << QByteArray("nobrex-export: --format: text is for --changes-only\n");
    QTest::newRow("value missing") << QStringList{"faq.txt", "-o"} << 2 << QByteArray("nobrex-export: -o: needs a value\n");
    QTest::newRow("value not taken") << QStringList{"--schema=yes", "faq.txt"} << 2
                                     << QByteArray("nobrex-export: --schema: takes no value\n");
    QTest::newRow("no FAQ file") << QStringList{"-o", "out.html"} << 2
                                 << QByteArray("nobrex-export: FAQFILE: no FAQ file given\n");
    QTest::newRow("two FAQ files") << QStringList{"faq.txt", "other.txt"} << 2
                                   << QByteArray("nobrex-export: other.txt: one FAQ file at a time\n");
    QTest::newRow("bad language") << QStringList{"--lang", "en_US", "faq.txt"} << 2
                                  << QByteArray("nobrex-export: --lang: 'en_US' is not a language tag such as en or pt-BR\n");
    QTest::newRow("folding Markdown") << QStringList{"--collapsed", "faq.txt", "-o", "out.md"} << 2
                                      << QByteArray("nobrex-export: --collapsed: only a web page folds its answers\n");
    QTest::newRow("HTML in plain answers") << QStringList{"--allow-html", "faq.txt"} << 2
                                           << QByteArray("nobrex-export: --allow-html: only answers written in Markdown hold HTML (--markup markdown)\n");
    QTest::newRow("unknown markup") << QStringList{"--markup=rst", "faq.txt"} << 2
                                    << QByteArray("nobrex-export: --markup: unknown markup 'rst' (plain or markdown)\n");
    QTest::newRow("base address not on the web") << QStringList{"--base-url", "ftp://nobrex.net/", "faq.txt"} << 2
                                                 << QByteArray("nobrex-export: --base-url: 'ftp://nobrex.net/' is not an http or https address\n");
    QTest::newRow("inlining no style sheet") << QStringList{"--inline-css", "faq.txt"} << 2
                                             << QByteArray("nobrex-export: --inline-css: needs a style sheet (--css FILE)\n");
    QTest::newRow("filter box in Markdown") << QStringList{"--filter", "faq.txt", "-o", "out.md"} << 2
                                            << QByteArray("nobrex-export: --filter: only a web page has it\n");
    QTest::newRow("missing style sheet to inline") << QStringList{"--css", "none.css", "--inline-css", "faq.txt", "-o", "out.html"} << 1
                                                   << QByteArray("nobrex-export: none.css: No such file or directory\n");
    QTest::newRow("feed without anchors") << QStringList{"--feed", "news.xml", "faq.txt"} << 2
                                          << QByteArray("nobrex-export: --feed: needs --anchors FILE");
    QTest::newRow("sitemap without address") << QStringList{"--sitemap", "map.xml", "faq.txt", "-o", "out.html"} << 2
                                             << QByteArray("nobrex-export: --sitemap: needs --base-url URL, the page's address\n");
    QTest::newRow("author without feed") << QStringList{"--author", "Me", "faq.txt"} << 2
                                         << QByteArray("nobrex-export: --author: names the feed's author (--feed FILE)\n");
    QTest::newRow("feed with the change list only")
        << QStringList{"--changes-only", "--anchors", "a.txt", "--feed", "news.xml", "faq.txt"} << 2
        << QByteArray("nobrex-export: --feed: --changes-only writes nothing else\n");
    // Paths are compared as files, not as text: "./faq.txt" and "./broken.txt" are still refused
    // as the FAQ and the anchors file.
    QTest::newRow("feed over the FAQ") << QStringList{"--anchors", "a.txt", "--feed", "faq.txt", "faq.txt"} << 2
                                       << QByteArray("nobrex-export: faq.txt: is the FAQ file itself\n");
    QTest::newRow("sitemap over the anchors")
        << QStringList{"--anchors", "broken.txt", "--base-url", "https://a.b/", "--sitemap", "./broken.txt", "faq.txt"} << 2
        << QByteArray("nobrex-export: ./broken.txt: is the anchors file\n");
    QTest::newRow("output over the FAQ") << QStringList{"faq.txt", "-o", "./faq.txt"} << 2
                                         << QByteArray("nobrex-export: ./faq.txt: is the FAQ file itself\n");
}

void TestExportCommand::errors()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QByteArray, message);

    // Written before every row, since init removes it.
    write(path("broken.txt"), "question\tonly-two-fields\n");
    // Every kind of line break before the NUL counts.
    write(path("cut.txt"), QByteArray("T\nx\r\ny\rz\0more\r\n", 15));
    const Result result = run(args);
    QCOMPARE(result.code, code);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.startsWith(message), result.err.constData());
    // Only usage errors (code 2) point the user to --help.
    QCOMPARE(result.err.contains("Try 'nobrex-export --help'"), code == 2);
    QCOMPARE(read(path("faq.txt")), Faq);
    QCOMPARE(read(path("broken.txt")), QByteArray("question\tonly-two-fields\n"));
    // Nothing else is left behind: no output, no half-written or temporary file.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"broken.txt", "cut.txt", "faq.txt"}));
}

void TestExportCommand::formatFromOutput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("start");

    // The format follows the output's extension, ignoring case (.HTM). An unknown extension gives
    // HTML, and an explicit -f or --format overrides the extension.
    QTest::newRow(".html") << QStringList{"-o", "out.html"} << QByteArray("<!DOCTYPE html>");
    QTest::newRow(".HTM") << QStringList{"-o", "out.HTM"} << QByteArray("<!DOCTYPE html>");
    QTest::newRow(".md") << QStringList{"-o", "out.md"} << QByteArray("# Title\n");
    QTest::newRow(".markdown") << QStringList{"--output=out.markdown"} << QByteArray("# Title\n");
    QTest::newRow("other extension") << QStringList{"-o", "out.txt"} << QByteArray("<!DOCTYPE html>");
    QTest::newRow("format wins") << QStringList{"-fmarkdown", "-o", "out.html"} << QByteArray("# Title\n");
    QTest::newRow("format wins too") << QStringList{"--format=html", "-o", "out.md"} << QByteArray("<!DOCTYPE html>");
}

void TestExportCommand::formatFromOutput()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, start);

    const Result result = run(args + QStringList{"faq.txt"});
    QCOMPARE(result.code, 0);
    QVERIFY(result.err.isEmpty());
    // "--output=" is 9 characters; mid(9) leaves the file name. Otherwise the name is the value
    // after -o, the last argument.
    const QString output = args.last().startsWith("--output=") ? args.last().mid(9) : args.last();
    QVERIFY(read(path(output)).startsWith(start));

    // Without -o the same bytes go to standard output.
    QStringList toStandardOutput = args;
    // Removes "-o" and its value, or else the single --output= argument, so the run writes to
    // standard output.
    const qsizetype o = toStandardOutput.indexOf("-o");
    if (o >= 0)
        toStandardOutput.remove(o, 2);
    else
        toStandardOutput.removeLast();
    // Both spellings of a given format contain "-f". Rows without one are skipped, because the
    // output's extension chose their format and standard output has no extension.
    if (!toStandardOutput.join(' ').contains("-f"))
        return;
    QCOMPARE(run(toStandardOutput + QStringList{"faq.txt"}).out, read(path(output)));
}

// The linked style sheet is an address the reader's browser follows: a web address or a path
// relative to the page, never one that runs a script.
void TestExportCommand::styleSheetAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("link");

    // Accepted: relative paths, a path from the root, a colon after a slash, and https. Rejected:
    // script and data schemes, also in capitals or with a tab inside, ftp, and http without a
    // host.
    QTest::newRow("relative path") << "style/faq.css" << QByteArray("href=\"style/faq.css\"");
    QTest::newRow("path from the site's root") << "/css/faq.css" << QByteArray("href=\"/css/faq.css\"");
    QTest::newRow("colon after a slash") << "./a:b.css" << QByteArray("href=\"./a:b.css\"");
    QTest::newRow("https") << "https://cdn.example/faq.css" << QByteArray("href=\"https://cdn.example/faq.css\"");
    QTest::newRow("javascript") << "javascript:alert(1)" << QByteArray();
    QTest::newRow("javascript in capitals") << "JavaScript:alert(1)" << QByteArray();
    QTest::newRow("tab in the scheme") << "java\tscript:alert(1)" << QByteArray();
    QTest::newRow("data") << "data:text/css,body{}" << QByteArray();
    QTest::newRow("ftp") << "ftp://nobrex.net/faq.css" << QByteArray();
    QTest::newRow("http without a host") << "http:faq.css" << QByteArray();
}

void TestExportCommand::styleSheetAddress()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, link);

    const Result result = run({"--css", address, "faq.txt", "-o", "out.html"});
    // An empty link marks a rejected address: exit 2, the exact message with the help hint, and no
    // page written.
    if (link.isEmpty()) {
        QCOMPARE(result.code, 2);
        QCOMPARE(result.err, "nobrex-export: --css: '" + address.toUtf8()
                                 + "' is not an http or https address or a relative path\n"
                                   "Try 'nobrex-export --help' for more information.\n");
        QVERIFY(!QFile::exists(path("out.html")));
    } else {
        QCOMPARE(result.code, 0);
        QVERIFY(read(path("out.html")).contains("<link rel=\"stylesheet\" " + link + ">"));
    }
}

void TestExportCommand::helpAndVersion()
{
    const Result help = run({"--help"});
    QCOMPARE(help.code, 0);
    QVERIFY(help.out.startsWith("Usage: nobrex-export [OPTION]... FAQFILE\n"));
    const Result version = run({"--version"});
    QCOMPARE(version.code, 0);
    QVERIFY(version.out.startsWith("nobrex-export "));
}

// Past the file size limit the write fails part-way: the old page and the old manifest stay
// as they were, and no temporary file is left.
void TestExportCommand::failedWriteKeepsOldOutput()
{
    // 2000 blocks, enough that the page passes the 300000-byte limit set below while the manifest
    // stays under it.
    QByteArray large = "Large";
    for (int k = 0; k < 2000; ++k)
        large += "\r\n" + S + "\r\nQuestion " + QByteArray::number(k) + "?\r\n---\r\nAnswer.";
    write(path("large.txt"), large);
    write(path("out.html"), "old page");
    // The first run, without a limit, writes the manifest the failed run must keep.
    QVERIFY(run({"large.txt", "-o", "out.html", "--anchors", "anchors.txt"}).code == 0);
    const QByteArray manifest = read(path("anchors.txt"));
    // The successful run replaced out.html, so the old page is put back.
    write(path("out.html"), "old page");

    // One more question, so the next run's manifest gains one anchor.
    write(path("large.txt"), large + "\r\n" + S + "\r\nOne more?\r\n---\r\nYes.");
    const Result result = run({"large.txt", "-o", "out.html", "--anchors", "anchors.txt"}, "300000");
    QCOMPARE(result.code, 1);
    QVERIFY2(result.err.startsWith("nobrex-export: out.html: cannot be written: File too large\n"), result.err.constData());
    QCOMPARE(read(path("out.html")), QByteArray("old page"));
    // The manifest is small enough to be written, and only knows one anchor more.
    QVERIFY(read(path("anchors.txt")).startsWith(manifest.left(manifest.size() - 1)));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"anchors.txt", "faq.txt", "large.txt", "out.html"}));
}

void TestExportCommand::fullStandardOutput()
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    // Every write to /dev/full fails with "No space left on device"; the exporter must report that
    // and exit with 1.
    process.setStandardOutputFile("/dev/full");
    process.start(NOBREX_EXPORT, {"faq.txt"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().startsWith("nobrex-export: standard output: cannot be written: No space left on device\n"));
}

void TestExportCommand::pageAddress_data()
{
    QTest::addColumn<QString>("baseUrl");

    QTest::newRow("plain") << "https://nobrex.net/faq.html";
    QTest::newRow("fragment") << "https://nobrex.net/faq.html#top";
    QTest::newRow("query") << "https://nobrex.net/faq.html?ref=news";
    // Here the '?' after '#' belongs to the fragment, so both the query and the whole fragment
    // must be dropped.
    QTest::newRow("query and fragment") << "https://nobrex.net/faq.html?ref=a#b?c";
}

// The page's own address is the base address less its query and fragment: one page, one
// canonical address, and each question's address that one with its anchor.
void TestExportCommand::pageAddress()
{
    QFETCH(QString, baseUrl);

    // Without -o the page goes to standard output. --schema adds the per-question "url", expected
    // as the canonical address plus the anchor "why".
    const Result result = run({"--schema", "--base-url", baseUrl, "faq.txt"});
    QCOMPARE(result.code, 0);
    QVERIFY(result.out.contains("<link rel=\"canonical\" href=\"https://nobrex.net/faq.html\">\n"));
    QVERIFY(result.out.contains("<meta property=\"og:url\" content=\"https://nobrex.net/faq.html\">\n"));
    QVERIFY(result.out.contains("\"url\":\"https://nobrex.net/faq.html#why\""));
}

void TestExportCommand::specialOutputs_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("toStandardOutput");

    // The flag says whether the output bytes should reach standard output; /dev/null takes them,
    // so nothing is seen.
    QTest::newRow("-") << QStringList{"-o", "-"} << true;
    QTest::newRow("--output=-") << QStringList{"--output=-"} << true;
    QTest::newRow("/dev/stdout") << QStringList{"-o", "/dev/stdout"} << true;
    QTest::newRow("/dev/null") << QStringList{"-o", "/dev/null"} << false;
    QTest::newRow("change list to -") << QStringList{"--changes-only", "--anchors", "anchors.txt", "-o", "-"} << true;
}

// A device or standard output is written as it is: only a regular file is replaced whole.
void TestExportCommand::specialOutputs()
{
    QFETCH(QStringList, args);
    QFETCH(bool, toStandardOutput);

    // The reference bytes come from the same mode without -o, written to standard output.
    const QStringList plain = args.contains("--changes-only") ? QStringList{"--changes-only", "--anchors", "anchors.txt"}
                                                              : QStringList{};
    const QByteArray expected = run(plain + QStringList{"faq.txt"}).out;
    // Guards against passing by comparing an empty output with an empty one.
    QVERIFY(!expected.isEmpty());
    const Result result = run(args + QStringList{"faq.txt"});
    QCOMPARE(result.code, 0);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out, toStandardOutput ? expected : QByteArray());
    // No file named "-", no temporary file beside the FAQ.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"faq.txt"});
}

// A named pipe is written into, not replaced by a file of the same name. Its read end is open
// before the run, so the exporter's open does not wait, and the page fits the pipe's buffer.
void TestExportCommand::fifoOutput()
{
    const QByteArray fifo = QFile::encodeName(path("pipe"));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    // O_NONBLOCK lets this open return without a writer; once the read end is open, the exporter's
    // open for writing does not block.
    const int readEnd = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(readEnd >= 0);
    const Result result = run({"faq.txt", "-o", "pipe"});
    QByteArray received;
    char buffer[4096];
    // The exporter has already finished, so reading stops when read returns 0 after the writer has
    // closed, or -1 if nothing was ever written.
    for (ssize_t got; (got = ::read(readEnd, buffer, sizeof buffer)) > 0;)
        received.append(buffer, got);
    ::close(readEnd);
    QCOMPARE(result.code, 0);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(received, run({"faq.txt"}).out);
    // Still not a regular file: the pipe was written into, not replaced.
    QVERIFY(!QFileInfo(path("pipe")).isFile());
}

namespace {

// Seconds in a day; as SOURCE_DATE_EPOCH, Day is 1970-01-02, 2 * Day is 1970-01-03 and 3 * Day is
// 1970-01-04.
constexpr int Day = 86400;
// The FAQ with one question added, "Why not?", which the change lists report as Added.
const QByteArray Edited = Faq + crlf({S, "Q2: Why not?", D, "Because not."}) + "\r\n";

} // namespace

// The list for release notes goes to standard output alone: the manifest stays as it was.
void TestExportCommand::changesOnlyWritesNothingElse()
{
    // The first run, on 1970-01-02, records the anchors that the later runs compare against.
    QCOMPARE(run({"faq.txt", "--anchors", "anchors.txt", "-o", "out.html"}, {}, QString::number(Day)).code, 0);
    const QByteArray manifest = read(path("anchors.txt"));
    write(path("faq.txt"), Edited);

    const QStringList changesOnly{"--changes-only", "faq.txt", "--anchors", "anchors.txt"};
    // 2 * Day + 5 is five seconds into 1970-01-03; the list still dates itself by the day alone.
    const Result text = run(changesOnly, {}, QString::number(2 * Day + 5));
    QCOMPARE(text.code, 0);
    QCOMPARE(text.out, QByteArray("What's new (1970-01-03)\n  Added: Why not?\n"));
    const Result markdown = run(changesOnly + QStringList{"-f", "markdown"}, {}, QString::number(2 * Day));
    QCOMPARE(markdown.out, QByteArray("## What's new (1970-01-03)\n\n- Added: Why not?\n"));
    QCOMPARE(read(path("anchors.txt")), manifest);
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"anchors.txt", "faq.txt", "out.html"}));

    // An epoch in exponent form is refused with exit code 2, not read as two billion seconds.
    const Result badEpoch = run(changesOnly, {}, "2e9");
    QCOMPARE(badEpoch.code, 2);
    QVERIFY2(badEpoch.err.startsWith("nobrex-export: SOURCE_DATE_EPOCH: '2e9' is not a number of seconds"),
             badEpoch.err.constData());
}

// Days come from the manifest and SOURCE_DATE_EPOCH alone: the same files give the same bytes.
void TestExportCommand::changesAreReproducible()
{
    QCOMPARE(run({"faq.txt", "--anchors", "anchors.txt", "-o", "out.html"}, {}, QString::number(Day)).code, 0);
    write(path("faq.txt"), Edited);
    const QByteArray manifest = read(path("anchors.txt"));
    QByteArray pages[2];
    QByteArray manifests[2];
    for (int i = 0; i < 2; ++i) {
        // Each run updates the manifest, so the one from the first export is restored before both
        // runs, and both start alike.
        write(path("anchors.txt"), manifest);
        QCOMPARE(run({"faq.txt", "--changes", "--dates", "--anchors", "anchors.txt", "-o", "out.html"}, {},
                     QString::number(3 * Day)).code, 0);
        pages[i] = read(path("out.html"));
        manifests[i] = read(path("anchors.txt"));
    }
    QCOMPARE(pages[0], pages[1]);
    QCOMPARE(manifests[0], manifests[1]);
    QVERIFY(pages[0].contains("Added: <a href=\"#why-not\">Why not?</a>"));
    // "Why?" keeps the date of the first run, 1970-01-02; "Why not?" was first seen at 3 * Day,
    // 1970-01-04.
    QVERIFY(pages[0].contains("Last changed <time datetime=\"1970-01-02\">"));
    QVERIFY(pages[0].contains("Last changed <time datetime=\"1970-01-04\">"));
}

// The feed and the sitemap come from the manifest with the page, the same bytes every run; a
// Markdown page takes the address for them alone.
void TestExportCommand::feedAndSitemap()
{
    QCOMPARE(run({"faq.txt", "--anchors", "anchors.txt", "-o", "out.html"}, {}, QString::number(Day)).code, 0);
    write(path("faq.txt"), Edited);
    const QByteArray manifest = read(path("anchors.txt"));
    // A Markdown page with an address carrying a fragment. The feed and sitemap use the address
    // without "#x", and the author's "&" must be escaped in the feed.
    const QStringList args{"faq.txt", "--anchors", "anchors.txt", "-o", "out.md", "--base-url", "https://nobrex.net/faq#x",
                           "--feed", "news.atom", "--sitemap", "sitemap.xml", "--author", "Nobrex & co"};
    QByteArray feeds[2];
    for (QByteArray &feed : feeds) {
        write(path("anchors.txt"), manifest);
        const Result result = run(args, {}, QString::number(3 * Day));
        QCOMPARE(result.code, 0);
        QCOMPARE(result.err, QByteArray());
        feed = read(path("news.atom"));
    }
    QCOMPARE(feeds[0], feeds[1]);
    QVERIFY(feeds[0].contains("<title>Title</title>\n<updated>1970-01-04T00:00:00Z</updated>\n"
                              "<author>\n<name>Nobrex &amp; co</name>\n</author>\n"));
    QVERIFY(feeds[0].contains("<li>Added: <a href=\"https://nobrex.net/faq#why-not\">Why not?</a></li>"));
    // The address goes only into the feed and sitemap; the Markdown page does not contain it.
    QVERIFY(!read(path("out.md")).contains("nobrex.net"));
    QCOMPARE(read(path("sitemap.xml")), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                   "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n<url>\n"
                                                   "<loc>https://nobrex.net/faq</loc>\n<lastmod>1970-01-04</lastmod>\n"
                                                   "</url>\n</urlset>\n"));

    // The feed's author is the FAQ's title unless named; "-" is standard output.
    const Result toStandardOutput = run({"faq.txt", "--anchors", "anchors.txt", "-o", "/dev/null", "--feed", "-"});
    QCOMPARE(toStandardOutput.code, 0);
    QVERIFY(toStandardOutput.out.contains("<author>\n<name>Title</name>\n</author>\n"));
}

// Each run loads the highlighting rules afresh: the same page every time.
void TestExportCommand::codeHighlightedUnlessTurnedOff()
{
    // A Python code block and a one-column table in Markdown answers, for highlighting and table
    // headers.
    write(path("faq.txt"), crlf({"T", S, "Q", D, "```python", "def f(): return 'x' # y", "```", "", "| a |", "|---|", "| 1 |"}));
    const QStringList args{"--markup", "markdown", "--schema", "faq.txt"};
    const Result first = run(args);
    QCOMPARE(first.code, 0);
    // Two runs of the same command must give the same bytes.
    QCOMPARE(run(args).out, first.out);
    QVERIFY(first.out.contains("<span class=\"hl-k\">def</span>"));
    QVERIFY(first.out.contains("<th scope=\"col\">a</th>"));
    // --no-highlight leaves the code as written, marked only by its language class and with no hl-
    // spans.
    const Result plain = run(args + QStringList{"--no-highlight"});
    QCOMPARE(plain.code, 0);
    QVERIFY(plain.out.contains("<code class=\"language-python\">def f(): return 'x' # y\n</code>"));
    QVERIFY(!plain.out.contains("hl-"));
}

void TestExportCommand::schemaCarriesDates()
{
    QCOMPARE(run({"faq.txt", "--anchors", "anchors.txt", "-o", "out.html"}, {}, QString::number(Day)).code, 0);
    // "Why?" now has a changed answer and "How?" is new, so their dates differ at the next run.
    write(path("faq.txt"), crlf({"Title", S, "Q1: Why?", D, "Because it is.", S, "Q2: How?", D, "So."}));
    const QStringList args{"faq.txt", "--schema", "--dates", "--anchors", "anchors.txt"};
    const Result page = run(args, {}, QString::number(3 * Day));
    QCOMPARE(page.code, 0);
    // "Why?" was created at the first run (1970-01-02) and modified at this one (1970-01-04).
    // "How?" is new, so both its dates are 1970-01-04.
    QVERIFY(page.out.contains("\"name\":\"Q1: Why?\",\"dateCreated\":\"1970-01-02\",\"dateModified\":\"1970-01-04\","));
    QVERIFY(page.out.contains("\"name\":\"Q2: How?\",\"dateCreated\":\"1970-01-04\",\"dateModified\":\"1970-01-04\","));
    // Without --dates the schema carries no dates at all.
    QVERIFY(!run({"faq.txt", "--schema", "--anchors", "anchors.txt"}).out.contains("dateCreated"));
}

void TestExportCommand::notesInPageLanguage_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("notes");

    // Spanish and Canadian French words, the latter with a no-break space before the colon. The
    // unknown language "xx" falls back to English. A base address links each entry, with its query
    // dropped.
    QTest::newRow("es") << QStringList{"--lang", "es"} << QByteArray("Novedades (1970-01-03)\n  A\u00f1adida: Why not?\n");
    QTest::newRow("fr-CA in Markdown") << QStringList{"--lang=fr-CA", "-f", "markdown"}
                                       << QByteArray("## Nouveaut\u00e9s (1970-01-03)\n\n- Ajout\u00e9e\u00a0: Why not?\n");
    QTest::newRow("a language without words") << QStringList{"--lang", "xx"}
                                              << QByteArray("What's new (1970-01-03)\n  Added: Why not?\n");
    QTest::newRow("linked") << QStringList{"--base-url", "https://nobrex.net/faq.html?a=b"}
                            << QByteArray("What's new (1970-01-03)\n  Added: Why not? <https://nobrex.net/faq.html#why-not>\n");
    QTest::newRow("linked in Markdown") << QStringList{"-f", "markdown", "--base-url", "https://nobrex.net/faq.html"}
                                        << QByteArray("## What's new (1970-01-03)\n\n- Added: [Why not?](<https://nobrex.net/faq.html#why-not>)\n");
}

// The list for release notes is written in the page's words; what the program itself says
// stays English.
void TestExportCommand::notesInPageLanguage()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, notes);

    QCOMPARE(run({"faq.txt", "--anchors", "anchors.txt", "-o", "out.html"}, {}, QString::number(Day)).code, 0);
    write(path("faq.txt"), Edited);
    const QStringList changesOnly = options + QStringList{"--changes-only", "faq.txt", "--anchors", "anchors.txt"};
    const Result result = run(changesOnly, {}, QString::number(2 * Day));
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, notes);

    // The same command with --bogus added: the program's own message stays English whatever --lang
    // says.
    const Result refused = run(changesOnly + QStringList{"--bogus"});
    QCOMPARE(refused.code, 2);
    QVERIFY2(refused.err.startsWith("nobrex-export: --bogus: unknown option\n"), refused.err.constData());
}

void TestExportCommand::structureProblemsReported_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("written");

    // Without --strict the problems are only warnings: exit 0 and the page written. With --strict:
    // exit 1 and no page.
    QTest::newRow("warned") << QStringList{} << 0 << true;
    QTest::newRow("strict") << QStringList{"--strict"} << 1 << false;
}

// A block whose "---" went and a rule of hyphens go to standard error with their line numbers;
// --strict then writes nothing and fails.
void TestExportCommand::structureProblemsReported()
{
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(bool, written);

    write(path("broken.txt"), crlf({"Title", S, "Why?", "Because.", "Really.", S, "How?", D,
                                    QByteArray(40, '-'), "  " + QByteArray(40, '-')}));
    const Result result = run(options + QStringList{"broken.txt", "-o", "out.html"});
    QCOMPARE(result.code, code);
    // Both modes report the same two problems, in line order, with file name and line number.
    QCOMPARE(result.err, QByteArray("broken.txt:3: a block with no '---' line: all 3 of its lines read as its question\n"
                                    "broken.txt:9: 40 hyphens: not a block separator (exactly 80 start a block)\n"));
    QCOMPARE(QFile::exists(path("out.html")), written);

    // A sound FAQ passes --strict without a word.
    const Result sound = run(options + QStringList{"faq.txt", "-o", "out.md"});
    QCOMPARE(sound.code, 0);
    QCOMPARE(sound.err, QByteArray());
}

// No QApplication is needed: every test only starts exporter processes and reads files.
QTEST_GUILESS_MAIN(TestExportCommand)
#include "tst_exportcommand.moc"
