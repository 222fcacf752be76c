/*
 * Tests how anchors are made and kept. anchorBase over questionWords turns a question into a link
 * id, and assignAnchors gives each block of a FAQ version a primary anchor and aliases, and lists
 * the anchors that were removed. formatManifest and parseManifest turn the manifest into text and
 * back. The helper publish runs versions in order, handing each call to assignAnchors the previous
 * result's manifest after a format and parse, so every multi-version case also exercises the text
 * form. Each slot ending in _data fills the table that its namesake reads with QFETCH.
 */
#include "formats/anchors.h"

#include <QTest>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// QTest runs each private slot as a test, in the order declared, calling a slot's _data function
// first when it has one.
class TestAnchors : public QObject
{
    Q_OBJECT

private slots:
    void anchorFromQuestion_data();
    void anchorFromQuestion();
    void duplicatesAndReserved();
    void throughVersions_data();
    void throughVersions();
    void manifestRoundTrip();
    void manifestFaults_data();
    void manifestFaults();
};

namespace {

using Strings = std::vector<std::string>;
// A version of a FAQ: question and answer of each block.
using Version = std::vector<std::pair<std::string, std::string>>;
using Versions = std::vector<Version>;

// Builds the input for assignAnchors from a version: each block gives its question's words, its
// answer's hash and whether its answer is non-empty. The "empty answers match nothing" row relies
// on that last flag, since two blank answers would otherwise share a hash.
std::vector<AnchorQuestion> questionsOf(const Version &version)
{
    std::vector<AnchorQuestion> questions;
    for (const auto &[question, answer] : version)
        questions.push_back({questionWords(question), answerHash(answer), !answer.empty()});
    return questions;
}

// Publishes each version in turn with the manifest of the one before.
Anchors publish(const Versions &versions)
{
    // The default Anchors is formatted and parsed for the first version just as any later manifest
    // is, and "contents" is passed as the reserved id in every round.
    Anchors anchors;
    for (const Version &version : versions)
        anchors = assignAnchors(questionsOf(version), parseManifest(formatManifest(anchors.manifest)), {"contents"});
    return anchors;
}

} // namespace

// Registers the vector types with QMetaType so that QTest::addColumn and QFETCH can carry them as
// test data.
Q_DECLARE_METATYPE(Strings)
Q_DECLARE_METATYPE(Versions)

void TestAnchors::anchorFromQuestion_data()
{
    // Each row gives a question and the anchor expected from anchorBase(questionWords(question)).
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("anchor");

    QTest::newRow("words") << "How do I save a file?" << "how-do-i-save-a-file";
    // Leading numbering such as Q3:, q12, 3., 1.2), 1.2 or (4) is dropped, whether or not a mark
    // follows it.
    QTest::newRow("Q number") << "Q3: Why?" << "why";
    QTest::newRow("q number, no mark") << "q12 Why not" << "why-not";
    QTest::newRow("number and dot") << "3. Why?" << "why";
    QTest::newRow("section number") << "1.2) Why?" << "why";
    QTest::newRow("section number, no mark") << "  1.2 Why?" << "why";
    QTest::newRow("number and colon") << "12: Why?" << "why";
    QTest::newRow("number in brackets") << "(4) Why?" << "why";
    // A number joined to a word, or a bare whole number followed by a space, stays part of the
    // anchor, as 3d, 3 and 2024 show.
    QTest::newRow("number that is a word") << "3D printers?" << "3d-printers";
    QTest::newRow("number that counts") << "3 ways to save?" << "3-ways-to-save";
    QTest::newRow("year") << "2024 results" << "2024-results";
    // When nothing is left after numbering and punctuation go, the anchor falls back to
    // "question", as it does for punctuation only and for the empty string.
    QTest::newRow("number only") << "7." << "question";
    // Any run of punctuation and spaces becomes a single hyphen, with none at either end: "C++ --
    // and/or C#?!" gives c-and-or-c.
    QTest::newRow("punctuation runs") << "C++ -- and/or C#?!" << "c-and-or-c";
    // Letters of every script in these rows are lowercased and kept as they are, accents included,
    // not turned into Latin letters.
    QTest::newRow("accents") << "Größe ÄNDERN, café" << "größe-ändern-café";
    QTest::newRow("Cyrillic") << "Как УСТАНОВИТЬ?" << "как-установить";
    QTest::newRow("Greek") << "Πώς ΑΠΟΘΗΚΕΎΩ;" << "πώς-αποθηκεύω";
    QTest::newRow("CJK and full-width marks") << "保存するには？「はい」" << "保存するには-はい";
    QTest::newRow("Hebrew and Arabic") << "שלום, مرحبا!" << "שלום-مرحبا";
    // Zero-width and no-break spaces separate words just as a plain space does.
    QTest::newRow("zero-width and no-break spaces") << "a\u200Bb\u00A0c" << "a-b-c";
    // An emoji is dropped like punctuation, leaving one hyphen between its neighbours.
    QTest::newRow("emoji") << "Fun 😀 facts" << "fun-facts";
    QTest::newRow("punctuation only") << "!!! ???" << "question";
    QTest::newRow("empty") << "" << "question";
    // The expected anchor is 58 bytes and stops before "-after", which would make 64. This agrees
    // with a cap of 60 bytes, cut back to the last whole word and with no trailing hyphen.
    QTest::newRow("long, cut at a word")
        << "How do I keep every anchor that was ever published working after I reword the question?"
        << "how-do-i-keep-every-anchor-that-was-ever-published-working";
    // A single word longer than the cap is cut inside the word at a character boundary: 70 é, 140
    // bytes in UTF-8, become 30 é, which is 60 bytes, so no two-byte character is split.
    QTest::newRow("one long word") << QString(70, u'é') << QString(30, u'é');
}

void TestAnchors::anchorFromQuestion()
{
    QFETCH(QString, question);
    QFETCH(QString, anchor);
    // The QString rows reach the std::string functions as UTF-8 through toStdString and come back
    // through fromStdString, so the non-Latin rows compare as Unicode text.
    QCOMPARE(QString::fromStdString(anchorBase(questionWords(question.toStdString()))), anchor);
}

void TestAnchors::duplicatesAndReserved()
{
    // Two equal questions, one whose base equals the second's numbered form, one that differs only
    // by punctuation, and one named like the reserved id.
    const Version version{{"Same?", "a"}, {"Same?", "b"}, {"Same 2", "c"}, {"Same!", "d"}, {"Contents", "e"}};
    const Anchors anchors = assignAnchors(questionsOf(version), {}, {"contents"});
    // Numbered forms start at 2 and take the first free one. The second Same? becomes same-2, so
    // Same 2, whose base is also same-2, gets same-2-2; Same! then gets same-3 because same-2 is
    // taken; Contents gets contents-2 because contents is reserved.
    QCOMPARE(anchors.primary, (Strings{"same", "same-2", "same-2-2", "same-3", "contents-2"}));
    // With an empty earlier manifest, nothing can have been removed.
    QVERIFY(anchors.removed.empty());
}

void TestAnchors::throughVersions_data()
{
    QTest::addColumn<Versions>("versions");
    // The primary anchor expected for each block of the last version, in order.
    QTest::addColumn<Strings>("primary");
    // Each question's aliases joined by blanks.
    QTest::addColumn<Strings>("aliases");
    // Anchors of earlier versions whose block is gone from the last one.
    QTest::addColumn<Strings>("removed");

    // Leading numbers do not reach the anchors, so the renumbered row below differs from v1 only
    // in order.
    const Version v1{{"1. How do I install it?", "With apt."}, {"2. Is it free?", "Yes."}};
    QTest::newRow("unchanged") << Versions{v1, v1} << Strings{"how-do-i-install-it", "is-it-free"}
                               << Strings{"", ""} << Strings{};
    // A reworded question with the same answer hash is taken for the same block: it gets the new
    // primary anchor and keeps the old one as an alias.
    QTest::newRow("reworded, same answer")
        << Versions{v1, {{"1. How can one install the program?", "With apt."}, v1[1]}}
        << Strings{"how-can-one-install-the-program", "is-it-free"} << Strings{"how-do-i-install-it", ""}
        << Strings{};
    QTest::newRow("renumbered and reordered")
        << Versions{v1, {{"1. Is it free?", "Yes."}, {"2. How do I install it?", "With apt."}}}
        << Strings{"is-it-free", "how-do-i-install-it"} << Strings{"", ""} << Strings{};
    // After the numbering is dropped, the question's words are the same, so the block matches
    // despite the new answer, and since its anchor does not change no alias is added.
    QTest::newRow("same question, new answer")
        << Versions{v1, {{"How do I install it?", "With the package."}, v1[1]}}
        << Strings{"how-do-i-install-it", "is-it-free"} << Strings{"", ""} << Strings{};
    // Sharing most of its words is enough for a match under a new answer; the longer question
    // gives a new primary, and the old one becomes an alias.
    QTest::newRow("nearly the same question, new answer")
        << Versions{v1, {{"How do I install it on Debian?", "With the package."}, v1[1]}}
        << Strings{"how-do-i-install-it-on-debian", "is-it-free"} << Strings{"how-do-i-install-it", ""}
        << Strings{};
    // Over three versions the block collects every primary it has had, newest first, while the
    // block dropped in the second version ends up in removed.
    QTest::newRow("reworded twice keeps both")
        << Versions{v1, {{"How can I install it?", "With apt."}}, {{"Installing it", "With apt."}}}
        << Strings{"installing-it"} << Strings{"how-can-i-install-it how-do-i-install-it"}
        << Strings{"is-it-free"};
    QTest::newRow("removed leads to the contents")
        << Versions{v1, {v1[1]}} << Strings{"is-it-free"} << Strings{""} << Strings{"how-do-i-install-it"};
    // When the question comes back, it takes its old anchor out of removed again, leaving the list
    // empty.
    QTest::newRow("removed and added again")
        << Versions{v1, {v1[1]}, v1} << Strings{"how-do-i-install-it", "is-it-free"} << Strings{"", ""}
        << Strings{};
    // The alias install already belongs to the Setup? block, so a later Install? with another
    // answer cannot claim it and gets install-2.
    QTest::newRow("new question does not take an alias")
        << Versions{{{"Install?", "x"}}, {{"Setup?", "x"}}, {{"Setup?", "x"}, {"Install?", "y"}}}
        << Strings{"setup", "install-2"} << Strings{"install", ""} << Strings{};
    // Only "how do I" is shared and the answers differ, which is too little to match, so the old
    // block counts as removed.
    QTest::newRow("a question sharing few words is new")
        << Versions{{{"How do I install it?", "x"}}, {{"How do I print a page on paper?", "y"}}}
        << Strings{"how-do-i-print-a-page-on-paper"} << Strings{""} << Strings{"how-do-i-install-it"};
    QTest::newRow("another question is new")
        << Versions{v1, {v1[0], {"Does it run on phones?", "No."}}}
        << Strings{"how-do-i-install-it", "does-it-run-on-phones"} << Strings{"", ""} << Strings{"is-it-free"};
    // Empty answers do not match one another, and Alpha and Beta share no words, so they are
    // separate blocks.
    QTest::newRow("empty answers match nothing")
        << Versions{{{"Alpha?", ""}}, {{"Beta?", ""}}} << Strings{"beta"} << Strings{""} << Strings{"alpha"};
}

void TestAnchors::throughVersions()
{
    QFETCH(Versions, versions);
    QFETCH(Strings, primary);
    QFETCH(Strings, aliases);
    QFETCH(Strings, removed);

    // Only the last version's anchors are kept in the result; the earlier ones live on through the
    // manifest handed from round to round.
    const Anchors anchors = publish(versions);
    QCOMPARE(anchors.primary, primary);
    Strings joined;
    // Each block's aliases are flattened into one space-separated string, so the table can give
    // them as plain strings.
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
    // The loop runs over the expected count of blocks, which the comparison of primary has already
    // shown to be equal to the result's count.
    for (std::size_t q = 0; q < primary.size(); ++q) {
        ids.push_back(anchors.primary[q]);
        ids.insert(ids.end(), anchors.aliases[q].begin(), anchors.aliases[q].end());
    }
    for (std::size_t v = 0; v < versions.size(); ++v) {
        // Each prefix of the versions is published afresh, and every primary anchor it gives must
        // be among the ids gathered above; QVERIFY2 prints any that is missing.
        for (const std::string &id : publish(Versions(versions.begin(), versions.begin() + std::ptrdiff_t(v) + 1)).primary)
            QVERIFY2(std::find(ids.begin(), ids.end(), id) != ids.end(), id.c_str());
    }
}

void TestAnchors::manifestRoundTrip()
{
    // Install? turns into Setup? under the same answer, Free? goes away, and a block with an empty
    // question and an empty answer is in both versions.
    const Anchors anchors = publish({{{"Install?", "x"}, {"Free?", "y"}, {"", ""}}, {{"Setup?", "x"}, {"", ""}}});
    QCOMPARE(anchors.manifest.size(), std::size_t(3));
    QVERIFY(anchors.manifest.back().removed);
    // Formatting and then parsing must give back equal records, and formatting the parsed records
    // must give back the same text byte for byte.
    const std::string text = formatManifest(anchors.manifest);
    QCOMPARE(parseManifest(text), anchors.manifest);
    QCOMPARE(formatManifest(parseManifest(text)), text);
    // Written on Windows, or with blank lines added by hand.
    std::string edited;
    // Every newline becomes two CRLF pairs, so the parser has to accept a CR before each LF and
    // pass over empty lines.
    for (const char c : text)
        edited += c == '\n' ? std::string("\r\n\r\n") : std::string(1, c);
    QCOMPARE(parseManifest(edited), anchors.manifest);
}

void TestAnchors::manifestFaults_data()
{
    // Each row is manifest text and the exact message of the std::invalid_argument that
    // parseManifest throws, with lines counted from 1.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown kind") << QByteArray("# c\nanswer\ta\t0000000000000000\ta\n") << "line 2 is not an anchor record";
    // A good record here has four tab-separated fields: the kind question, a non-empty anchor, a
    // hash of exactly 16 hex digits, and a fourth field. Each row breaks one of these.
    QTest::newRow("short hash") << QByteArray("question\ta\t00\ta\n") << "line 1 is not an anchor record";
    QTest::newRow("not hex") << QByteArray("question\ta\t000000000000000g\ta\n") << "line 1 is not an anchor record";
    QTest::newRow("no anchor") << QByteArray("question\t\t0000000000000000\ta\n") << "line 1 is not an anchor record";
    QTest::newRow("fields missing") << QByteArray("question\ta\n") << "line 1 is not an anchor record";
    // An anchor holding a character such as ) is refused, as is one whose bytes are not valid
    // UTF-8.
    QTest::newRow("anchor that breaks a link") << QByteArray("question\ta)b\t0000000000000000\ta\n") << "line 1 is not an anchor record";
    QTest::newRow("anchor not UTF-8") << QByteArray("question\t\xe9t\xe9\t0000000000000000\ta\n") << "line 1 is not an anchor record";
}

void TestAnchors::manifestFaults()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    try {
        // The result is not used: reaching QFAIL means the text was accepted.
        parseManifest(text.toStdString());
        QFAIL("no error");
    } catch (const std::invalid_argument &e) {
        // The whole message is compared, decoded as UTF-8.
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
}

// Runs without a QApplication, since nothing here needs widgets or an event loop.
QTEST_APPLESS_MAIN(TestAnchors)
#include "tst_anchors.moc"
