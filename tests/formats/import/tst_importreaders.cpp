// SPDX-License-Identifier: GPL-3.0-or-later
// The Markdown and CSV readers: which parts of a document become questions and sections,
// and what each answer starts with.
#include "formats/import/importcsv.h"
#include "formats/import/importdetect.h"
#include "formats/import/importmarkdown.h"

#include <QTest>

using Entries = QStringList; // "Q question | answer start" or "S section name"

// Each private slot is a Qt Test case, and every _data slot fills the table for the slot of the
// same name, which QFETCHes one row at a time; no state is shared between slots.
class TestImportReaders : public QObject
{
    Q_OBJECT

private slots:
    void markdown_data();
    void markdown();
    void csv_data();
    void csv();
    void csvQuotes_data();
    void csvQuotes();
    void markdownLines();
    void longMarkdown();
    void detect_data();
    void detect();
    void encoding();
};

// Registers ImportFormat with Qt's meta-type system, which addColumn<ImportFormat> and QFETCH in
// detect_data and detect need to store and fetch it.
Q_DECLARE_METATYPE(ImportFormat)

namespace {

// Flattens a read FAQ into comparable strings: a section gives "S name", a question gives "Q
// question | answer", where section('\n', 0, 0) keeps only the answer's first line, so an answer
// "Yes.\n\nVery." compares as "Yes.", and an empty answer leaves "Q How? | ".
Entries entriesOf(const ImportedFaq &faq)
{
    Entries entries;
    for (const ImportedEntry &entry : faq.entries) {
        const QString question = QString::fromStdString(entry.question);
        if (entry.kind == ImportedEntry::Kind::Section)
            entries << "S " + question;
        else
            entries << "Q " + question + " | " + QString::fromStdString(entry.answer).section('\n', 0, 0);
    }
    return entries;
}

} // namespace

void TestImportReaders::markdown_data()
{
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Entries>("expected");

    QTest::newRow("question headings under sections")
        << QByteArray("# Tool FAQ\n\n## Installing\n\n### Why does it fail?\n\nBecause.\n\n"
                      "### 2.1 Building on Windows\n\nUse WSL.\n\n### Can I *pin* `v2`?\n\nYes.\n")
        << "Tool FAQ"
        << Entries{"S Installing", "Q Why does it fail? | Because.", "Q 2.1 Building on Windows | Use WSL.",
                   "Q Can I pin `v2`? | Yes."};
    // In a run of questions a stating heading with an answer is still taken, but "Empty heading",
    // which has no text, and "License" are expected to give no entry.
    QTest::newRow("statements with answers in a series of questions")
        << QByteArray("# T\n\n## Issues\n\n### Can't save a password\n\nCheck gpg.\n\n### Git fails on Windows\n\nUse WSL.\n\n"
                      "### Where is the config?\n\nHome.\n\n### Empty heading\n\n### License\n\nMIT.\n")
        << "T"
        << Entries{"S Issues", "Q Can't save a password | Check gpg.", "Q Git fails on Windows | Use WSL.",
                   "Q Where is the config? | Home."};
    // An indented or fenced block under a heading ending in a colon joins the question line by
    // line with its indentation removed, while "How? Like so:" followed by plain prose stays a
    // one-line question.
    QTest::newRow("a question over the error it shows")
        << QByteArray("# T\n\n## When I run it I get:\n\n    no such file\n      or folder\n\nInstall it.\n\n"
                      "## Why does this print:\n\n```\nok\n```\n\nIt works.\n\n## How? Like so:\n\nJust so.\n")
        << "T"
        << Entries{"Q When I run it I get:\nno such file\nor folder | Install it.", "Q Why does this print:\nok | It works.",
                   "Q How? Like so: | Just so."};
    QTest::newRow("questions one level deeper after the questions")
        << QByteArray("# T\n\n## Why?\n\nBecause.\n\n### Step one\n\nOpen it.\n\n## How?\n\nSo.\n\n### Can I mock it?\n\nYes.\n")
        << "T" << Entries{"Q Why? | Because.", "Q How? | So.", "Q Can I mock it? | Yes."};
    // Line breaks inside an h3 block become spaces and inline tags are stripped; the one-line
    // "<h3>Where?</h3><p>Here.</p>" is expected to give no entry, and the contents link is
    // dropped.
    QTest::newRow("headings written as HTML blocks")
        << QByteArray("# T\n\n* [Does it read a config?](#cfg)\n\n<h3 name=\"cfg\">\nDoes it read a\nconfig?\n</h3>\n\nYes.\n\n"
                      "<h3 id=\"slow\">Why is <code>-f</code> slow?</h3>\n\nA cache.\n\n<h3>Where?</h3><p>Here.</p>\n")
        << "T" << Entries{"Q Does it read a config? | Yes.", "Q Why is -f slow? | A cache."};
    // When level-one headings carry the questions, the title heading is also expected to come back
    // as the section "FAQ".
    QTest::newRow("statements at two heading levels in one flat series")
        << QByteArray("# FAQ\n\nIntro.\n\n# It runs twice\n\nCheck the path.\n\n# Can't install it\n\nUse sudo.\n\n"
                      "# Help! Nothing changes\n\nPoll.\n\n## It takes my flags\n\nUse --.\n\n## What wins, ignore or watch?\n\n"
                      "Ignore.\n\n## It fails on Fedora\n\nLink node.\n")
        << "FAQ"
        << Entries{"S FAQ", "Q It runs twice | Check the path.", "Q Can't install it | Use sudo.", "Q Help! Nothing changes | Poll.",
                   "Q It takes my flags | Use --.", "Q What wins, ignore or watch? | Ignore.", "Q It fails on Fedora | Link node."};
    // Install, Usage and Configuration give nothing; only the FAQ part becomes a section over its
    // questions.
    QTest::newRow("a README's parts beside its FAQ part are no questions")
        << QByteArray("# Proj\n\nA tool.\n\n## Install\n\nRun make.\n\n## Usage\n\nRun it.\n\n## Configuration\n\nEdit it.\n\n"
                      "## FAQ\n\n### How do I stop it?\n\nPress q.\n\n### Why is it slow?\n\nDisk.\n")
        << "Proj" << Entries{"S FAQ", "Q How do I stop it? | Press q.", "Q Why is it slow? | Disk."};
    QTest::newRow("a document not titled as a FAQ keeps its parts that state")
        << QByteArray("# Background\n\nA codec.\n\n# Building\n\nRun make.\n\n# Installing\n\nCopy it.\n\n# Using\n\nLink it.\n\n"
                      "## Extensions\n\nMore.\n\n### What about v9?\n\nNo.\n")
        << "Background" << Entries{"S Extensions", "Q What about v9? | No."};
    // "Limits" holds prose but no question, so it is expected to be dropped, while Setup and Use
    // keep their introductions and stay sections.
    QTest::newRow("sections with prose of their own over questions stay sections")
        << QByteArray("# T\n\n## Setup\n\nAbout setup.\n\n### How do I install it?\n\nmake.\n\n### Why root?\n\nPorts.\n\n"
                      "## Use\n\nAbout use.\n\n### How do I run it?\n\nrun.\n\n## Limits\n\nNone known.\n")
        << "T"
        << Entries{"S Setup", "Q How do I install it? | make.", "Q Why root? | Ports.", "S Use", "Q How do I run it? | run."};
    // "**Note** this is prose." is no numbered lead-in, so it gives no entry even though it
    // follows the numbered ones.
    QTest::newRow("numbered bold lead-ins that state in a series of them that ask")
        << QByteArray("# T\n\n**1.1 How do I build it?**\n\nmake.\n\n**1.2 Warnings**\n\nIgnore them.\n\n"
                      "**Note** this is prose.\n\n*1.3 Is it portable?* Yes.\n")
        << "T" << Entries{"Q 1.1 How do I build it? | make.", "Q 1.2 Warnings | Ignore them.", "Q 1.3 Is it portable? | Yes."};
    // A heading like "Q1" takes the paragraphs and code below it, joined with spaces, as its
    // question up to the "Answer:" marker; "Q3" has no marker, so its answer is empty.
    QTest::newRow("headings that hold only a number over the question")
        << QByteArray("# T\n\n## Q1\n\nIt reports\n\n```\nno device\n```\n\nHow to fix it?\n\nAnswer: Load it.\n\n"
                      "## Q2\n\nDoes it run in a VM?\n\n**Answer:** Yes.\n\n## Q3\n\nIf it fails, reinstall it.\n")
        << "T" << Entries{"Q Q1 It reports no device How to fix it? | Load it.", "Q Q2 Does it run in a VM? | Yes.",
                          "Q Q3 If it fails, reinstall it. | "};
    // Wrapped list lines join with a space, while a tab-indented error block joins with a newline.
    QTest::newRow("Q: list items wrapped, stating, or over the error they show")
        << QByteArray("# T\n\n* Q: How do I run it without a\n  config file?\n\n  Pass -n.\n\n"
                      "* Q: It runs on one machine but\n  not on two.\n\n  Send the logs.\n\n"
                      "* Q: I get this error:\n\n\t\tno such socket\n\n  Load the module.\n")
        << "T"
        << Entries{"Q Q: How do I run it without a config file? | Pass -n.", "Q Q: It runs on one machine but not on two. | Send the logs.",
                   "Q Q: I get this error:\nno such socket | Load the module."};
    // "Running it fails" asks nothing, so the question runs on through its code block up to
    // "**A.**"; "How?" already asks, so "Like this:" starts its answer and the later "A:" stays
    // inside it.
    QTest::newRow("a question runs over its error up to the answer's marker")
        << QByteArray("# T\n\n## Why?\n\nBecause.\n\n## Running it fails\n\n```\nerror x\n```\n\n**A.** Reboot.\n\n"
                      "## How?\n\nLike this:\n\n    make\n\nA: Or not.\n")
        << "T"
        << Entries{"Q Why? | Because.", "Q Running it fails\nerror x | Reboot.", "Q How? | Like this:"};
    // Each answer marker is expected to be removed from the start of its answer.
    QTest::newRow("answer markers off under headings")
        << QByteArray("# T\n\n## Why?\n\nA: Because.\n\n## Where?\n\n**A.** There.\n\n## When?\n\nAnswer: Now.\n")
        << "T" << Entries{"Q Why? | Because.", "Q Where? | There.", "Q When? | Now."};
    QTest::newRow("headings that ask nothing are no questions")
        << QByteArray("# FAQ\n\n## Introduction\n\nProse.\n\n## How do I start?\n\nRun it.\n\n"
                      "## Why so slow?\n\nIt is not.\n\n## License\n\nMIT.\n")
        << "FAQ" << Entries{"Q How do I start? | Run it.", "Q Why so slow? | It is not."};
    // "About" comes before any question, so it stays in the introduction rather than becoming a
    // section.
    QTest::newRow("a section's first question keeps the introduction before it")
        << QByteArray("# FAQ\n\n## About\n\nProse.\n\n## General\n\n### Why?\n\nSo.\n")
        << "FAQ" << Entries{"S General", "Q Why? | So."};
    QTest::newRow("a section without questions is left out")
        << QByteArray("# T\n\n## Usage\n\n### What is it?\n\nA tool.\n\n## Credits\n\nUs.\n")
        << "T" << Entries{"S Usage", "Q What is it? | A tool."};
    // Headings with nothing under them are kept as sections in every position, including one with
    // an anchor line above it, unlike "Credits" in the previous row, which holds prose.
    QTest::newRow("sections with nothing under them, first, between and last")
        << QByteArray("# T\n\n## Empty first\n\n## Usage\n\n### What is it?\n\nA tool.\n\n## Empty between\n\n"
                      "<a id=\"x\"></a>\n## Use\n\n### Why?\n\nSo.\n\n## Empty last\n")
        << "T" << Entries{"S Empty first", "S Usage", "Q What is it? | A tool.", "S Empty between", "S Use", "Q Why? | So.",
                          "S Empty last"};
    // With no level-one heading the first line's text becomes the title, and "One" also stays a
    // section.
    QTest::newRow("an empty section between bold questions")
        << QByteArray("## One\n\n**Why?** So.\n\n## Two\n\n## Three\n\n**How?** Thus.\n")
        << "One" << Entries{"S One", "Q Why? | So.", "S Two", "S Three", "Q How? | Thus."};
    QTest::newRow("a heading above the questions: a question with its own answer, else a section over statements")
        << QByteArray("# T\n\n## How Do I Make an Author an Editor\n\nSet the role.\n\n### How do I add a contact?\n\nAdd it.\n\n"
                      "### How do I add a key?\n\nRun it.\n\n"
                      "## How can I help?\n\n### I would like to donate\n\nThanks.\n")
        << "T" << Entries{"Q How Do I Make an Author an Editor | Set the role.", "Q How do I add a contact? | Add it.",
                          "Q How do I add a key? | Run it.", "S How can I help?", "Q I would like to donate | Thanks."};
    QTest::newRow("a heading above the questions that asks")
        << QByteArray("# T\n\n## Can I use it at work?\n\nYes.\n\n### Is it free there?\n\nYes.\n\n"
                      "### Can I change it?\n\nYes.\n\n## Other\n\n### Why?\n\nSo.\n")
        << "T" << Entries{"Q Can I use it at work? | Yes.", "Q Is it free there? | Yes.", "Q Can I change it? | Yes.",
                          "S Other", "Q Why? | So."};
    QTest::newRow("deeper headings stay in the answer")
        << QByteArray("## What is it?\n\nA tool.\n\n### Example\n\nSee.\n\n## Why?\n\nBecause.\n")
        << "What is it?" << Entries{"Q What is it? | A tool.", "Q Why? | Because."};
    QTest::newRow("bold lead-in paragraphs")
        << QByteArray("# Help\n\n**1.2 How do I quit?**\nPress q.\n\n**Why?** Because.\n\nMore text.\n")
        << "Help" << Entries{"Q 1.2 How do I quit? | Press q.", "Q Why? | Because."};
    QTest::newRow("italic lead-in and an attribute block")
        << QByteArray("## Setup\n\n*Why is it slow?* Disks.\n\n## Use {#use}\n\n_Can I script it?_\n\nYes.\n")
        << "Setup" << Entries{"S Setup", "Q Why is it slow? | Disks.", "S Use", "Q Can I script it? | Yes."};
    // With no headings, each asking paragraph starts a question, and questions inside an answer
    // paragraph do not split it.
    QTest::newRow("paragraphs that ask, where nothing else does")
        << QByteArray("My FAQ\n\nHow do I start?\n\nRun it. Is that all? Yes.\n\nWhy is it red?\n\nPaint.\n")
        << "My FAQ" << Entries{"Q How do I start? | Run it. Is that all? Yes.", "Q Why is it red? | Paint."};
    // The expected title here is the raw first line, list marker and bold included, as it also is
    // in the Q-and-A and comment rows below.
    QTest::newRow("bold questions in a list")
        << QByteArray("- **Is it free?**\n\n  Yes, MIT.\n- **Does it run on Windows?** Not yet.\n")
        << "- **Is it free?**" << Entries{"Q Is it free? | Yes, MIT.", "Q Does it run on Windows? | Not yet."};
    // "Why?" and "How?" under "Ask:" have no answers, so they are expected to give no entries.
    QTest::newRow("list items that ask and answer")
        << QByteArray("## FAQ\n\n- Does it work with yarn?\n\n  Yes.\n- Exit code null?\n\n  A signal.\n\n"
                      "Ask:\n\n- Why?\n- How?\n")
        << "FAQ" << Entries{"Q Does it work with yarn? | Yes.", "Q Exit code null? | A signal."};
    QTest::newRow("details and summary")
        << QByteArray("# FAQ\n\n<details>\n<summary>Where are the logs?</summary>\n\nIn `~/.cache`.\n\n</details>\n\n"
                      "<details><summary><b>Is there a GUI?</b></summary>No.</details>\n")
        << "FAQ" << Entries{"Q Where are the logs? | In `~/.cache`.", "Q Is there a GUI? | No."};
    QTest::newRow("Q and A paragraphs")
        << QByteArray("Q: What is it?\nA: A tool.\n\nQ: Is it fast?\n\nA: Yes.\n\nVery.\n")
        << "Q: What is it?" << Entries{"Q What is it? | A tool.", "Q Is it fast? | Yes."};
    QTest::newRow("bold Q and A markers")
        << QByteArray("**Q:** Why?\n**A:** Because.\n\n**Q1.** How?\n\n*A1.* So.\n")
        << "**Q:** Why?" << Entries{"Q Why? | Because.", "Q How? | So."};
    // A summary that asks nothing gives no question, and its details block stays at the start of
    // the answer above it.
    QTest::newRow("details whose summaries ask nothing are no questions")
        << QByteArray("## How do I set it up?\n\n<details>\n<summary>Click to expand</summary>\n\nSteps.\n\n</details>\n"
                      "\n## Why two files?\n\nHistory.\n")
        << "How do I set it up?" << Entries{"Q How do I set it up? | <details>", "Q Why two files? | History."};
    // The question marks inside "get(url?, options?)" do not make it ask, so the API part gives
    // nothing.
    QTest::newRow("API headings with optional arguments ask nothing")
        << QByteArray("# lib\n\n## API\n\n### get(url?, options?)\n\nGets.\n\n## FAQ\n\n### Why another one?\n\nSpeed.\n")
        << "lib" << Entries{"S FAQ", "Q Why another one? | Speed."};
    QTest::newRow("contents list and front matter left out")
        << QByteArray("---\ntitle: x\n---\n# FAQ\n\n- [What?](#what)\n  - [Why?](#why)\n\n## What?\n\nThis.\n\n## Why?\n\nThat.\n")
        << "FAQ" << Entries{"Q What? | This.", "Q Why? | That."};
    QTest::newRow("answers keep their Markdown")
        << QByteArray("## How do I link?\n\nSee [the docs](https://x.org) and **bold**.\n\n```sh\nmake\n```\n")
        << "How do I link?" << Entries{"Q How do I link? | See [the docs](https://x.org) and **bold**."};
    QTest::newRow("a question inside a comment is none")
        << QByteArray("<!--\n## Is this hidden?\n-->\n\n## Is this shown?\n\nYes.\n")
        << "<!--" << Entries{"Q Is this shown? | Yes."};
    QTest::newRow("prose without questions") << QByteArray("# Readme\n\n## Install\n\nmake\n\n## Usage\n\nrun\n")
                                             << "Readme" << Entries{};
    // Empty input yields an empty title and no entries.
    QTest::newRow("empty") << QByteArray() << "" << Entries{};
}

void TestImportReaders::markdown()
{
    QFETCH(QByteArray, markdown);
    QFETCH(QString, title);
    QFETCH(Entries, expected);

    // The bytes go in as a std::string with no decoding, so these rows hold UTF-8 or ASCII only.
    const ImportedFaq faq = readMarkdown(markdown.toStdString());
    QCOMPARE(entriesOf(faq), expected);
    QCOMPARE(QString::fromStdString(faq.title), title);
}

void TestImportReaders::markdownLines()
{
    // The introduction runs from after the title up to the first kept section, keeps the skipped
    // "## Introduction" heading, and has its trailing newline trimmed.
    QCOMPARE(readMarkdown("# FAQ\n\nHello.\n\n## Introduction\n\nProse.\n\n## General\n\n### Why?\n\nSo.\n").introduction,
             std::string("Hello.\n\n## Introduction\n\nProse."));
    const ImportedFaq faq = readMarkdown("---\na: b\n---\n# T\n\n## Why?\n\nx\n\n## How?\n");
    QCOMPARE(faq.entries.size(), 2u);
    QCOMPARE(faq.entries[0].sourceLine, 6u);
    QCOMPARE(faq.entries[1].sourceLine, 10u);
    QCOMPARE(faq.entries[0].answer, std::string("x"));

    // Anchors above headings, as pages put them, belong to no text.
    const ImportedFaq anchored = readMarkdown("# T\n\nHello.\n\n<a id=\"contents\"></a><a id=\"old\"></a>\n\n"
                                              "<a id=\"why\"></a>\n## Why?\n\nx\n\n<a name=\"how\"></a>\n"
                                              "<a id=\"how-1\"></a>\n## How?\n\ny <a id=\"in-text\"></a>\n");
    QCOMPARE(anchored.introduction, std::string("Hello."));
    QCOMPARE(anchored.entries.size(), 2u);
    QCOMPARE(anchored.entries[0].answer, std::string("x"));
    // Only anchors standing on their own lines are dropped; one inside answer text is kept
    // verbatim.
    QCOMPARE(anchored.entries[1].answer, std::string("y <a id=\"in-text\"></a>"));

    // What no entry holds is named, once for each run of blocks; prose under no question
    // stays in the answer before it, with its heading.
    const ImportedFaq skipped = readMarkdown("---\na: b\n---\n- [Why?](#why)\n\n## Why?\n\nx\n\n## License\n\nMIT.\n\nReally.\n");
    const auto linesOf = [](const std::vector<ImportedFaq::LeftOut> &parts) {
        std::vector<std::size_t> lines;
        for (const ImportedFaq::LeftOut &part : parts)
            lines.push_back(part.sourceLine);
        return lines;
    };
    QCOMPARE(linesOf(skipped.leftOut), (std::vector<std::size_t>{1, 4}));
    QCOMPARE(linesOf(skipped.moved), (std::vector<std::size_t>{10}));
    // Markup a question loses is named too; its code spans it keeps.
    const ImportedFaq marked = readMarkdown("# T\n\n## Why *this*?\n\nx\n\n## Why `that`?\n\ny\n");
    QCOMPARE(linesOf(marked.moved), (std::vector<std::size_t>{3}));
    QCOMPARE(skipped.entries.size(), 1u);
    QCOMPARE(skipped.entries[0].answer, std::string("x\n\n## License\n\nMIT.\n\nReally."));
}

void TestImportReaders::csv_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<Entries>("expected");

    // The "Question,Answer" row is expected to be taken as a header and skipped, with CRLF line
    // ends accepted.
    QTest::newRow("header row") << QByteArray("Question,Answer\r\nWhy?,Because.\r\n") << Entries{"Q Why? | Because."};
    QTest::newRow("no header") << QByteArray("Why?,Because.\nHow?,So.") << Entries{"Q Why? | Because.", "Q How? | So."};
    // Inside quotes a doubled quote becomes one quote and CRLF stays in the field, so the answer
    // is "He said \"no\".\r\nTwice.", of which entriesOf compares the first line only.
    QTest::newRow("quoted comma, quote and line break")
        << QByteArray("\"Why, then?\",\"He said \"\"no\"\".\r\nTwice.\"\r\nNext?,x\r\n")
        << Entries{"Q Why, then? | He said \"no\".", "Q Next? | x"};
    // Semicolons are used as the separator here, so the comma inside "Darum, eben." stays in the
    // answer, and the first row is expected as a header again.
    QTest::newRow("semicolons") << QByteArray("Frage;Antwort\nWarum?;Darum, eben.\n") << Entries{"Q Warum? | Darum, eben."};
    // A row with an empty question and the blank line give no entry, while "How?" alone gives a
    // question with an empty answer.
    QTest::newRow("rows without a question") << QByteArray("Why?,x\n,orphan\n\nHow?\n") << Entries{"Q Why? | x", "Q How? | "};
    QTest::newRow("empty") << QByteArray() << Entries{};
}

void TestImportReaders::csv()
{
    QFETCH(QByteArray, csv);
    QFETCH(Entries, expected);

    QCOMPARE(entriesOf(readCsv(csv.toStdString())), expected);
}

// A quote gone astray would take the rest of the table into one field: one that never closes
// makes the table unreadable, one that closes over a hundred lines on is a doubt; both name
// the line the quote opened on.
void TestImportReaders::csvQuotes_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("unreadable");
    QTest::addColumn<QStringList>("doubts");

    const QByteArray lines = QByteArray("more\n").repeated(99);
    QTest::newRow("closed on a later line") << QByteArray("Why?,\"a\nb\"\nHow?,c\n") << QString() << QStringList{};
    QTest::newRow("never closed") << QByteArray("question,answer\n\"Q1?,A1\nQ2?,A2\n") << "2: a quoted field opens here and is never closed"
                                  << QStringList{};
    QTest::newRow("never closed, at the end") << QByteArray("Why?,\"never closed") << "1: a quoted field opens here and is never closed"
                                              << QStringList{};
    // A doubled quote counts as an escaped quote inside the field, so the field is still open when
    // the input ends.
    QTest::newRow("a doubled quote closes nothing") << QByteArray("Why?,\"a\"\"") << "1: a quoted field opens here and is never closed"
                                                    << QStringList{};
    QTest::newRow("opened on the row's second line") << QByteArray("Why?,\"a\nb\",\"c\n") << "2: a quoted field opens here and is never closed"
                                                     << QStringList{};
    QTest::newRow("100 lines") << "Why?,x\nHow?,\"" + lines + "\"\n" << QString() << QStringList{};
    QTest::newRow("101 lines") << "Why?,x\nHow?,\"" + lines + "more\n\"\n" << QString()
                               << QStringList{"2: a quoted field spans 101 lines: a quote may be astray"};
}

void TestImportReaders::csvQuotes()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, unreadable);
    QFETCH(QStringList, doubts);

    // Renders a note as "line: text" so both the unreadable note and each doubt compare as plain
    // strings.
    const auto noted = [](const ImportedFaq::SourceNote &note) {
        return QString::number(note.sourceLine) + ": " + QString::fromStdString(note.what);
    };
    const ImportedFaq faq = readCsv(csv.toStdString());
    // An empty expected string stands for no unreadable note at all.
    QCOMPARE(faq.unreadable ? noted(*faq.unreadable) : QString(), unreadable);
    QStringList found;
    for (const ImportedFaq::SourceNote &doubt : faq.doubts)
        found << noted(doubt);
    QCOMPARE(found, doubts);
}

// A document long enough to be read in parts reads as one: a code block holding heading
// lines stays in its answer wherever the parts are cut.
void TestImportReaders::longMarkdown()
{
    std::string markdown = "# Big\n\n";
    // Each code block is six lines: the opening fence, two heading lines that must not be read as
    // questions, a blank, the closing fence and a trailing blank.
    const std::string code = "```\n## not a question?\n\n## nor this?\n```\n\n";
    for (int k = 0; k < 30000; ++k) {
        markdown += "## Question " + std::to_string(k) + "?\n\nAnswer " + std::to_string(k) + ".\n\n";
        if (k % 2 == 1)
            markdown += code;
    }
    const ImportedFaq faq = readMarkdown(markdown);
    // Checks that the generated text exceeds 786432 bytes, three times 256 KiB, so the cuts
    // described above really fall inside it.
    QVERIFY(markdown.size() > 3 * 256 * 1024);
    QCOMPARE(faq.title, std::string("Big"));
    QCOMPARE(faq.entries.size(), 30000u);
    for (std::size_t k = 0; k < faq.entries.size(); ++k) {
        const std::string answer = "Answer " + std::to_string(k) + ".";
        // Odd answers carry the code block with the trailing "\n\n" removed by substr, since
        // answers are expected without trailing blank lines.
        QCOMPARE(faq.entries[k].answer, k % 2 == 1 ? answer + "\n\n" + code.substr(0, code.size() - 2) : answer);
    }
    // Two lines before the first question, four for each, six for each code block.
    QCOMPARE(faq.entries[29999].sourceLine, std::size_t(3 + 4 * 29999 + 6 * (29999 / 2)));
}

void TestImportReaders::detect_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<ImportFormat>("format");

    // The file extension decides before the content: "<html>" in FAQ.md is still expected as
    // Markdown, and ".HTM" shows the extension is matched regardless of case.
    QTest::newRow("extension first") << QByteArray("<html>") << "FAQ.md" << ImportFormat::Markdown;
    QTest::newRow("HTML extension") << QByteArray("plain") << "faq.HTM" << ImportFormat::Html;
    QTest::newRow("CSV extension") << QByteArray("plain") << "export.csv" << ImportFormat::Csv;
    // The name "-" has no extension, so the content decides, here by a doctype after a leading
    // newline.
    QTest::newRow("doctype") << QByteArray("\n<!DOCTYPE html>\n<p>x") << "-" << ImportFormat::Html;
    QTest::newRow("Markdown headings") << QByteArray("Intro\n\n## Why?\n\nBecause.\n") << "faq.txt" << ImportFormat::Markdown;
    QTest::newRow("table rows") << QByteArray("Why?;Because.\nHow?;So.\nWhen?;Now.\n") << "-" << ImportFormat::Csv;
    QTest::newRow("numbered text") << QByteArray("My FAQ\n\n1. Why?\n   Because, mostly.\n2. How?\n") << "faq"
                                   << ImportFormat::Text;
    // A line of asterisks under the title is expected to make this Text, while the bold lead in
    // the next row is expected as Markdown.
    QTest::newRow("text ruled with asterisks") << QByteArray("FAQ\n********\n\nKeys fail.\n\nMap them.\n********\n")
                                               << "FAQ" << ImportFormat::Text;
    QTest::newRow("bold lead") << QByteArray("FAQ\n\n**Why?**\n\nBecause.\n") << "FAQ" << ImportFormat::Markdown;
}

void TestImportReaders::detect()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(ImportFormat, format);

    QCOMPARE(detectImportFormat(bytes.toStdString(), name.toStdString()), format);
}

void TestImportReaders::encoding()
{
    // Input that is already valid UTF-8 comes back unchanged.
    QCOMPARE(textAsUtf8("Caf\xC3\xA9"), std::string("Caf\xC3\xA9"));
    // Invalid UTF-8 is re-encoded byte by byte from a single-byte code page: the lone byte after
    // "Caf" becomes two bytes and the last byte becomes three.
    QCOMPARE(textAsUtf8("Caf\xE9 \x80"), std::string("Caf\xC3\xA9 \xE2\x82\xAC"));
    // The explicit length 6 keeps the two NUL bytes, which a plain C string would cut off; those
    // NULs are what makes the data look binary.
    QVERIFY(looksBinary(std::string("PK\x03\x04\0\0", 6)));
    // Carriage return, line feed, tab and form feed are ordinary text characters and do not make
    // the data look binary.
    QVERIFY(!looksBinary("Title\r\n\tindented\f\r\n"));
}

// QTEST_GUILESS_MAIN supplies main() with a QCoreApplication, so no display is needed, and the moc
// include provides the meta-object for the slots.
QTEST_GUILESS_MAIN(TestImportReaders)
#include "tst_importreaders.moc"
