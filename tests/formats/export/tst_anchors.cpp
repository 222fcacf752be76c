// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/shared/anchors.h"
#include "formats/shared/manifest.h"
#include "faqversions.h"

#include "document/faqformat.h"

#include <QTest>

#include <deque>

#include <ctime>
#include <limits>
#include <map>
#include <set>
#include <random>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class TestAnchors : public QObject
{
    Q_OBJECT

private slots:
    void anchorFromQuestion_data();
    void anchorFromQuestion();
    void duplicatesAndReserved();
    void throughVersions_data();
    void throughVersions();
    void numberedAnchorsStay();
    void randomRounds();
    void manyOfOneBase();
    void manifestRoundTrip();
    void manifestBeforeSections();
    void manifestFaults_data();
    void manifestFaults();
};

namespace {

using Strings = std::vector<std::string>;
using Version = FaqBlocks;
using Versions = std::vector<Version>;

// Publishes each version in turn with the manifest of the one before, version v on day v + 1.
Anchors publish(const Versions &versions)
{
    // Each version gets its anchors from the previous result's manifest, passed through
    // formatManifest and parseManifest so only what a manifest file carries goes between versions;
    // contents is reserved, and version v is published on day v + 1.
    Anchors anchors;
    for (std::size_t v = 0; v < versions.size(); ++v) {
        const std::string today = "2026-01-0" + std::to_string(v + 1);
        anchors = assignAnchors(questionsOf(versions[v]), parseManifest(formatManifest(anchors.manifest)),
                                {"contents"}, today);
    }
    return anchors;
}

} // namespace

Q_DECLARE_METATYPE(Strings)

// The lists a failed comparison shows.
namespace QTest {
// Prints a Strings list as quoted items joined by commas; qstrdup makes the new[]-allocated copy
// QTest frees after printing.
template <>
char *toString(const Strings &list)
{
    std::string text;
    for (const std::string &s : list)
        text += (text.empty() ? "\"" : ", \"") + s + '"';
    return qstrdup(text.c_str());
}
} // namespace QTest
Q_DECLARE_METATYPE(Versions)

void TestAnchors::anchorFromQuestion_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("anchor");

    QTest::newRow("words") << "How do I save a file?" << "how-do-i-save-a-file";
    // A leading question number, with or without Q, with a dot, colon, bracket or section number,
    // is not part of the anchor.
    QTest::newRow("Q number") << "Q3: Why?" << "why";
    QTest::newRow("q number, no mark") << "q12 Why not" << "why-not";
    QTest::newRow("number and dot") << "3. Why?" << "why";
    QTest::newRow("section number") << "1.2) Why?" << "why";
    QTest::newRow("section number, no mark") << "  1.2 Why?" << "why";
    QTest::newRow("number and colon") << "12: Why?" << "why";
    QTest::newRow("number in brackets") << "(4) Why?" << "why";
    // A number joined to letters, or followed by the words it counts, stays.
    QTest::newRow("number that is a word") << "3D printers?" << "3d-printers";
    QTest::newRow("number that counts") << "3 ways to save?" << "3-ways-to-save";
    QTest::newRow("year") << "2024 results" << "2024-results";
    // When nothing is left after the number, the anchor is the fallback question; the
    // punctuation-only and empty rows end the same way.
    QTest::newRow("number only") << "7." << "question";
    QTest::newRow("punctuation runs") << "C++ -- and/or C#?!" << "c-and-or-c";
    QTest::newRow("accents") << "Größe ÄNDERN, café" << "größe-ändern-café";
    QTest::newRow("Cyrillic") << "Как УСТАНОВИТЬ?" << "как-установить";
    QTest::newRow("Greek") << "Πώς ΑΠΟΘΗΚΕΎΩ;" << "πώς-αποθηκεύω";
    QTest::newRow("CJK and full-width marks") << "保存するには？「はい」" << "保存するには-はい";
    QTest::newRow("Hebrew and Arabic") << "שלום, مرحبا!" << "שלום-مرحبا";
    // Zero-width and no-break spaces part words as a blank does.
    QTest::newRow("zero-width and no-break spaces") << "a\u200Bb\u00A0c" << "a-b-c";
    QTest::newRow("emoji") << "Fun 😀 facts" << "fun-facts";
    // An apostrophe inside a word is dropped without splitting it, while quotes around words go
    // and leave the words whole.
    QTest::newRow("apostrophe inside a word") << "Why can't I save?" << "why-cant-i-save";
    QTest::newRow("typographic apostrophe") << "Why can’t I save?" << "why-cant-i-save";
    QTest::newRow("quotes around words") << "'Save' and ‘load’ differ?" << "save-and-load-differ";
    QTest::newRow("punctuation only") << "!!! ???" << "question";
    QTest::newRow("empty") << "" << "question";
    // Cut at the end of a word: the kept anchor is 58 characters, and adding -after would make it
    // 64.
    QTest::newRow("long, cut at a word")
        << "How do I keep every anchor that was ever published working after I reword the question?"
        << "how-do-i-keep-every-anchor-that-was-ever-published-working";
    // A single word with nowhere to cut is cut inside: 70 é become 30, which take 60 bytes in
    // UTF-8.
    QTest::newRow("one long word") << QString(70, u'é') << QString(30, u'é');
}

void TestAnchors::anchorFromQuestion()
{
    QFETCH(QString, question);
    QFETCH(QString, anchor);
    // toStdString hands the question over as UTF-8, and the base is decoded back before comparing.
    QCOMPARE(QString::fromStdString(anchorBase(questionWords(question.toStdString()))), anchor);
}

void TestAnchors::duplicatesAndReserved()
{
    const Version version{{"Same?", "a"}, {"Same?", "b"}, {"Same 2", "c"}, {"Same!", "d"}, {"Contents", "e"}};
    // With no manifest and contents reserved: Same? takes same and the second Same? same-2; Same 2
    // has base same-2, already taken, so it gets same-2-2; Same! has base same and takes the next
    // free number, same-3; Contents has a reserved base and becomes contents-2.
    const Anchors anchors = assignAnchors(questionsOf(version), {}, {"contents"});
    QCOMPARE(anchors.primary, (Strings{"same", "same-2", "same-2-2", "same-3", "contents-2"}));
    QVERIFY(anchors.removed.empty());
}

void TestAnchors::throughVersions_data()
{
    QTest::addColumn<Versions>("versions");
    QTest::addColumn<Strings>("primary");
    // Each question's aliases joined by blanks.
    QTest::addColumn<Strings>("aliases");
    QTest::addColumn<Strings>("removed");

    // An answer long enough to tell its question apart; "Yes." is not.
    const std::string apt = "Install it with apt from the Debian archive, or build it from its sources with CMake.";
    // Two numbered questions, the second with a short answer.
    const Version v1{{"1. How do I install it?", apt}, {"2. Is it free?", "Yes."}};
    QTest::newRow("unchanged") << Versions{v1, v1} << Strings{"how-do-i-install-it", "is-it-free"}
                               << Strings{"", ""} << Strings{};
    // The new wording gives the primary anchor and the old one stays as an alias, tied by the
    // unchanged long answer.
    QTest::newRow("reworded, same answer")
        << Versions{v1, {{"1. How can one install the program?", apt}, v1[1]}}
        << Strings{"how-can-one-install-the-program", "is-it-free"} << Strings{"how-do-i-install-it", ""}
        << Strings{};
    // Numbers and order change but the words do not, so each anchor stays with its question.
    QTest::newRow("renumbered and reordered")
        << Versions{v1, {{"1. Is it free?", "Yes."}, {"2. How do I install it?", apt}}}
        << Strings{"is-it-free", "how-do-i-install-it"} << Strings{"", ""} << Strings{};
    QTest::newRow("same question, new answer")
        << Versions{v1, {{"How do I install it?", "With the package."}, v1[1]}}
        << Strings{"how-do-i-install-it", "is-it-free"} << Strings{"", ""} << Strings{};
    // Question and answer both changed and the question only nearly the same: it counts as new,
    // and its old anchor moves to removed.
    QTest::newRow("nearly the same question, new answer, is new")
        << Versions{v1, {{"How do I install it on Debian?", "With the package."}, v1[1]}}
        << Strings{"how-do-i-install-it-on-debian", "is-it-free"} << Strings{"", ""}
        << Strings{"how-do-i-install-it"};
    QTest::newRow("nearly the same question, same answer")
        << Versions{v1, {{"How do I install it on Debian?", apt}, v1[1]}}
        << Strings{"how-do-i-install-it-on-debian", "is-it-free"} << Strings{"how-do-i-install-it", ""}
        << Strings{};
    // Each rewording adds the previous primary to the aliases, newest first, while the question
    // dropped in the second version is removed.
    QTest::newRow("reworded twice keeps both")
        << Versions{v1, {{"How can I install it?", apt}}, {{"Installing it", apt}}}
        << Strings{"installing-it"} << Strings{"how-can-i-install-it how-do-i-install-it"}
        << Strings{"is-it-free"};
    QTest::newRow("reworded and answered anew is new")
        << Versions{v1, {{"How do I set it up?", "Download the installer and run it."}, v1[1]}}
        << Strings{"how-do-i-set-it-up", "is-it-free"} << Strings{"", ""} << Strings{"how-do-i-install-it"};
    // removed holds the anchors of questions gone from the page; these lead to the contents.
    QTest::newRow("removed leads to the contents")
        << Versions{v1, {v1[1]}} << Strings{"is-it-free"} << Strings{""} << Strings{"how-do-i-install-it"};
    // A question added back with the same words and answer gets its old anchor again, out of
    // removed.
    QTest::newRow("removed and added again")
        << Versions{v1, {v1[1]}, v1} << Strings{"how-do-i-install-it", "is-it-free"} << Strings{"", ""}
        << Strings{};
    // Old links that once landed on the wrong question.
    QTest::newRow("removed, then a question with nearly its words")
        << Versions{v1, {v1[1]}, {v1[1], {"How do I uninstall it?", "With apt remove."}}}
        << Strings{"is-it-free", "how-do-i-uninstall-it"} << Strings{"", ""} << Strings{"how-do-i-install-it"};
    // Neither a later nor a same-run question with nearly the words of a removed one takes its
    // anchor; nor, in the next row, does one that only shares a short answer.
    QTest::newRow("removed in the same run as a question with nearly its words is added")
        << Versions{v1, {v1[1], {"How do I uninstall it?", "With apt remove."}}}
        << Strings{"is-it-free", "how-do-i-uninstall-it"} << Strings{"", ""} << Strings{"how-do-i-install-it"};
    QTest::newRow("removed in the same run as a question with the same short answer is added")
        << Versions{v1, {v1[0], {"Does it run on a Raspberry Pi?", "Yes."}}}
        << Strings{"how-do-i-install-it", "does-it-run-on-a-raspberry-pi"} << Strings{"", ""}
        << Strings{"is-it-free"};
    // A short answer says nothing alone, but where the question stands and what it asks do.
    const Version weekly{v1[0], {"How do I update it?", "Weekly."}, v1[1]};
    // A short answer still ties a rewording to its question when the question keeps its place: the
    // old anchor becomes an alias.
    QTest::newRow("reworded in place, short answer kept")
        << Versions{weekly, {v1[0], {"How can I update it on Debian?", "Weekly."}, v1[1]}}
        << Strings{"how-do-i-install-it", "how-can-i-update-it-on-debian", "is-it-free"}
        << Strings{"", "how-do-i-update-it", ""} << Strings{};
    // In place but answered anew, the rewording is new.
    QTest::newRow("reworded in place and answered anew is new")
        << Versions{weekly, {v1[0], {"How can I update it on Debian?", "Daily."}, v1[1]}}
        << Strings{"how-do-i-install-it", "how-can-i-update-it-on-debian", "is-it-free"} << Strings{"", "", ""}
        << Strings{"how-do-i-update-it"};
    // Moved and reworded, with only the short answer in common, it is new.
    QTest::newRow("reworded and moved, short answer kept, is new")
        << Versions{weekly, {{"How can I update it on Debian?", "Weekly."}, v1[0], v1[1]}}
        << Strings{"how-can-i-update-it-on-debian", "how-do-i-install-it", "is-it-free"} << Strings{"", "", ""}
        << Strings{"how-do-i-update-it"};
    // Two neighbours reworded at once, both with the same short answer: both count as new and both
    // old anchors are removed.
    QTest::newRow("two reworded side by side are new")
        << Versions{{v1[0], {"How do I update it?", "Weekly."}, {"How do I back it up?", "Weekly."}},
                    {v1[0], {"How can I update it on Debian?", "Weekly."}, {"How can I back it up?", "Weekly."}}}
        << Strings{"how-do-i-install-it", "how-can-i-update-it-on-debian", "how-can-i-back-it-up"}
        << Strings{"", "", ""} << Strings{"how-do-i-update-it", "how-do-i-back-it-up"};
    // Two questions share the long answer; after one goes and the other is reworded, neither old
    // anchor becomes an alias and both are removed.
    QTest::newRow("two share an answer, one removed, the other reworded")
        << Versions{{{"How do I install it?", apt}, {"How do I get it?", apt}}, {{"How can I get it?", apt}}}
        << Strings{"how-can-i-get-it"} << Strings{""} << Strings{"how-do-i-install-it", "how-do-i-get-it"};
    // Of two identical questions the first keeps the anchor and the second gets -2.
    QTest::newRow("a copy above its original")
        << Versions{{v1[0]}, {v1[0], v1[0]}} << Strings{"how-do-i-install-it", "how-do-i-install-it-2"}
        << Strings{"", ""} << Strings{};
    // Once the first is reworded and answered anew, the remaining question takes
    // how-do-i-install-it as primary and keeps -2 as an alias.
    QTest::newRow("a copy above its original, then edited")
        << Versions{{v1[0]}, {v1[0], v1[0]}, {{"How do I remove it?", "With apt remove."}, v1[0]}}
        << Strings{"how-do-i-remove-it", "how-do-i-install-it"} << Strings{"", "how-do-i-install-it-2"}
        << Strings{};
    QTest::newRow("one of two copies answered anew")
        << Versions{{v1[0], v1[0], v1[1]}, {v1[0], {"How do I install it?", "With the package."}, v1[1]}}
        << Strings{"how-do-i-install-it", "how-do-i-install-it-2", "is-it-free"} << Strings{"", "", ""}
        << Strings{};
    // Of two copies one is removed: the remaining one keeps its anchor and takes the other's as an
    // alias.
    QTest::newRow("one of two copies removed")
        << Versions{{v1[0], v1[1], v1[0]}, {v1[0], v1[1]}} << Strings{"how-do-i-install-it", "is-it-free"}
        << Strings{"how-do-i-install-it-2", ""} << Strings{};
    // One short answer under two questions with other words: the old anchor is removed, not passed
    // to either.
    QTest::newRow("one answer, two questions, neither like the old one")
        << Versions{{{"Alpha beta gamma?", "Same."}}, {{"Delta epsilon?", "Same."}, {"Zeta eta?", "Same."}}}
        << Strings{"delta-epsilon", "zeta-eta"} << Strings{"", ""} << Strings{"alpha-beta-gamma"};
    // The alias install stays with Setup?, so the later question reading Install? gets install-2
    // rather than the alias.
    QTest::newRow("new question does not take an alias")
        << Versions{{{"Install?", apt}}, {{"Setup?", apt}}, {{"Setup?", apt}, {"Install?", "y"}}}
        << Strings{"setup", "install-2"} << Strings{"install", ""} << Strings{};
    QTest::newRow("a question sharing few words is new")
        << Versions{{{"How do I install it?", "x"}}, {{"How do I print a page on paper?", "y"}}}
        << Strings{"how-do-i-print-a-page-on-paper"} << Strings{""} << Strings{"how-do-i-install-it"};
    QTest::newRow("another question is new")
        << Versions{v1, {v1[0], {"Does it run on phones?", "No."}}}
        << Strings{"how-do-i-install-it", "does-it-run-on-phones"} << Strings{"", ""} << Strings{"is-it-free"};
    // Empty answers tie nothing, so the second question is new.
    QTest::newRow("empty answers match nothing")
        << Versions{{{"Alpha?", ""}}, {{"Beta?", ""}}} << Strings{"beta"} << Strings{""} << Strings{"alpha"};
    // A word replaced throughout both question and answer, as a replace-all would, keeps the link:
    // the old anchor becomes an alias.
    QTest::newRow("a word replaced in question and answer alike")
        << Versions{{{"How do I update npm?", "Run npm update, then commit the lock file npm writes."}},
                    {{"How do I update pnpm?", "Run pnpm update, then commit the lock file pnpm writes."}}}
        << Strings{"how-do-i-update-pnpm"} << Strings{"how-do-i-update-npm"} << Strings{};
    // When the word replaced in the question differs from the one replaced in the answer, the
    // question is new.
    QTest::newRow("a word replaced in the question, another in the answer, is new")
        << Versions{{{"How do I update npm?", "Run npm update, then commit the lock file npm writes."}},
                    {{"How do I update pnpm?", "Run yarn update, then commit the lock file yarn writes."}}}
        << Strings{"how-do-i-update-pnpm"} << Strings{""} << Strings{"how-do-i-update-npm"};

    // Chapters that repeat their questions' titles.
    const Version windows{{"# Windows", ""}, {"Debugging?", "Use WinDbg."}};
    const Version linux{{"# Linux", ""}, {"Debugging?", "Use gdb."}};
    const Version macos{{"# macOS", ""}, {"Debugging?", "Use lldb."}};
    const Version haiku{{"# Haiku", ""}, {"Debugging?", "Use the debugger in the Terminal."}};
    const auto chapters = [](std::initializer_list<Version> list) {
        Version all;
        for (const Version &chapter : list)
            all.insert(all.end(), chapter.begin(), chapter.end());
        return all;
    };
    // A repeated title takes its chapter's words from the second chapter on; retiring the middle
    // chapter removes its heading and question anchors and leaves the others as they were.
    QTest::newRow("one chapter retired, another added")
        << Versions{chapters({windows, linux, macos}), chapters({windows, macos, haiku})}
        << Strings{"windows", "debugging", "macos", "macos-debugging", "haiku", "haiku-debugging"}
        << Strings{"", "", "", "", "", ""} << Strings{"linux", "linux-debugging"};
    // A question moved between chapters keeps its anchor, and the repeated titles keep theirs.
    QTest::newRow("a question moved to another chapter")
        << Versions{chapters({windows, {v1[1]}, linux}), chapters({windows, linux, {v1[1]}})}
        << Strings{"windows", "debugging", "linux", "linux-debugging", "is-it-free"} << Strings{"", "", "", "", ""}
        << Strings{};
    // A renamed heading keeps its old anchor as an alias; its questions keep theirs.
    QTest::newRow("a renamed chapter")
        << Versions{chapters({windows, {v1[1]}, linux}),
                    chapters({{{"# Microsoft Windows", ""}, windows[1], v1[1]}, linux})}
        << Strings{"microsoft-windows", "debugging", "is-it-free", "linux", "linux-debugging"}
        << Strings{"windows", "", "", "", ""} << Strings{};
    QTest::newRow("a renamed chapter, a question in it answered anew")
        << Versions{chapters({windows, {v1[1]}, linux}),
                    chapters({{{"# Microsoft Windows", ""}, {"Debugging?", "Use Visual Studio."}, v1[1]}, linux})}
        << Strings{"microsoft-windows", "debugging", "is-it-free", "linux", "linux-debugging"}
        << Strings{"windows", "", "", "", ""} << Strings{};
    // Twice within one chapter the title is numbered, debugging-2; in another chapter it takes the
    // chapter's words.
    QTest::newRow("a title twice in one chapter, and in another")
        << Versions{chapters({windows, {{"Debugging?", "Or use Visual Studio."}}, linux})}
        << Strings{"windows", "debugging", "debugging-2", "linux", "linux-debugging"} << Strings{"", "", "", "", ""}
        << Strings{};
    QTest::newRow("a title repeated outside any chapter")
        << Versions{{{"Debugging?", "Use gdb."}, {"Debugging?", "Use lldb."}, windows[0], windows[1]}}
        << Strings{"debugging", "debugging-2", "windows", "windows-debugging"} << Strings{"", "", "", ""}
        << Strings{};
    // The second chapter's question moved into the third gets a primary of its own, debugging-2,
    // and keeps linux-debugging as an alias; the third chapter's own question keeps
    // macos-debugging.
    QTest::newRow("a chapter's question moved to another chapter")
        << Versions{chapters({windows, linux, macos}),
                    chapters({windows, {linux[0]}, {macos[0], linux[1], macos[1]}})}
        << Strings{"windows", "debugging", "linux", "macos", "debugging-2", "macos-debugging"}
        << Strings{"", "", "", "", "linux-debugging", ""} << Strings{};
}

void TestAnchors::throughVersions()
{
    QFETCH(Versions, versions);
    QFETCH(Strings, primary);
    QFETCH(Strings, aliases);
    QFETCH(Strings, removed);

    const Anchors anchors = publish(versions);
    QCOMPARE(anchors.primary, primary);
    Strings joined;
    // Each question's aliases joined by blanks, an empty string where it has none, to match the
    // data column.
    for (const Strings &list : anchors.aliases) {
        std::string line;
        for (const std::string &alias : list)
            line += (line.empty() ? "" : " ") + alias;
        joined.push_back(line);
    }
    QCOMPARE(joined, aliases);
    QCOMPARE(anchors.removed, removed);

    // Every anchor published in any version is still an id of the last one.
    Strings ids = anchors.removed;
    // Removed anchors first, then each question's primary and aliases: every id the last version
    // still answers to.
    for (std::size_t q = 0; q < primary.size(); ++q) {
        ids.push_back(anchors.primary[q]);
        ids.insert(ids.end(), anchors.aliases[q].begin(), anchors.aliases[q].end());
    }
    for (std::size_t v = 0; v < versions.size(); ++v) {
        // Publishing the first v + 1 versions again gives what version v published; each of its
        // primaries must still be an id now.
        for (const std::string &id : publish(Versions(versions.begin(), versions.begin() + std::ptrdiff_t(v) + 1)).primary)
            QVERIFY2(std::find(ids.begin(), ids.end(), id) != ids.end(), id.c_str());
    }
}

// Anchors published before titles repeated in other chapters were named after their chapter
// keep leading where they led; only new questions get the chapter's words.
void TestAnchors::numberedAnchorsStay()
{
    const Version first{{"# Windows", ""}, {"Debugging?", "Use WinDbg."}, {"# Linux", ""}, {"Debugging?", "Use gdb."},
                        {"# macOS", ""}, {"Debugging?", "Use lldb."}};
    std::vector<AnchorRecord> older = assignAnchors(questionsOf(first), {}, {"contents"}, "2026-01-01").manifest;
    // Records 3 and 5 are given numbered anchors, as a manifest that numbered repeated titles
    // would hold them.
    older[3].anchors = {"debugging-2"};
    older[5].anchors = {"debugging-3"};
    const Version second{first[0], first[1], first[4], first[5], {"# Haiku", ""}, {"Debugging?", "Use the debugger."}};
    const Anchors anchors = assignAnchors(questionsOf(second), parseManifest(formatManifest(older)), {"contents"},
                                          "2026-01-02");
    // The third chapter's question keeps debugging-3, the second chapter's heading and debugging-2
    // are removed, and only the new chapter's question gets chapter words.
    QCOMPARE(anchors.primary, (Strings{"windows", "debugging", "macos", "debugging-3", "haiku", "haiku-debugging"}));
    QCOMPARE(anchors.removed, (Strings{"linux", "debugging-2"}));
}

namespace {

// A block of the random rounds, question or section heading, with who it is: its identity
// outlives every edit.
struct Item
{
    // Kept through rewording, moving, removing and re-adding; a copy gets a new one.
    int id = 0;
    // The words of the question or heading, without number, mark or question mark.
    std::vector<std::string> words;
    std::string answer;
    // A heading rather than a question.
    bool section = false;
};

// The shapes of FAQ the rounds edit: questions alone; chapters per system that repeat their
// questions' titles; sections of questions of their own.
enum class Shape { Plain, Chapters, Sections };

class Rounds
{
public:
    // seed % 3 picks the shape: twelve questions alone, or two loose questions then three
    // chapters, or four chapters each repeating two titles.
    explicit Rounds(unsigned seed) : m_random(seed), m_shape(Shape(seed % 3))
    {
        if (m_shape == Shape::Plain) {
            for (int i = 0; i < 12; ++i)
                m_items.push_back(fresh());
            return;
        }
        for (int i = 0; i < 2 && m_shape == Shape::Sections; ++i)
            m_items.push_back(fresh());
        for (int i = 0; i < (m_shape == Shape::Chapters ? 4 : 3); ++i)
            addChapter();
    }

    // One to three edits of the kinds a FAQ sees.
    void edit()
    {
        // Kinds 0 to 7 edit one question and 8 to 11 the sections; a move or removal is replaced
        // by an insertion while fewer than three questions remain.
        for (int n = pick(3) + 1; n > 0; --n) {
            const int kind = pick(12);
            const std::vector<std::size_t> questions = questionPlaces();
            if (questions.size() < 3 && (kind == 3 || kind == 4)) {
                insert(fresh());
                continue;
            }
            if (kind >= 8) {
                editSections(kind);
                continue;
            }
            if (questions.empty()) {
                insert(fresh());
                continue;
            }
            Item &item = m_items[questions[pick(questions.size())]];
            switch (kind) {
            case 0: reword(item); break;
            case 1: item.words = fresh().words; break;
            case 2: item.answer = answerFor(item.words); break;
            case 3: moveElsewhere(item); break;
            // The item's place is got back from its address in m_items.
            case 4: removeAt(std::size_t(&item - m_items.data())); break;
            case 5: readd(); break;
            // A copy of the question with a new id; copies read alike, which randomRounds allows
            // for.
            case 6: insert(Item{m_next++, item.words, item.answer}); break;
            default: insert(fresh()); break;
            }
        }
        // Numbers before questions come and go between rounds, present three times in four.
        m_numbered = pick(4) != 0;
    }

    std::vector<AnchorQuestion> questions() const
    {
        Version version;
        for (std::size_t k = 0; k < m_items.size(); ++k) {
            // Headings start with #, questions with their place k + 1 when numbered; each word
            // carries a trailing blank and questions end in a question mark.
            std::string text = m_items[k].section ? "# " : m_numbered ? std::to_string(k + 1) + ". " : "";
            for (const std::string &w : m_items[k].words)
                text += w + ' ';
            version.emplace_back(m_items[k].section ? text : text + "?", m_items[k].answer);
        }
        return questionsOf(version);
    }
    const std::vector<Item> &items() const { return m_items; }
    std::vector<Item> everyItem() const
    {
        std::vector<Item> all = m_items;
        all.insert(all.end(), m_removed.begin(), m_removed.end());
        return all;
    }

private:
    // Uniform over 0 to n - 1; every caller passes n above zero.
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }
    // Few words, so that questions share most of theirs.
    std::string word()
    {
        static const char *const Words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot",
                                            "golf",  "hotel", "india",   "juliet", "kilo", "lima"};
        return Words[pick(12)];
    }
    // An answer long enough to tell its question apart, naming it; for a few of the first
    // questions, the short one many share.
    std::string answerFor(const std::vector<std::string> &words)
    {
        // Only while the counter is below 14, one time in four; otherwise the answer names the
        // words and takes a new number from the counter, so no two long answers read alike.
        if (m_next < 14 && pick(4) == 0)
            return "Yes.";
        std::string answer = "To";
        for (const std::string &w : words)
            answer += ' ' + w;
        return answer + ": answer " + std::to_string(m_next++) + " tells every step of it in words of its own.";
    }
    // Words no question had before: a question given the words of one removed in the same run
    // cannot be told from that one reworded.
    Item fresh()
    {
        // Every question opens with how do i and adds two to four words; a word list already used,
        // even by a removed question, is drawn again.
        Item item{m_next++, {"how", "do", "i"}, {}};
        do {
            item.words.resize(3);
            for (std::size_t n = 2 + pick(3); n > 0; --n)
                item.words.push_back(word());
        } while (!m_worded.insert(item.words).second);
        item.answer = answerFor(item.words);
        return item;
    }
    // A heading, then its questions: in chapters, the titles every chapter has.
    void addChapter()
    {
        // The heading gets the next id and is titled with the counter after it.
        m_items.push_back(Item{m_next++, {"chapter", std::to_string(m_next)}, {}, true});
        if (m_shape == Shape::Chapters) {
            // In the Chapters shape every chapter repeats these two titles, each with its own long
            // answer.
            for (const std::vector<std::string> &words : {std::vector<std::string>{"debugging"},
                                                          std::vector<std::string>{"where", "are", "the", "logs"}})
                m_items.push_back(Item{m_next++, words, answerFor(words)});
        }
        for (int i = 0; i < 3; ++i)
            m_items.push_back(fresh());
    }
    void editSections(int kind)
    {
        std::vector<std::size_t> headings;
        for (std::size_t k = 0; k < m_items.size(); ++k) {
            if (m_items[k].section)
                headings.push_back(k);
        }
        // Kind 8 renames a heading by giving its last word a new number; kind 9 retires a chapter
        // and adds one; kind 10 replaces a word; kind 11 tries replaceInPlace half the time; every
        // other case, including a rename or retirement with too few headings, inserts a fresh
        // question with the short answer.
        if (kind == 8 && !headings.empty()) {
            m_items[headings[pick(headings.size())]].words.back() = std::to_string(m_next++);
        } else if (kind == 9 && headings.size() > 1) {
            // A chapter retired, another added.
            const std::size_t first = headings[pick(headings.size())];
            std::size_t end = first + 1;
            while (end < m_items.size() && !m_items[end].section)
                ++end;
            // From the chapter's last item back to its heading, so the places still to remove do
            // not shift.
            for (std::size_t k = end; k-- > first;)
                removeAt(k);
            addChapter();
        } else if (kind == 10) {
            replaceWord();
        } else if (kind != 11 || pick(2) != 0 || !replaceInPlace()) {
            // Reached also when replaceInPlace finds no question with the short answer.
            Item item = fresh();
            item.answer = "Yes.";
            insert(std::move(item));
        }
    }
    // One word replaced by a new one in a question and its answer, as Replace all does.
    void replaceWord()
    {
        const std::vector<std::size_t> questions = questionPlaces();
        if (questions.empty())
            return;
        Item &item = m_items[questions[pick(questions.size())]];
        if (item.words.size() < 4)
            return;
        // One of the words after the opening three; words has at least four here.
        const std::string from = item.words[3 + pick(item.words.size() - 3)];
        const std::string to = "x" + std::to_string(m_next++);
        std::vector<std::string> words = item.words;
        std::replace(words.begin(), words.end(), from, to);
        // A list already seen leaves the question as it was.
        if (!m_worded.insert(words).second)
            return;
        item.words = words;
        // Every occurrence in the answer, which names the words, is replaced too.
        for (std::size_t at = item.answer.find(from); at != std::string::npos; at = item.answer.find(from, at))
            item.answer.replace(at, from.size(), to);
    }
    // A question of a short answer removed and another with the same answer put where it stood,
    // asking about something else: "Is it free? / Yes." for "Does it run on a Raspberry Pi? / Yes.".
    bool replaceInPlace()
    {
        std::vector<std::size_t> answeredYes;
        for (const std::size_t k : questionPlaces()) {
            if (m_items[k].answer == "Yes.")
                answeredYes.push_back(k);
        }
        if (answeredYes.empty())
            return false;
        // A question with the short answer, replaced at its place by one asking with none of its
        // words.
        const std::size_t k = answeredYes[pick(answeredYes.size())];
        const auto other = [&](const std::string &w) {
            return std::find(m_items[k].words.begin(), m_items[k].words.end(), w) == m_items[k].words.end();
        };
        Item item{m_next++, {"how", "do", "i"}, "Yes."};
        do {
            item.words.resize(3);
            for (std::size_t n = 2 + pick(2); n > 0;) {
                if (std::string w = word(); other(w)) {
                    item.words.push_back(std::move(w));
                    --n;
                }
            }
        } while (!m_worded.insert(item.words).second);
        // The old question counts as removed, as removeAt would record it.
        m_removed.push_back(std::move(m_items[k]));
        m_items[k] = std::move(item);
        return true;
    }
    void reword(Item &item)
    {
        std::vector<std::string> words = item.words;
        // Up to 20 tries at changing one word after the opening three; a one-word title such as
        // debugging is left alone, and so is a question for which no unseen list turns up.
        for (int tries = 0; tries < 20 && words.size() > 3; ++tries) {
            words[3 + pick(words.size() - 3)] = word();
            if (m_worded.insert(words).second) {
                item.words = words;
                return;
            }
        }
    }
    std::vector<std::size_t> questionPlaces() const
    {
        std::vector<std::size_t> places;
        for (std::size_t k = 0; k < m_items.size(); ++k) {
            if (!m_items[k].section)
                places.push_back(k);
        }
        return places;
    }
    // Anywhere, into another section too.
    void moveElsewhere(Item &item)
    {
        // The place is taken before item is moved from and erased; the reference is not used after
        // that.
        const std::size_t k = std::size_t(&item - m_items.data());
        Item moved = std::move(item);
        m_items.erase(m_items.begin() + std::ptrdiff_t(k));
        insert(std::move(moved));
    }
    // Anywhere but above every heading in a FAQ that starts with one.
    void insert(Item item)
    {
        // When the FAQ starts with a heading, place 0 is never chosen, so no question lands above
        // every heading.
        const std::size_t first = !m_items.empty() && m_items.front().section ? 1 : 0;
        const std::size_t at = first + pick(m_items.size() + 1 - first);
        m_items.insert(m_items.begin() + std::ptrdiff_t(at), std::move(item));
    }
    void removeAt(std::size_t k)
    {
        // A copy is kept so readd and everyItem still know the block.
        m_removed.push_back(m_items[k]);
        m_items.erase(m_items.begin() + std::ptrdiff_t(k));
    }
    void readd()
    {
        std::vector<std::size_t> questions;
        for (std::size_t k = 0; k < m_removed.size(); ++k) {
            if (!m_removed[k].section)
                questions.push_back(k);
        }
        if (questions.empty())
            return;
        // Only questions come back, with the ids and texts they had when removed.
        const std::size_t k = questions[pick(questions.size())];
        insert(m_removed[k]);
        m_removed.erase(m_removed.begin() + std::ptrdiff_t(k));
    }

    std::mt19937 m_random;
    Shape m_shape;
    std::vector<Item> m_items;
    std::vector<Item> m_removed;
    // Every word list any question has had, so fresh and reworded questions never repeat one.
    std::set<std::vector<std::string>> m_worded;
    // Next id, also drawn on for the numbers in long answers and headings.
    int m_next = 1;
    bool m_numbered = true;
};

} // namespace

// Every anchor ever published, followed through rounds of edits: it leads to the question it
// led to before, or to the contents, never to another question. Copies of a question cannot be
// told apart, so an anchor may pass to a question that reads as its question did when the anchor
// last led to it, or that was a copy of it at the last publish. Of the anchors whose question is
// still on the page, few lead to the contents.
void TestAnchors::randomRounds()
{
    using Text = std::pair<std::vector<std::string>, std::string>;
    // The question an anchor leads to and how it read when it last did.
    struct Bound
    {
        // Id of the block the anchor was last seen leading to.
        int id = 0;
        // That block's words and answer at that moment.
        Text text;
    };
    // Over all seeds and rounds: checks of anchors whose block was shown, and of those the ones
    // that led to the contents.
    int onPage = 0;
    int lost = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Rounds rounds(seed);
        Anchors anchors;
        // Every anchor ever made primary, with its bound block; try_emplace keeps the first
        // binding and the loop below moves it.
        std::map<std::string, Bound> questionOf;
        // Each block's text at the previous round, for telling copies.
        std::map<int, Text> before;
        for (int round = 0; round < 50; ++round) {
            if (round > 0)
                rounds.edit();
            // The same day every round; the manifest goes through text as a file would.
            anchors = assignAnchors(rounds.questions(), parseManifest(formatManifest(anchors.manifest)),
                                    {"contents"}, "2026-01-01");
            std::map<int, Text> now;
            // Removed items are included so a removed block's last text is still known.
            for (const Item &item : rounds.everyItem())
                now[item.id] = {item.words, item.answer};
            std::map<std::string, int> leadsTo;
            // Zero stands for the contents, where removed anchors lead.
            for (const std::string &id : anchors.removed)
                leadsTo[id] = 0;
            std::set<int> shown;
            for (std::size_t q = 0; q < rounds.items().size(); ++q) {
                const int id = rounds.items()[q].id;
                shown.insert(id);
                // Headings are among the items, so their anchors are checked the same way.
                leadsTo[anchors.primary[q]] = id;
                for (const std::string &alias : anchors.aliases[q])
                    leadsTo[alias] = id;
                questionOf.try_emplace(anchors.primary[q], Bound{id, now[id]});
            }
            for (auto &[anchor, bound] : questionOf) {
                const auto it = leadsTo.find(anchor);
                const std::string where = "seed " + std::to_string(seed) + ", round " + std::to_string(round) + ": #"
                    + anchor;
                // An anchor once published must still be in use, as primary, alias or removed.
                QVERIFY2(it != leadsTo.end(), (where + " is gone").c_str());
                const int landing = it->second;
                // Leading to the contents is allowed; it counts, in both tallies, only if the
                // bound block is still shown.
                if (landing == 0) {
                    onPage += shown.contains(bound.id);
                    lost += shown.contains(bound.id);
                    continue;
                }
                // A landing block that read, at the last round, exactly as the bound block did
                // cannot be told from it.
                const bool copies = before.contains(landing) && before[landing] == before[bound.id];
                QVERIFY2(landing == bound.id || now[landing] == bound.text || copies,
                         (where + " leads to another question").c_str());
                ++onPage;
                // Rebound to where it lands now, so the next round checks against this block and
                // its text.
                bound = Bound{landing, now[landing]};
            }
            before = std::move(now);
        }
    }
    qInfo("%d of %d links to questions still on the page led to the contents (%.1f %%)", lost, onPage,
          100.0 * lost / onPage);
    // At most 3 in 100 of the checks on shown blocks may have led to the contents.
    QVERIFY(lost * 100 <= 3 * onPage);
}

// Anchors of one base cost no more than distinct ones: many questions reading "Q1", "Q2", ...
// (all "question") or the same question take about the time of as many different questions.
void TestAnchors::manyOfOneBase()
{
    constexpr int Count = 40000;
    const auto fastest = [](const std::vector<AnchorQuestion> &questions) {
        // Processor time, so that a busy machine (or a sanitizer's build) slows each run alike.
        std::clock_t best = std::numeric_limits<std::clock_t>::max();
        // The fastest of three runs, so one slow run does not count.
        for (int run = 0; run < 3; ++run) {
            const std::clock_t start = std::clock();
            const Anchors anchors = assignAnchors(questions, {}, {"contents"});
            best = std::min(best, std::clock() - start);
        }
        return best;
    };
    std::vector<AnchorQuestion> distinct;
    std::vector<AnchorQuestion> numbered;
    std::vector<AnchorQuestion> same;
    for (int k = 1; k <= Count; ++k) {
        const std::string n = std::to_string(k);
        // Each questionsOf call reads a one-question FAQ, and front takes its single question.
        distinct.push_back(questionsOf({{"How do I use feature " + n + "?", "Answer " + n}}).front());
        // Q1 to Q40000 lose their number and all share the base question.
        numbered.push_back(questionsOf({{"Q" + n, "Answer " + n}}).front());
        // The same words every time; only the answers differ.
        same.push_back(questionsOf({{"How do I use feature?", "Answer " + n}}).front());
    }
    const auto floor = fastest(distinct);
    // Far below the hundreds of times a search from "-2" at every question would take.
    QVERIFY2(fastest(numbered) < 10 * floor, "numbered questions");
    QVERIFY2(fastest(same) < 10 * floor, "the same question");
    // With nothing reserved, Q1 gets question and the rest are numbered in order from -2, so the
    // last is question-40000.
    QCOMPARE(assignAnchors(numbered, {}, {}).primary.back(), "question-" + std::to_string(Count));
}

void TestAnchors::manifestRoundTrip()
{
    // Free? goes in the second version, and the empty question stays in both.
    const Anchors anchors = publish({{{"# Setup", ""}, {"Install?", "x"}, {"Free?", "y"}, {"", ""}},
                                     {{"# Setup", ""}, {"Install?", "z"}, {"", ""}}});
    // Four records with the removed one last; Install?, at index 1, records its section.
    QCOMPARE(anchors.manifest.size(), std::size_t(4));
    QCOMPARE(anchors.manifest[1].section, "setup");
    QVERIFY(anchors.manifest.back().removed);
    const std::string text = formatManifest(anchors.manifest);
    // Parsing undoes formatting, and formatting a parsed text gives the same bytes.
    QCOMPARE(parseManifest(text), anchors.manifest);
    QCOMPARE(formatManifest(parseManifest(text)), text);
    // Written on Windows, or with blank lines added by hand.
    std::string edited;
    // Each LF becomes two CRLFs, a blank line after every record; the parse must not change.
    for (const char c : text)
        edited += c == '\n' ? std::string("\r\n\r\n") : std::string(1, c);
    QCOMPARE(parseManifest(edited), anchors.manifest);
}

// A manifest written before sections were recorded: its headings are questions there, and
// every record matches as it did, in whatever section; the next one records the sections.
void TestAnchors::manifestBeforeSections()
{
    const std::string hash(16, '0');
    // Two records of nine fields and no version line, the heading stored as a question.
    const std::string older = "question\t" + hash + "\t-\t2026-01-01\t2026-01-01\t-\twindows\tWindows\twindows\n"
        + "question\t" + hash + "\t-\t2026-01-01\t2026-01-01\t-\tis it free\tIs it free?\tis-it-free\n";
    const Anchors anchors =
        assignAnchors(questionsOf({{"# Windows", ""}, {"Is it free?", "Yes."}}), parseManifest(older), {}, "2026-01-02");
    // Both anchors are kept: the question record matches the heading, and the record without a
    // section matches a question that now has one.
    QCOMPARE(anchors.primary, (Strings{"windows", "is-it-free"}));
    QVERIFY(anchors.removed.empty());
    const std::vector<AnchorRecord> next = parseManifest(formatManifest(anchors.manifest));
    // The next manifest marks the heading as a section and the question as in it.
    QVERIFY(next[0].isSection);
    QCOMPARE(next[1].section, "windows");
}

void TestAnchors::manifestFaults_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    // Line numbers count every line, the # c comment line included.
    QTest::newRow("unknown kind") << QByteArray("# c\nanswer\ta\t0000000000000000\ta\n") << "line 2 is not an anchor record";
    QTest::newRow("short hash") << QByteArray("question\ta\t00\ta\n") << "line 1 is not an anchor record";
    QTest::newRow("not hex") << QByteArray("question\ta\t000000000000000g\ta\n") << "line 1 is not an anchor record";
    QTest::newRow("no anchor") << QByteArray("question\t\t0000000000000000\ta\n") << "line 1 is not an anchor record";
    QTest::newRow("fields missing") << QByteArray("question\ta\n") << "line 1 is not an anchor record";
    // An anchor with a ) in it is refused as a whole record.
    QTest::newRow("anchor that breaks a link") << QByteArray("question\ta)b\t0000000000000000\ta\n") << "line 1 is not an anchor record";
    const QByteArray known = "question\t0000000000000000\t-\t-\t-\t-\twords\tWords?";
    QTest::newRow("two records, one anchor") << known + "\ta\n" + known + "\tb\n# c\nremoved\tb\t0000000000000000\tw\n"
                                             << "line 4: anchor b is on line 2 too";
    // The same anchor twice in one record is reported against its own line.
    QTest::newRow("one record, one anchor twice") << known + "\ta\ta\n" << "line 1: anchor a is on line 1 too";
    QTest::newRow("anchor with a blank") << known + "\tmy anchor\n" << "line 1 is not an anchor record";
    // A day missing from the calendar makes the whole record invalid.
    QTest::newRow("day not in the calendar") << QByteArray("question\t0000000000000000\t-\t2026-02-29\t-\t-\tw\tW\ta\n")
                                             << "line 1 is not an anchor record";
    QTest::newRow("unknown change") << QByteArray("question\t0000000000000000\t-\t-\t-\tedited\tw\tW\ta\n")
                                    << "line 1 is not an anchor record";
    QTest::newRow("text not UTF-8") << QByteArray("question\t0000000000000000\t-\t-\t-\t-\tw\t\xe9\ta\n")
                                    << "line 1 is not an anchor record";
    // Without a version line a section record is refused; with one, in the next row, a question
    // record lacking its section field is.
    QTest::newRow("section before its manifest knew sections")
        << QByteArray("section\t0000000000000000\t-\t-\t-\t-\tw\tW\ta\n") << "line 1 is not an anchor record";
    QTest::newRow("record without its section")
        << QByteArray("version\t2\nquestion\t0000000000000000\t-\t-\t-\t-\tw\tW\ta\n")
        << "line 2 is not an anchor record";
    QTest::newRow("anchor not UTF-8") << QByteArray("question\t\xe9t\xe9\t0000000000000000\ta\n") << "line 1 is not an anchor record";
}

void TestAnchors::manifestFaults()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    // parseManifest must throw std::invalid_argument; a return fails the row, and the message must
    // match word for word.
    try {
        parseManifest(text.toStdString());
        QFAIL("no error");
    } catch (const std::invalid_argument &e) {
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
}

QTEST_APPLESS_MAIN(TestAnchors)
#include "tst_anchors.moc"
