// SPDX-License-Identifier: GPL-3.0-or-later
// nobrex-check run as CI runs it: each rule on a small FAQ, each output format, its exit
// codes, and the .nobrex.conf it finds above a file.
#include "document/texts.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Runs the built check program as a separate process on FAQ files written into one temporary
// folder, and compares its standard output, standard error and exit code byte for byte. Exit code
// 0 means nothing failed, 1 a finding at or above the fail-on severity, and 2 a usage error or a
// file that could not be read.
class TestCheckCommand : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs this slot before every test function and before every data row of one, so each
    // starts with an empty folder.
    void init();
    void rules_data();
    void rules();
    void dictionaryOfTheDocument_data();
    void dictionaryOfTheDocument();
    void errors_data();
    void errors();
    void oldAnchorsFromManifest();
    void publishChanges();
    void gitHubCommands();
    void json();
    void sarif();
    void configFoundUpward();
    void userWordsOnRequest_data();
    void ignoredBesideTheFaq_data();
    void ignoredBesideTheFaq();
    void userWordsOnRequest();
    void unreadableFileAmongOthers();
    void withoutASecondThread();

private:
    // Everything one run left behind. code stays -1 when the process did not end normally, because
    // run maps a crash to -1.
    struct Result
    {
        int code = -1;
        QByteArray out;
        QByteArray err;
    };
    // sanitizerOptions are appended to any AddressSanitizer options the environment already
    // carries; they do not replace them.
    Result run(const QString &program, const QStringList &args, const QString &sanitizerOptions = {});
    Result check(const QStringList &args) { return run(NOBREX_CHECK, args); }
    // Relative names such as "repo/docs/faq/faq.txt" land in the temporary folder. That folder is
    // also each run's working folder, so the program can be given the same relative names.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    static void write(const QString &name, const QByteArray &bytes);

    // Shared by every test function. init empties it, hidden entries included, so one test's
    // configs, word lists and ignore lists never reach the next.
    QTemporaryDir m_dir;
};

namespace {

// Two questions, one near-duplicate of the other, and an answer with a link to each.
const QByteArray Install = crlf({"Title", S, "How do I install Nobrex?", D, "Run the installer.", S,
                                 "How can I install Nobrex?", D, "Run it. See [this](#how-do-i-install-nobrex)."})
    + "\r\n";

} // namespace

// Creates any missing parent folder first (conf, hunspell, repo/docs/faq, config/nobrex), then
// checks that every byte was written. Opening WriteOnly empties a file that an earlier write in
// the same test left, as oldAnchorsFromManifest relies on when it rewrites faq.txt.
void TestCheckCommand::write(const QString &name, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(name).path()));
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

TestCheckCommand::Result TestCheckCommand::run(const QString &program, const QStringList &args,
                                               const QString &sanitizerOptions)
{
    QProcess process;
    // Relative file names in the arguments, and the names the program prints in its findings,
    // resolve against this folder.
    process.setWorkingDirectory(m_dir.path());
    // Words are checked against the tiny dictionary of the fixtures alone, whatever the
    // machine has installed: it is the locale's language, found first.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // XDG_DATA_HOME is searched before XDG_DATA_DIRS. The fixtures' dictionaries therefore come
    // first, and one written under the temporary folder's hunspell folder, as
    // dictionaryOfTheDocument writes aa_TEST, is found after them.
    environment.insert("XDG_DATA_HOME", FIXTURES);
    environment.insert("XDG_DATA_DIRS", m_dir.path());
    // LC_ALL overrides every other locale variable, so xx_TEST is the locale's language whatever
    // LANG the machine sets.
    environment.insert("LC_ALL", "xx_TEST.UTF-8");
    // The per-user config lives in a folder that init empties. The user's word list is therefore
    // only the one userWordsOnRequest writes to config/nobrex/words.
    environment.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
    // The ':' joins the new options to whatever options the environment already holds.
    if (!sanitizerOptions.isEmpty())
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":" + sanitizerOptions);
    process.setProcessEnvironment(environment);
    process.start(program, args);
    // Waits at most 60000 ms, one minute, for the program to end.
    process.waitForFinished(60000);
    // After a crash the exit code carries no meaning, so it becomes -1, which no expected code
    // equals.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

void TestCheckCommand::init()
{
    // Removes every entry, hidden ones such as .nobrex.conf and faq.ignored included, and fails
    // the test if any entry stays. NoDotAndDotDot keeps . and .. out of the list.
    for (const QFileInfo &entry : QDir(m_dir.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QVERIFY(entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath()));
}

void TestCheckCommand::rules_data()
{
    QTest::addColumn<QByteArray>("faq");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("code");

    const QByteArray hyphens40(40, '-');
    QTest::newRow("clean") << crlf({"T", S, "Why?", D, "Because.", S, "How?", D, "So."}) << QStringList{}
                           << QByteArray() << 0;
    // The 40 hyphens are the sixth element, hence 6:1. An error makes the exit code 1.
    QTest::newRow("structure") << crlf({"T", S, "Why?", D, "Because.", hyphens40, "How?"}) << QStringList{}
                               << QByteArray("f.txt:6:1: error: 40 hyphens: not a block separator (exactly 80 start a "
                                             "block) [structure]\n")
                               << 1;
    // --disable takes the rule as a separate argument here, and as --disable=links elsewhere; both
    // forms work.
    QTest::newRow("structure disabled") << crlf({"T", S, "Why?", D, "Because.", hyphens40}) << QStringList{"--disable", "structure"}
                                        << QByteArray() << 0;
    QTest::newRow("question without answer") << crlf({"T", S, "Why?", D, "", S, "How?", D, "So."}) << QStringList{}
                                             << QByteArray("f.txt:3:1: warning: Question 1 has no answer [empty]\n") << 0;
    // --fail-on=warning raises the exit code of the same warning to 1.
    QTest::newRow("warnings fail on warning") << crlf({"T", S, "Why?", D, ""}) << QStringList{"--fail-on=warning"}
                                              << QByteArray("f.txt:3:1: warning: Question 1 has no answer [empty]\n") << 1;
    QTest::newRow("empty block and section") << crlf({"T", S, "", S, "# Setup", S, "# Use", S, "How?", D, "So."})
                                             << QStringList{}
                                             << QByteArray("f.txt:2:1: warning: Block 1 holds nothing [empty]\n"
                                                           "f.txt:5:1: warning: Section \"Setup\" holds no question [empty]\n")
                                             << 0;
    QTest::newRow("near duplicate") << Install << QStringList{"--disable=links"}
                                    << QByteArray("f.txt:7:1: warning: Question 2 may repeat question 1: How do I install "
                                                  "Nobrex? [duplicate]\n")
                                    << 0;
    QTest::newRow("repeat without an answer")
        << crlf({"T", S, "How do I install Nobrex?", D, "Run it.", S, "How can I install Nobrex?", D, ""})
        << QStringList{}
        << QByteArray("f.txt:7:1: warning: Question 2 has no answer [empty]\n"
                      "f.txt:7:1: warning: Question 2 may repeat question 1: How do I install Nobrex? [duplicate]\n")
        << 0;
    // Three identical questions give two notes. Each names question 1, not the copy just before
    // it.
    QTest::newRow("copies note the first")
        << crlf({"T", S, "How do I install Nobrex?", D, "a", S, "How do I install Nobrex?", D, "b", S,
                 "How do I install Nobrex?", D, "c"})
        << QStringList{}
        << QByteArray("f.txt:7:1: warning: Question 2 may repeat question 1: How do I install Nobrex? [duplicate]\n"
                      "f.txt:11:1: warning: Question 3 may repeat question 1: How do I install Nobrex? [duplicate]\n")
        << 0;
    // The same question under two different section headings draws no duplicate note.
    QTest::newRow("same words in two sections")
        << crlf({"T", S, "# Linux", S, "Debugging", D, "gdb", S, "# Windows", S, "Debugging", D, "WinDbg"})
        << QStringList{} << QByteArray() << 0;
    // The column is the '#': "See [how](" is ten characters, so '#' is column 11. #contents draws
    // nothing.
    QTest::newRow("dead link") << crlf({"T", S, "Why?", D, "See [how](#how-not) or [the top](#contents)."})
                               << QStringList{}
                               << QByteArray("f.txt:5:11: error: The published page has no anchor #how-not [links]\n") << 1;
    // Links in a backtick span, in a fenced block and on a line indented four spaces are not
    // checked, so none of the three dead anchors is reported.
    QTest::newRow("link in code") << crlf({"T", S, "Why?", D, "Write `[how](#how-not)`:", "```", "[a](#b)", "```",
                                          "    <a href=\"#c\">"})
                                  << QStringList{} << QByteArray() << 0;
    // "See [How?](" is eleven characters, so the '#' is column 12. #why exists, so the link draws
    // only a warning: its text is question 2's.
    QTest::newRow("link text of another question")
        << crlf({"T", S, "Why?", D, "See [How?](#why).", S, "How?", D, "So."}) << QStringList{}
        << QByteArray("f.txt:5:12: warning: The link's text is question 2's, whose anchor is #how, not #why [links]\n") << 0;
    // "é" is two bytes of UTF-8 but one character, as the editor counts it.
    QTest::newRow("column in a Windows-1252 line")
        << crlf({"T", S, "Why?", D, "Caf\xe9 <a href=\"#nope\">"}) << QStringList{}
        << QByteArray("f.txt:5:15: error: The published page has no anchor #nope [links]\n") << 1;
    // "Café " counts as five characters although it is six bytes. "[x](" then brings the '#' to
    // column 10, not the 11 a byte count would give.
    QTest::newRow("column in a UTF-8 line") << crlf({"T", S, "Why?", D, "Caf\xc3\xa9 [x](#nope)"}) << QStringList{}
                                          << QByteArray("f.txt:5:10: error: The published page has no anchor #nope [links]\n")
                                          << 1;
    // The message names the dictionary by the locale that run sets, xx_TEST.
    QTest::newRow("misspelt word") << crlf({"T", S, "Why?", D, "Teh answer."}) << QStringList{}
                                   << QByteArray("f.txt:5:1: warning: 'Teh' is not in the xx_TEST dictionary [spelling]\n") << 0;
    // words.txt holds "teh" in lower case, yet it accepts "Teh" at the start of a sentence.
    QTest::newRow("project's words") << crlf({"T", S, "Why?", D, "Teh answer."}) << QStringList{"--words", "words.txt"}
                                     << QByteArray() << 0;
    // "teh" appears four times, in a code span, a path and a URL, and none of them is
    // spell-checked.
    QTest::newRow("no prose") << crlf({"T", S, "Why?", D, "Run `teh --frob` on /usr/teh, see https://teh.example/teh."})
                              << QStringList{} << QByteArray() << 0;
    QTest::newRow("spelling disabled") << crlf({"T", S, "Why?", D, "Teh answer."}) << QStringList{"--disable=spelling"}
                                       << QByteArray() << 0;
}

// Every row gets words.txt, even where no option reads it. The options come before the file name,
// and nothing may reach standard error.
void TestCheckCommand::rules()
{
    QFETCH(QByteArray, faq);
    QFETCH(QStringList, options);
    write(path("f.txt"), faq);
    write(path("words.txt"), "teh\n");
    const Result result = check(options + QStringList{"f.txt"});
    QCOMPARE(result.err, QByteArray());
    QTEST(result.out, "output");
    QTEST(result.code, "code");
}

// Without --lang, the document's words choose among the locale's, English and another
// installed dictionary, as the editor chooses.
void TestCheckCommand::dictionaryOfTheDocument_data()
{
    QTest::addColumn<QByteArray>("faq");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("output");

    const QByteArray other = crlf({"T", S, "Wie starte ich das Programm?", D, "Die Antwort ist einfahc."});
    // Nothing names a language, yet the German words choose aa_TEST. 'einfahc' starts at column 17
    // of "Die Antwort ist einfahc.".
    QTest::newRow("another language") << other << QStringList{}
                                      << QByteArray("f.txt:5:17: warning: 'einfahc' is not in the aa_TEST dictionary "
                                                    "[spelling]\n");
    QTest::newRow("named wins") << crlf({"T", S, "Wie?", D, "Antwort."}) << QStringList{"--lang", "xx_TEST"}
                                << QByteArray("f.txt:3:1: warning: 'Wie' is not in the xx_TEST dictionary [spelling]\n"
                                              "f.txt:5:1: warning: 'Antwort' is not in the xx_TEST dictionary "
                                              "[spelling]\n");
    // Text in the locale's language keeps the locale's dictionary, even with aa_TEST installed.
    QTest::newRow("the locale's") << crlf({"T", S, "Why?", D, "Teh answer."}) << QStringList{}
                                  << QByteArray("f.txt:5:1: warning: 'Teh' is not in the xx_TEST dictionary "
                                                "[spelling]\n");
}

void TestCheckCommand::dictionaryOfTheDocument()
{
    QFETCH(QByteArray, faq);
    QFETCH(QStringList, options);
    // First of the others whatever the machine has installed, so that it is one of the three tried.
    write(path("hunspell/aa_TEST.aff"), "SET UTF-8\n");
    // A .dic file's first line is its entry count, here 10 for the ten words that follow.
    // "einfach" is among them; the misspelt "einfahc" is not.
    write(path("hunspell/aa_TEST.dic"), "10\nT\nwie\nstarte\nich\ndas\nProgramm\ndie\nAntwort\nist\neinfach\n");
    write(path("f.txt"), faq);
    // Duplicates are disabled so that only spelling findings remain. They are warnings, so every
    // row expects exit code 0.
    const Result result = check(options + QStringList{"--disable=duplicate", "f.txt"});
    QCOMPARE(result.err, QByteArray());
    QTEST(result.out, "output");
    QCOMPARE(result.code, 0);
}

// Each row holds the exact standard error. Usage errors add the --help hint line; errors about
// files, the manifest or dictionaries do not.
void TestCheckCommand::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("missing file") << QStringList{"missing.txt"}
                                  << QByteArray("nobrex-check: missing.txt: No such file or directory\n");
    QTest::newRow("NUL byte") << QStringList{"cut.txt"}
                              << QByteArray("nobrex-check: cut.txt: line 2 holds a NUL byte, where the editor ends the text\n");
    QTest::newRow("broken manifest") << QStringList{"--anchors", "broken.txt", "faq.txt"}
                                     << QByteArray("nobrex-check: broken.txt: line 1 is not an anchor record\n");
    QTest::newRow("unknown rule") << QStringList{"--disable", "structure,grammar", "faq.txt"}
                                  << QByteArray("nobrex-check: --disable: unknown rule 'grammar' (structure, empty, "
                                                "duplicate, links, spelling or publish)\nTry 'nobrex-check --help' for more information.\n");
    QTest::newRow("unknown format") << QStringList{"-f", "xml", "faq.txt"}
                                    << QByteArray("nobrex-check: -f: unknown format 'xml' (text, github, json or sarif)\n"
                                                  "Try 'nobrex-check --help' for more information.\n");
    QTest::newRow("unknown level") << QStringList{"--fail-on", "note", "faq.txt"}
                                   << QByteArray("nobrex-check: --fail-on: 'note' is no severity (error or warning)\n"
                                                 "Try 'nobrex-check --help' for more information.\n");
    QTest::newRow("unknown markup") << QStringList{"--markup", "rst", "faq.txt"}
                                    << QByteArray("nobrex-check: --markup: unknown markup 'rst' (plain or markdown)\n"
                                                  "Try 'nobrex-check --help' for more information.\n");
    QTest::newRow("no file") << QStringList{}
                             << QByteArray("nobrex-check: FAQFILE: no FAQ file given\n"
                                           "Try 'nobrex-check --help' for more information.\n");
    QTest::newRow("dictionary not installed") << QStringList{"--lang", "zz_ZZ", "faq.txt"}
                                              << QByteArray("nobrex-check: zz_ZZ: no such dictionary is installed\n");
    QTest::newRow("words not UTF-8") << QStringList{"--words", "cut.txt", "faq.txt"}
                                     << QByteArray("nobrex-check: cut.txt: is not a list of words in UTF-8\n");
    QTest::newRow("bad config") << QStringList{"conf/faq.txt"}
                                << QByteArray("nobrex-check: conf/.nobrex.conf:4: unknown key 'colour' in [check]\n"
                                              "Try 'nobrex-check --help' for more information.\n");
}

void TestCheckCommand::errors()
{
    QFETCH(QStringList, args);
    write(path("faq.txt"), Install);
    write(path("cut.txt"), QByteArray("T\r\nx\0y\r\n", 8));
    write(path("broken.txt"), "nonsense\n");
    write(path("conf/faq.txt"), Install);
    write(path("conf/.nobrex.conf"), "[other]\ncolour = red\n[check]\ncolour = blue\n");
    const Result result = check(args);
    QTEST(result.err, "message");
    QCOMPARE(result.out, QByteArray());
    // Every row fails with 2 and writes nothing to standard output.
    QCOMPARE(result.code, 2);
}

// A question reworded since the last publish keeps its old anchor as an alias: a link to it
// still works, and is told to use the new one.
void TestCheckCommand::oldAnchorsFromManifest()
{
    // Answers long enough to tell a question by: a short one is no evidence.
    write(path("faq.txt"), crlf({"T", S, "Why?", D, "Because the program reads every line of the file before it writes anything back.", S, "How?", D, "So."}));
    // The export leaves faq.anchors, the manifest that the later check reads through --anchors.
    const Result published = run(NOBREX_EXPORT, {"--anchors", "faq.anchors", "faq.txt", "-o", "faq.html"});
    QCOMPARE(published.code, 0);
    // Question 1 becomes "Why so?" with the same long answer, so its anchor changes to #why-so.
    // Question 2 still links to the old #why.
    write(path("faq.txt"), crlf({"T", S, "Why so?", D, "Because the program reads every line of the file before it writes anything back.", S, "How?", D, "See [Why so?](#why)."}));
    // Publish and spelling are disabled so that the alias note is the only finding. The note
    // leaves the exit code 0.
    const Result result = check({"--anchors", "faq.anchors", "--disable=publish", "--disable=spelling", "--format", "json", "faq.txt"});
    QCOMPARE(result.code, 0);
    const QJsonArray findings = QJsonDocument::fromJson(result.out).array();
    QCOMPARE(findings.size(), 1);
    QCOMPARE(findings[0]["message"].toString(), "#why is an old anchor of question 1, now #why-so");
    QCOMPARE(findings[0]["suggestions"].toArray(), QJsonArray{"#why-so"});

    // Without the manifest, #why is unknown, so the same link is a dead-link error. Its '#'
    // follows the fourteen characters of "See [Why so?](", hence 9:15.
    const Result withoutManifest = check({"--disable=spelling", "faq.txt"});
    QCOMPARE(withoutManifest.out, QByteArray("faq.txt:9:15: error: The published page has no anchor #why [links]\n"));
}

// What the next publish would do to old links, the manifest left as it was.
void TestCheckCommand::publishChanges()
{
    // Published with three questions. The long answer of "How?" will outlive its question, and
    // "Where?" will be dropped.
    write(path("faq.txt"), crlf({"T", S, "Why?", D, "Because.", S, "How?", D, "Run the installer and follow the steps it shows until it says that it is done.", S, "Where?", D, "Here."}));
    QCOMPARE(run(NOBREX_EXPORT, {"--anchors", "faq.anchors", "faq.txt", "-o", "faq.html"}).code, 0);
    QFile manifest(path("faq.anchors"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    const QByteArray published = manifest.readAll();
    manifest.close();

    // "How?" becomes "When?" and keeps its long answer; "Where?" is gone.
    write(path("faq.txt"), crlf({"T", S, "Why?", D, "Because.", S, "When?", D, "Run the installer and follow the steps it shows until it says that it is done."}));
    const Result result = check({"--anchors", "faq.anchors", "--disable=spelling", "faq.txt"});
    QCOMPARE(result.out, QByteArray("faq.txt:1:1: warning: #where would lead to the contents: no question is \"Where?\" "
                                    "any more [publish]\n"
                                    "faq.txt:7:1: warning: Question 2 would keep #how by its answer alone: it was \"How?\" "
                                    "[publish]\n"));
    QCOMPARE(result.code, 0);
    // Reading the manifest again shows the check left it byte for byte as the export wrote it.
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    QCOMPARE(manifest.readAll(), published);
    // Disabling publish removes both notes.
    QCOMPARE(check({"--anchors", "faq.anchors", "--disable", "publish", "--disable=spelling", "faq.txt"}).out, QByteArray());
}

void TestCheckCommand::gitHubCommands()
{
    // The file name holds a comma and a space, and the second question's answer is empty.
    write(path("a, b.txt"), crlf({"T", S, "Why?", D, "[x](#nope)", S, "How?", D, ""}));
    const Result result = check({"--format=github", "a, b.txt"});
    // The comma, which separates a command's properties, is written %2C, while the space stays.
    // col 5 to endColumn 10 spans "#nope" in "[x](#nope)", the end one past its last character. In
    // the same way, "How?" runs from col 1 to 5.
    QCOMPARE(result.out, QByteArray("::error file=a%2C b.txt,line=5,endLine=5,col=5,endColumn=10,title=links::"
                                    "The published page has no anchor #nope\n"
                                    "::warning file=a%2C b.txt,line=7,endLine=7,col=1,endColumn=5,title=empty::"
                                    "Question 2 has no answer\n"));
    // One error among the findings makes the exit code 1.
    QCOMPARE(result.code, 1);
}

void TestCheckCommand::json()
{
    // Install gives a single finding, the duplicate, because its link resolves to question 1's
    // anchor.
    write(path("faq.txt"), Install);
    const Result result = check({"-f", "json", "faq.txt"});
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray findings = document.array();
    QCOMPARE(findings.size(), 1);
    const QJsonObject finding = findings[0].toObject();
    QCOMPARE(finding["file"].toString(), "faq.txt");
    QCOMPARE(finding["line"].toInt(), 7);
    QCOMPARE(finding["column"].toInt(), 1);
    QCOMPARE(finding["end"].toObject(), (QJsonObject{{"line", 7}, {"column", 26}}));
    QCOMPARE(finding["rule"].toString(), "duplicate");
    QCOMPARE(finding["severity"].toString(), "warning");
    QCOMPARE(finding["message"].toString(), "Question 2 may repeat question 1: How do I install Nobrex?");

    write(path("clean.txt"), crlf({"T", S, "Why?", D, "Because."}));
    // A file with no findings still prints an empty JSON array, not empty output.
    QCOMPARE(QJsonDocument::fromJson(check({"-f", "json", "clean.txt"}).out).array(), QJsonArray());

    write(path("misspelt.txt"), crlf({"T", S, "Why?", D, "Teh answer."}));
    const QJsonArray misspelt = QJsonDocument::fromJson(check({"-f", "json", "misspelt.txt"}).out).array();
    QCOMPARE(misspelt.size(), 1);
    // Spelling findings carry suggestions, and "The" is among those for "Teh".
    QVERIFY(misspelt[0]["suggestions"].toArray().contains("The"));
}

// The fields SARIF 2.1.0 requires of a log, a run, its tool and a result.
void TestCheckCommand::sarif()
{
    write(path("my faq.txt"), crlf({"T", S, "Why?", D, "[x](#nope)"}));
    const Result result = check({"-f", "sarif", "my faq.txt"});
    // The dead link is an error, so the exit code is 1.
    QCOMPARE(result.code, 1);
    QJsonParseError error;
    const QJsonObject log = QJsonDocument::fromJson(result.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(log["version"].toString(), "2.1.0");
    QVERIFY(log["$schema"].toString().endsWith("sarif-2.1.0.json"));
    const QJsonObject run = log["runs"].toArray()[0].toObject();
    const QJsonObject driver = run["tool"]["driver"].toObject();
    QCOMPARE(driver["name"].toString(), "nobrex-check");
    const QJsonArray rules = driver["rules"].toArray();
    const QJsonObject finding = run["results"].toArray()[0].toObject();
    QCOMPARE(finding["ruleId"].toString(), "links");
    // ruleIndex must point into driver.rules at the entry whose id equals ruleId.
    QCOMPARE(rules[finding["ruleIndex"].toInt()]["id"].toString(), "links");
    QCOMPARE(finding["level"].toString(), "error");
    QCOMPARE(finding["message"]["text"].toString(), "The published page has no anchor #nope");
    const QJsonObject location = finding["locations"][0]["physicalLocation"].toObject();
    // The space in the file name is percent-encoded in the artifact URI.
    QCOMPARE(location["artifactLocation"]["uri"].toString(), "my%20faq.txt");
    QCOMPARE(location["region"]["startLine"].toInt(), 5);
    QCOMPARE(location["region"]["startColumn"].toInt(), 5);
}

// The nearest .nobrex.conf above the file applies, and the command line wins over it.
void TestCheckCommand::configFoundUpward()
{
    const QByteArray faq = crlf({"T", S, "Why?", D, "", S, QByteArray(40, '-')});
    // The config sits two folders above repo/docs/faq/faq.txt; its "#" line is a comment. No
    // config lies above other/faq.txt within the temporary folder.
    write(path("repo/.nobrex.conf"), "# for CI\n[check]\ndisable = structure\nfail-on = warning\n");
    write(path("repo/docs/faq/faq.txt"), faq);
    write(path("other/faq.txt"), faq);

    // The config disables structure, and fail-on=warning turns the remaining warning into exit
    // code 1.
    const Result below = check({"repo/docs/faq/faq.txt"});
    QCOMPARE(below.out, QByteArray("repo/docs/faq/faq.txt:3:1: warning: Question 1 has no answer [empty]\n"));
    QCOMPARE(below.code, 1);
    // --fail-on on the command line overrides the config's fail-on.
    QCOMPARE(check({"--fail-on", "error", "repo/docs/faq/faq.txt"}).code, 0);
    // Outside repo, the structure error is reported and fails the run.
    QCOMPARE(check({"other/faq.txt"}).code, 1);
    QVERIFY(check({"other/faq.txt"}).out.contains("[structure]"));
}

// The editor's list of the user's words is read only when the option or the config asks.
void TestCheckCommand::userWordsOnRequest_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("flagged");

    // flagged true expects both 'Teh' and 'sayz' in the output; false expects neither.
    QTest::newRow("not asked") << QByteArray() << QStringList{} << true;
    QTest::newRow("option") << QByteArray() << QStringList{"--user-words"} << false;
    QTest::newRow("option beside project words") << QByteArray() << QStringList{"--user-words", "--words=words.txt"} << false;
    QTest::newRow("config") << QByteArray("[check]\nuser-words = yes\n") << QStringList{} << false;
    // "no" leaves the user's list unread, as having no setting does.
    QTest::newRow("config says no") << QByteArray("[check]\nuser-words = no\n") << QStringList{} << true;
}

void TestCheckCommand::userWordsOnRequest()
{
    QFETCH(QByteArray, config);
    QFETCH(QStringList, options);
    write(path("faq.txt"), crlf({"T", S, "Why?", D, "Teh answer, sayz Nobrex."}));
    write(path("words.txt"), "Nobrex\n");
    // run points XDG_CONFIG_HOME at config in the temporary folder, so this is the user's word
    // list. Only it holds "teh" and "sayz".
    write(path("config/nobrex/words"), "teh\nsayz\n");
    // An empty config row writes no .nobrex.conf at all.
    if (!config.isEmpty())
        write(path(".nobrex.conf"), config);
    const Result result = check(options + QStringList{"faq.txt"});
    QCOMPARE(result.err, QByteArray());
    QTEST(result.out.contains("'Teh'"), "flagged");
    QTEST(result.out.contains("'sayz'"), "flagged");
}

// faq.ignored beside faq.txt hides the structure problems and near duplicates on the lines it
// lists, as the editor's Ignore does; a planted link is not followed, and is named.
void TestCheckCommand::ignoredBesideTheFaq_data()
{
    // list is the text of faq.ignored; linked reaches it through a symbolic link instead. output
    // and err are the exact streams.
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QByteArray>("err");

    const QByteArray rule(40, '-');
    // The two lines that draw findings, named by their text: the 40 hyphens and the later
    // question, with LF breaks.
    const QByteArray both = rule + "\nHow can I install Nobrex?\n";
    const QByteArray structure = "faq.txt:6:1: error: 40 hyphens: not a block separator (exactly 80 start a block) "
                                 "[structure]\n";
    const QByteArray duplicate = "faq.txt:8:1: warning: Question 2 may repeat question 1: How do I install Nobrex? "
                                 "[duplicate]\n";
    QTest::newRow("none") << QByteArray() << false << structure + duplicate << QByteArray();
    QTest::newRow("both lines") << both << false << QByteArray() << QByteArray();
    // CR LF breaks in the list match the same lines.
    QTest::newRow("CR LF breaks") << QByteArray(rule + "\r\nHow can I install Nobrex?\r\n") << false << QByteArray()
                                  << QByteArray();
    // The earlier question's text ignores nothing: the note is the later one's.
    QTest::newRow("the earlier question") << QByteArray("How do I install Nobrex?\n") << false << structure + duplicate
                                          << QByteArray();
    // Content behind a link is not read, so both findings come back and standard error names the
    // link.
    QTest::newRow("a link") << both << true << structure + duplicate
                            << QByteArray("nobrex-check: faq.ignored: a symbolic link: not read\n");
}

void TestCheckCommand::ignoredBesideTheFaq()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, linked);
    write(path("faq.txt"), crlf({"Title", S, "How do I install Nobrex?", D, "Run the installer.", QByteArray(40, '-'), S,
                                 "How can I install Nobrex?", D, "Run it."}));
    if (linked) {
        write(path("elsewhere.txt"), list);
        // The target is relative, so the link resolves to elsewhere.txt beside it.
        QVERIFY(QFile::link("elsewhere.txt", path("faq.ignored")));
    } else if (!list.isEmpty()) {
        write(path("faq.ignored"), list);
    }
    // Spelling is disabled so that the output holds only structure and duplicate findings.
    const Result result = check({"--disable=spelling", "faq.txt"});
    QTEST(result.err, "err");
    QTEST(result.out, "output");
}

// One file that cannot be read ends the run with 2, after the others were checked.
void TestCheckCommand::unreadableFileAmongOthers()
{
    write(path("faq.txt"), Install);
    // The missing file comes first, and faq.txt is still checked after it.
    const Result result = check({"missing.txt", "faq.txt"});
    QCOMPARE(result.err, QByteArray("nobrex-check: missing.txt: No such file or directory\n"));
    QVERIFY(result.out.contains("[duplicate]"));
    // Exit code 2 wins, although faq.txt alone would end with 0.
    QCOMPARE(result.code, 2);
}

// A user at the limit of their processes gets no second thread to compare the questions on:
// they are compared all the same.
void TestCheckCommand::withoutASecondThread()
{
    // Root is needed so that setpriv can switch to the user nobody.
    if (geteuid() != 0 || QStandardPaths::findExecutable("setpriv").isEmpty()
        || QStandardPaths::findExecutable("prlimit").isEmpty())
        QSKIP("needs root, setpriv and prlimit, to run as a user at the limit of their processes");
    write(path("f.txt"), Install);
    // Other users get read and search rights on the temporary folder, so nobody can reach f.txt.
    QVERIFY(QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadOther | QFile::ExeOther));
    const QStringList asNobody{"--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    // Run as nobody, test -x -a -r checks that nobody can execute the program and read f.txt;
    // otherwise the test is skipped.
    if (run("setpriv", asNobody + QStringList{"test", "-x", NOBREX_CHECK, "-a", "-r", path("f.txt")}).code != 0)
        QSKIP("the user nobody cannot run the built nobrex-check here");
    const QStringList args{"--disable=spelling", path("f.txt")};
    // The leak check at the end needs a thread of its own.
    const Result alone =
        run("setpriv", asNobody + QStringList{"prlimit", "--nproc=1", NOBREX_CHECK} + args, "detect_leaks=0");
    const Result usual = check(args);
    // The usual run must report the duplicate, so equal output proves the questions were compared
    // in the limited run as well.
    QVERIFY(usual.out.contains("[duplicate]"));
    QCOMPARE(alone.err, usual.err);
    QCOMPARE(alone.out, usual.out);
    QCOMPARE(alone.code, usual.code);
}

// Builds main with a QCoreApplication, no GUI, and runs every private slot as a test.
QTEST_GUILESS_MAIN(TestCheckCommand)
#include "tst_checkcommand.moc"
