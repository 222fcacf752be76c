// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/export/changes.h"
#include "formats/shared/manifest.h"
#include "faqversions.h"

#include "document/faqformat.h"

#include <QTest>

#include <deque>

#include <string>
#include <utility>
#include <vector>

// Qt Test slots that check change tracking across publishes, the rendering of the resulting change
// lists, and the conversion of epoch seconds to day strings.
class TestChanges : public QObject
{
    Q_OBJECT

private slots:
    void throughVersions_data();
    void throughVersions();
    void olderManifest();
    void byDay();
    void rendered();
    void days_data();
    void days();
};

namespace {

using Strings = std::vector<std::string>;
// A version of a FAQ, question and answer of each block (a section is {"# Name", ""}), and the
// day it is published.
struct Version
{
    // Blocks in document order. A question keeps its leading number in the pair's first string,
    // and the tests expect that number to be dropped from the reported titles.
    std::vector<std::pair<std::string, std::string>> blocks;
    std::string day;
};
using Versions = std::vector<Version>;

// Publishes each version in turn, feeding it the manifest left by the previous one. That manifest
// goes through formatManifest and then parseManifest, so every step sees only what the written
// text keeps. The first version starts from an empty Anchors.
Anchors publish(const Versions &versions)
{
    Anchors anchors;
    for (const Version &version : versions)
        anchors = assignAnchors(questionsOf(version.blocks), parseManifest(formatManifest(anchors.manifest)), {"contents"},
                                version.day);
    return anchors;
}

// Each change as "kind: title @date".
Strings described(const std::vector<QuestionChange> &changes)
{
    // The table is read by the integer value of c.kind, so its entries must stay in that enum's
    // order.
    static const char *const Kinds[] = {"none", "added", "reworded", "answer", "both", "removed"};
    Strings list;
    for (const QuestionChange &c : changes)
        list.push_back(std::string(Kinds[int(c.kind)]) + ": " + c.title + " @" + c.date);
    return list;
}

} // namespace

Q_DECLARE_METATYPE(Strings)

// The lists a failed comparison shows.
namespace QTest {
// QTest calls this specialization to print both sides of a failed QCOMPARE on Strings. Each item
// is quoted and the items are joined by commas, so an empty list prints as an empty string.
// qstrdup allocates the copy that QTest later frees.
template <>
char *toString(const Strings &list)
{
    std::string text;
    for (const std::string &s : list)
        text += (text.empty() ? "\"" : ", \"") + s + '"';
    return qstrdup(text.c_str());
}
} // namespace QTest
// Needed, like the Strings declaration above, so QTest::addColumn and QFETCH can carry this type.
Q_DECLARE_METATYPE(Versions)

void TestChanges::throughVersions_data()
{
    QTest::addColumn<Versions>("versions");
    QTest::addColumn<Strings>("changes");
    // Each question's last change, in document order.
    QTest::addColumn<Strings>("changed");

    const std::pair<std::string, std::string> install{
        "1. How do I install it?", "Install it with apt from the Debian archive, or build it from its sources with CMake."};
    const std::pair<std::string, std::string> free{"2. Is it free?", "Yes."};
    const Version v1{{install, free}, "2026-01-01"};
    const auto on = [](const std::string &day, std::vector<std::pair<std::string, std::string>> blocks) {
        return Version{std::move(blocks), day};
    };

    // A first publish reports no changes, yet every question is dated with the day it first
    // appeared.
    QTest::newRow("first publish") << Versions{v1} << Strings{} << Strings{"2026-01-01", "2026-01-01"};
    QTest::newRow("added") << Versions{v1, on("2026-01-02", {install, free, {"3. Phones?", "No."}})}
                           << Strings{"added: Phones? @2026-01-02"}
                           << Strings{"2026-01-01", "2026-01-01", "2026-01-02"};
    QTest::newRow("reworded") << Versions{v1, on("2026-01-02", {{"1. How can one install the program?", install.second}, free})}
                              << Strings{"reworded: How can one install the program? @2026-01-02"}
                              << Strings{"2026-01-02", "2026-01-01"};
    // Punctuation counts toward the question's wording, so replacing the question mark is reported
    // as rewording.
    QTest::newRow("reworded in its punctuation")
        << Versions{v1, on("2026-01-02", {{"1. How do I install it!", install.second}, free})}
        << Strings{"reworded: How do I install it! @2026-01-02"} << Strings{"2026-01-02", "2026-01-01"};
    QTest::newRow("answer changed") << Versions{v1, on("2026-01-02", {install, {"2. Is it free?", "Yes, and open."}})}
                                    << Strings{"answer: Is it free? @2026-01-02"} << Strings{"2026-01-01", "2026-01-02"};
    QTest::newRow("recased and answered anew")
        << Versions{v1, on("2026-01-02", {{"1. HOW DO I INSTALL IT?", "From the site."}, free})}
        << Strings{"both: HOW DO I INSTALL IT? @2026-01-02"} << Strings{"2026-01-02", "2026-01-01"};
    QTest::newRow("removed") << Versions{v1, on("2026-01-02", {install})} << Strings{"removed: Is it free? @2026-01-02"}
                             << Strings{"2026-01-01"};
    // The leading number is not part of a question's identity, so a swap that also renumbers both
    // questions matches them to their old entries.
    QTest::newRow("moved and renumbered is no change")
        << Versions{v1, on("2026-01-02", {{"1. Is it free?", "Yes."}, {"2. How do I install it?", install.second}})}
        << Strings{} << Strings{"2026-01-01", "2026-01-01"};
    // Runs of spaces, tabs and newlines in the question or the answer compare equal to a single
    // space.
    QTest::newRow("white space is no change")
        << Versions{v1, on("2026-01-02", {{"1.  How do I\tinstall it? ", "Install  it with apt from the Debian archive,\nor build it from its sources with CMake."}, free})} << Strings{}
        << Strings{"2026-01-01", "2026-01-01"};
    // A publish with nothing changed keeps the earlier list and its day rather than emptying it.
    QTest::newRow("published again, the list stays")
        << Versions{v1, on("2026-01-02", {install}), on("2026-01-05", {install})}
        << Strings{"removed: Is it free? @2026-01-02"} << Strings{"2026-01-01"};
    QTest::newRow("a later change is the new list")
        << Versions{v1, on("2026-01-02", {install}), on("2026-01-05", {{"1. How do I install it?", "With dnf."}})}
        << Strings{"answer: How do I install it? @2026-01-05"} << Strings{"2026-01-05"};
    // Changes from the same day are combined. Phones, added and then answered anew on that day, is
    // still reported only as added.
    QTest::newRow("two publishes in a day")
        << Versions{v1, on("2026-01-02", {install, free, {"3. Phones?", "No."}}),
                    on("2026-01-02", {{"1. How do I install it?", "With dnf."}, free, {"3. Phones?", "Not yet."}})}
        << Strings{"answer: How do I install it? @2026-01-02", "added: Phones? @2026-01-02"}
        << Strings{"2026-01-02", "2026-01-01", "2026-01-02"};
    // Of two identical blocks only one matches the old question; the other is new and takes the
    // new day, here the middle entry.
    QTest::newRow("a copy is one question added")
        << Versions{v1, on("2026-01-02", {install, install, free})} << Strings{"added: How do I install it? @2026-01-02"}
        << Strings{"2026-01-01", "2026-01-02", "2026-01-01"};
    QTest::newRow("removed and back")
        << Versions{v1, on("2026-01-02", {install}), on("2026-01-03", {install, free})}
        << Strings{"added: Is it free? @2026-01-03"} << Strings{"2026-01-01", "2026-01-03"};
    // A new question with the same short answer is not treated as a rewording of the removed one.
    QTest::newRow("removed as a question with the same short answer is added")
        << Versions{v1, on("2026-01-02", {install, {"Does it run on a Raspberry Pi?", "Yes."}})}
        << Strings{"added: Does it run on a Raspberry Pi? @2026-01-02", "removed: Is it free? @2026-01-02"}
        << Strings{"2026-01-01", "2026-01-02"};
    QTest::newRow("one of two copies removed is no change")
        << Versions{{{install, install, free}, "2026-01-01"}, on("2026-01-02", {install, free})} << Strings{}
        << Strings{"2026-01-01", "2026-01-01"};
    QTest::newRow("one of two copies answered anew")
        << Versions{{{install, install}, "2026-01-01"}, on("2026-01-02", {install, {install.first, "With dnf."}})}
        << Strings{"answer: How do I install it? @2026-01-02"} << Strings{"2026-01-01", "2026-01-02"};
    const std::pair<std::string, std::string> windows{"# Windows", ""};
    // The three expected dates cover the section entry too: the section block is dated by its
    // rename on the second day. Section edits never appear in the change list.
    QTest::newRow("a section added, renamed and removed is no change")
        << Versions{{{windows, install, free}, "2026-01-01"},
                    on("2026-01-02", {{"# Microsoft Windows", ""}, install, {"# Getting started", ""}, free}),
                    on("2026-01-03", {{"# Microsoft Windows", ""}, install, free})}
        << Strings{} << Strings{"2026-01-02", "2026-01-01", "2026-01-01"};
}

void TestChanges::throughVersions()
{
    QFETCH(Versions, versions);
    QFETCH(Strings, changes);
    QFETCH(Strings, changed);

    // The expected dates are read from the first entries of the manifest, one per block of the
    // last version, so those entries must follow that version's document order.
    const Anchors anchors = publish(versions);
    QCOMPARE(described(latestChanges(anchors.manifest)), changes);
    Strings dates;
    for (std::size_t q = 0; q < versions.back().blocks.size(); ++q)
        dates.push_back(anchors.manifest[q].lastChanged);
    QCOMPARE(dates, changed);
}

// A manifest written before dates were kept: a question it knows has no date until it
// changes, and no change is made up for it.
void TestChanges::olderManifest()
{
    // Each older record is a tab-separated line; the second field of the second record holds two
    // anchors separated by a space.
    const std::string older = "question\thow-do-i-install-it\t" + std::string(16, '0')
        + "\thow do i install it\nquestion\tis-it-free old-free\t" + std::string(16, '0') + "\tis it free\n";
    const Version v{{{"How do I install it?", "With apt."}, {"Is it free of charge?", "Yes."}}, "2026-01-02"};
    const Anchors anchors = assignAnchors(questionsOf(v.blocks), parseManifest(older), {"contents"}, v.day);
    // The matched question keeps its stored anchor. The retitled one is not matched and gets a
    // fresh anchor from its new title.
    QCOMPARE(anchors.primary, (Strings{"how-do-i-install-it", "is-it-free-of-charge"}));
    QCOMPARE(described(latestChanges(anchors.manifest)),
             (Strings{"added: Is it free of charge? @2026-01-02", "removed: is it free @2026-01-02"}));
    QCOMPARE(anchors.manifest[0].lastChanged, std::string());
    // Both anchors of the unmatched record are returned as removed.
    QCOMPARE(anchors.removed, (Strings{"is-it-free", "old-free"}));
}

// Each day that changed something, latest first, lists what last changed on it.
void TestChanges::byDay()
{
    const std::pair<std::string, std::string> install{"How do I install it?", "With apt from the Debian archive."};
    const std::pair<std::string, std::string> free{"Is it free?", "Yes."};
    const std::pair<std::string, std::string> phones{"Does it run on phones?", "No."};
    // The first day is the first publish, and the third changes nothing. Only the second and
    // fourth days should yield groups.
    const Anchors anchors = publish({{{install, free}, "2026-01-01"},
                                     {{install, free, phones}, "2026-01-02"},
                                     {{install, free, phones}, "2026-01-03"},
                                     {{{install.first, "With apt."}, phones}, "2026-01-04"}});
    std::vector<Strings> days;
    for (const std::vector<QuestionChange> &day : changesByDay(anchors.manifest))
        days.push_back(described(day));
    QCOMPARE(days.size(), std::size_t(2));
    // The fourth day's group comes first, and within it changes follow document order, with the
    // removal after the surviving question.
    QCOMPARE(days[0], (Strings{"answer: How do I install it? @2026-01-04", "removed: Is it free? @2026-01-04"}));
    QCOMPARE(days[1], (Strings{"added: Does it run on phones? @2026-01-02"}));
    // The latest list is the newest day's group.
    QCOMPARE(described(latestChanges(anchors.manifest)), days[0]);
    // A single publish has no changes, so there are no days at all.
    QVERIFY(changesByDay(publish({{{install}, "2026-01-01"}}).manifest).empty());
}

// Every text of the list escaped; removed questions have no link.
void TestChanges::rendered()
{
    // A removed question has an empty anchor, which the renderers show as plain text with no link.
    const std::vector<QuestionChange> changes{{Change::Added, "2026-01-02", "Is <b>&</b> [x] *y*?", "is-b-x-y"},
                                              {Change::Removed, "2026-01-02", "Old <i>", ""}};
    std::string html;
    appendWhatsNewHtml(html, changes);
    // The HTML escapes &, < and > but leaves brackets and asterisks alone.
    QCOMPARE(html, std::string("<section aria-labelledby=\"latest-changes\">\n<h2 id=\"latest-changes\">What's new</h2>\n"
                               "<p>Changed on <time datetime=\"2026-01-02\">2026-01-02</time>:</p>\n<ul>\n"
                               "<li>Added: <a href=\"#is-b-x-y\">Is &lt;b&gt;&amp;&lt;/b&gt; [x] *y*?</a></li>\n"
                               "<li>Removed: Old &lt;i&gt;</li>\n</ul>\n</section>\n"));
    std::string markdown;
    appendWhatsNewMarkdown(markdown, changes);
    // Markdown backslash-escapes the HTML characters as well as brackets and asterisks.
    QCOMPARE(markdown, std::string("<a id=\"latest-changes\"></a>\n\n## What's new\n\nChanged on 2026-01-02:\n\n"
                                   "- Added: [Is \\<b\\>\\&\\</b\\> \\[x\\] \\*y\\*?](#is-b-x-y)\n- Removed: Old \\<i\\>\n\n"));
    // Plain text leaves the titles unescaped and puts the day in the heading.
    QCOMPARE(changeNotes(changes, NotesFormat::Text),
             std::string("What's new (2026-01-02)\n  Added: Is <b>&</b> [x] *y*?\n  Removed: Old <i>\n"));
    // An empty list yields one fixed sentence instead of a heading.
    QCOMPARE(changeNotes({}, NotesFormat::Markdown), std::string("No question has changed since the first publish.\n"));
    const std::string_view page = "https://nobrex.net/faq_(1).html";
    // With a page address, text links join the page and the anchor inside angle brackets. Markdown
    // uses the same bracketed form as the link target, and the parentheses in the address stay as
    // they are.
    QCOMPARE(changeNotes(changes, NotesFormat::Text, EnglishWords, page),
             std::string("What's new (2026-01-02)\n  Added: Is <b>&</b> [x] *y*? <https://nobrex.net/faq_(1).html#is-b-x-y>\n"
                         "  Removed: Old <i>\n"));
    QCOMPARE(changeNotes(changes, NotesFormat::Markdown, EnglishWords, page),
             std::string("## What's new (2026-01-02)\n\n"
                         "- Added: [Is \\<b\\>\\&\\</b\\> \\[x\\] \\*y\\*?](<https://nobrex.net/faq_(1).html#is-b-x-y>)\n"
                         "- Removed: Old \\<i\\>\n"));
    std::string date;
    appendLastChangedHtml(date, "2026-01-02");
    // An empty day appends nothing, so only the first call shows in the result.
    appendLastChangedHtml(date, "");
    QCOMPARE(date, std::string("<p class=\"changed\">Last changed <time datetime=\"2026-01-02\">2026-01-02</time></p>\n"));
}

void TestChanges::days_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("day");

    QTest::newRow("1970") << qint64(0) << "1970-01-01";
    // 86399 is one second short of 86400, so it still falls on the first day.
    QTest::newRow("last second of a day") << qint64(86399) << "1970-01-01";
    QTest::newRow("leap day") << qint64(951782400) << "2000-02-29";
    QTest::newRow("last day of 9999") << qint64(253402300799) << "9999-12-31";
    // One second past the last row yields an empty string rather than a five-digit year.
    QTest::newRow("past 9999") << qint64(253402300800) << "";
}

void TestChanges::days()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, day);
    QCOMPARE(QString::fromStdString(dayOf(seconds)), day);
    // isDate is expected to accept every string dayOf returns except the empty one.
    QCOMPARE(isDate(dayOf(seconds)), !day.isEmpty());
}

// No application object is created, since these tests need no event loop.
QTEST_APPLESS_MAIN(TestChanges)
#include "tst_changes.moc"
