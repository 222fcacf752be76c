// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/export/feed.h"
#include "formats/export/sitemap.h"
#include "formats/shared/manifest.h"
#include "faqversions.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

#include <string>
#include <utility>
#include <vector>

// QTest runs each private slot as a test, and atomRules runs once for each row that atomRules_data
// adds; QTEST_APPLESS_MAIN runs them without an application object.
class TestFeed : public QObject
{
    Q_OBJECT

private slots:
    void atomRules_data();
    void atomRules();
    void idsWithoutAddress();
    void sitemapOfPage();
};

namespace {

// One published state of the FAQ: its question-and-answer blocks and the day it was published,
// passed as text to assignAnchors.
struct Version
{
    FaqBlocks blocks;
    std::string day;
};

// Replays the versions in order, as repeated publishing would. Each call gets the previous
// manifest only after a round trip through formatManifest and parseManifest, starting from a
// default Anchors, so an empty list returns that default's manifest.
std::vector<AnchorRecord> publish(const std::vector<Version> &versions)
{
    Anchors anchors;
    for (const Version &version : versions)
        anchors = assignAnchors(questionsOf(version.blocks), parseManifest(formatManifest(anchors.manifest)),
                                {"contents"}, version.day);
    return anchors.manifest;
}

// Three questions shared by the versions below; Phones holds angle brackets and an ampersand, so
// titles and anchors must handle markup characters.
const std::pair<std::string, std::string> Install{"How do I install it?", "With apt from the Debian archive."};
const std::pair<std::string, std::string> Free{"Is it free?", "Yes."};
const std::pair<std::string, std::string> Phones{"Does it <run> on phones & tablets?", "No."};

// Compares the resolved namespace URI and the local name, so a prefixed Atom element passes and a
// same-named element outside the namespace fails.
bool isAtom(const QXmlStreamReader &xml, const char *name)
{
    return xml.namespaceUri() == QLatin1String("http://www.w3.org/2005/Atom") && xml.name() == QLatin1String(name);
}

// What a feed breaks of RFC 4287's rules for the elements it writes: the feed and each entry
// hold exactly one id (an absolute IRI, unique among the entries), title and updated (a
// date-time); the feed has an author with a name; xhtml content is one XHTML div.
QStringList atomProblems(const std::string &feed, int &entries, QStringList &ids)
{
    // Accepts a full date and time with an optional fraction and either Z or a numeric offset; a
    // bare date fails.
    static const QRegularExpression DateTime("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d+)?(Z|[+-]\\d\\d:\\d\\d)$");
    QXmlStreamReader xml(QByteArray::fromStdString(feed));
    QStringList problems;
    // Keys are "feed/name" for the root's children and "parent/name" for grandchildren, where
    // parent is the local name of the current depth-two element.
    QMap<QString, int> counts;
    QString parent;
    // Depth of the element being read: 1 is the root, 2 its children, 3 theirs. readElementText
    // consumes an end tag without passing the end-element branch, so depth is lowered by hand
    // after each such read.
    int depth = 0;
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        // An entry closes when depth falls from 2 to 1 while parent is "entry". Its id, title and
        // updated counts are checked and cleared here, so each entry is judged alone and an extra
        // id in one cannot hide a missing id in the next.
        if (xml.isEndElement() && --depth == 1 && parent == "entry") {
            for (const char *name : {"id", "title", "updated"})
                if (counts.value(QString("entry/") + name) != 1)
                    problems << QString("an entry has %1 %2").arg(counts.value(QString("entry/") + name)).arg(name);
            counts.remove("entry/id"), counts.remove("entry/title"), counts.remove("entry/updated");
        }
        if (!xml.isStartElement())
            continue;
        ++depth;
        if (depth == 1 && !isAtom(xml, "feed"))
            problems << "the root is no Atom feed";
        if (depth == 2)
            parent = xml.name().toString();
        if (depth == 2 && isAtom(xml, "entry"))
            ++entries;
        const QString key = (depth == 2 ? "feed/" : parent + '/') + xml.name().toString();
        // Deeper elements and grandchildren under other parents are not counted, so markup inside
        // content never affects the counts.
        if (depth == 2 || (depth == 3 && (parent == "entry" || parent == "author")))
            ++counts[key];
        // After the content start tag, whitespace is skipped and the next token must start a div
        // in the XHTML namespace. Depth is raised for that div because its start was read here,
        // and its end tag lowers it in the normal path.
        if (depth == 3 && isAtom(xml, "content") && xml.attributes().value("type") == QLatin1String("xhtml")) {
            xml.readNext();
            while (xml.isWhitespace())
                xml.readNext();
            if (!xml.isStartElement() || xml.name() != QLatin1String("div")
                || xml.namespaceUri() != QLatin1String("http://www.w3.org/1999/xhtml"))
                problems << "xhtml content is no XHTML div";
            ++depth;
        }
        // After the read and the decrement, depth is 1 for the feed's id and 2 for an entry's id,
        // so ids collects entry ids only and the feed's id is never compared with them.
        if ((depth == 2 || depth == 3) && xml.name() == QLatin1String("id")) {
            const QString id = xml.readElementText();
            --depth;
            // Requires a scheme before a colon: "urn:uuid:..." and "https:..." pass, while a bare
            // fragment such as "#x" fails.
            if (!QRegularExpression("^[a-zA-Z][a-zA-Z0-9+.-]*:").match(id).hasMatch())
                problems << "id " + id + " is no absolute IRI";
            if (depth == 2)
                ids << id;
        } else if ((depth == 2 || depth == 3) && xml.name() == QLatin1String("updated")) {
            const QString updated = xml.readElementText();
            --depth;
            if (!DateTime.match(updated).hasMatch())
                problems << "updated " + updated + " is no date-time";
        }
    }
    // A parse error ends the loop early; it is reported, and the counts below then reflect only
    // what was read before it.
    if (xml.hasError())
        problems << "not well-formed: " + xml.errorString();
    // author/name counts only the feed author's names, because an entry's author is keyed
    // "entry/author" and its children are not counted.
    for (const char *name : {"feed/id", "feed/title", "feed/updated", "feed/author", "author/name"})
        if (counts.value(name) != 1)
            problems << QString("%1 %2").arg(counts.value(name)).arg(name);
    // Duplicates shrink the set: ids a, b, a give a set of 2 against a list of 3.
    if (QSet<QString>(ids.begin(), ids.end()).size() != ids.size())
        problems << "two entries share an id";
    return problems;
}

} // namespace

// versions is how many of atomRules' three versions get published. entries is always one less,
// since the first publish records no change, and updated is the last published day at midnight
// UTC.
void TestFeed::atomRules_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("pageUrl");
    QTest::addColumn<int>("versions");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("updated");

    QTest::newRow("first publish") << "FAQ" << "https://nobrex.net/faq.html" << 1 << 0 << "2026-01-01T00:00:00Z";
    QTest::newRow("a day of changes") << "FAQ" << "https://nobrex.net/faq.html" << 2 << 1 << "2026-01-02T00:00:00Z";
    QTest::newRow("two days") << "FAQ" << "https://nobrex.net/faq.html" << 3 << 2 << "2026-01-04T00:00:00Z";
    // An empty page address must still give absolute ids; idsWithoutAddress checks them more
    // closely.
    QTest::newRow("no address") << "FAQ" << "" << 3 << 2 << "2026-01-04T00:00:00Z";
    // Tags, an entity and control characters in the title. The row passes only if the feed stays
    // well-formed XML, which forbids these control characters and requires the brackets to be
    // escaped.
    QTest::newRow("markup and controls in the title") << "A <b>&amp;</b> \x01\x1f FAQ" << "" << 3 << 2
                                                      << "2026-01-04T00:00:00Z";
}

// Every feed keeps RFC 4287's rules, one entry a day that changed something, whatever the
// title holds.
void TestFeed::atomRules()
{
    QFETCH(QString, title);
    QFETCH(QString, pageUrl);
    QFETCH(int, versions);
    QFETCH(int, entries);
    QFETCH(QString, updated);

    // The second version adds Phones. The third rewords Install's answer, drops Free and keeps
    // Phones on a day one later than the next day would be, so entries follow changes, not
    // calendar days.
    const std::vector<Version> all{{{Install, Free}, "2026-01-01"},
                                   {{Install, Free, Phones}, "2026-01-02"},
                                   {{{Install.first, "With apt."}, Phones}, "2026-01-04"}};
    const std::vector<AnchorRecord> manifest = publish({all.begin(), all.begin() + versions});
    // The fifth field is the day used when nothing has been published, as the last check shows.
    // The page's words for "de" supply the entry titles' wording.
    const std::string feed = atomFeed(manifest, {title.toStdString(), "Nobrex & co", "de", pageUrl.toStdString(), "2030-01-01"},
                                      pageWords("de"));
    int found = 0;
    QStringList ids;
    QCOMPARE(atomProblems(feed, found, ids), QStringList());
    QCOMPARE(found, entries);
    // Some updated element must hold the latest published day at midnight UTC, on a line of its
    // own.
    QVERIFY(feed.find("<updated>" + updated.toStdString() + "</updated>\n") != std::string::npos);
    QVERIFY(feed.find("xml:lang=\"de\"") != std::string::npos);
    if (entries == 2) {
        // The latest day first, each change in the page's words; a removed question links nowhere.
        const std::size_t latest = feed.find("<title>Neuerungen (2026-01-04)</title>");
        QVERIFY(latest != std::string::npos);
        QVERIFY(latest < feed.find("<title>Neuerungen (2026-01-02)</title>"));
        // Without an address, links are bare fragments, for example "#how-do-i-install-it".
        const std::string link = pageUrl.isEmpty() ? "#" : pageUrl.toStdString() + '#';
        QVERIFY(feed.find("<a href=\"" + link + "how-do-i-install-it\">How do I install it?</a></li>") != std::string::npos);
        // The anchor drops the punctuation and markup characters of the question, while the link
        // text escapes them.
        QVERIFY(feed.find("<a href=\"" + link + "does-it-run-on-phones-tablets\">Does it &lt;run&gt; on phones &amp; tablets?</a>")
                != std::string::npos);
        // Free was removed on the latest day, so it appears as plain text after a colon instead of
        // as a link.
        QVERIFY(feed.find(": Is it free?</li>") != std::string::npos);
        if (!pageUrl.isEmpty())
            QCOMPARE(ids.front(), pageUrl + "#latest-changes-2026-01-04");
    }
    // Nothing published yet: the feed is dated today.
    QVERIFY(atomFeed({}, {"FAQ", "FAQ", "en", "", "2030-01-01"}).find("<updated>2030-01-01T00:00:00Z</updated>")
            != std::string::npos);
}

// Without an address the ids come from the title: the same every run, another for another FAQ
// or another day.
void TestFeed::idsWithoutAddress()
{
    // Three versions give two entries, so the feed holds three ids.
    const std::vector<AnchorRecord> manifest =
        publish({{{Install, Free}, "2026-01-01"}, {{Install, Phones}, "2026-01-02"}, {{Phones}, "2026-01-03"}});
    // Returns the feed's id first, taken as the first id element in the text because atomProblems
    // collects only entry ids, followed by the entry ids in order.
    const auto ids = [&](const std::string &title) {
        int entries = 0;
        QStringList found;
        const std::string feed = atomFeed(manifest, {title, title, "en", "", "2030-01-01"});
        atomProblems(feed, entries, found);
        const std::size_t start = feed.find("<id>") + 4;
        return QStringList{QString::fromStdString(feed.substr(start, feed.find("</id>") - start))} + found;
    };
    const QStringList first = ids("FAQ");
    QCOMPARE(first.size(), 3);
    QVERIFY(first[0].startsWith("urn:uuid:"));
    QCOMPARE(QSet<QString>(first.begin(), first.end()).size(), 3);
    // An entry id must follow the version-8 UUID layout: 8 as the version digit, and 8, 9, a or b
    // opening the fourth group for the standard variant.
    QVERIFY(QRegularExpression("^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-8[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                .match(first[1]).hasMatch());
    // The same title and manifest give identical ids, so repeated runs produce stable ids.
    QCOMPARE(ids("FAQ"), first);
    // The title feeds the feed's id, so a different title changes it.
    QVERIFY(ids("Another FAQ")[0] != first[0]);
}

void TestFeed::sitemapOfPage()
{
    // Each non-ASCII byte of the address is percent-encoded in upper-case hex, and the ampersand
    // is escaped as &amp; for XML.
    QCOMPARE(sitemap("https://nobrex.net/f\xc3\xa4q&a.html", "2026-01-02"),
             std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n<url>\n"
                         "<loc>https://nobrex.net/f%C3%A4q&amp;a.html</loc>\n<lastmod>2026-01-02</lastmod>\n"
                         "</url>\n</urlset>\n"));
    // An empty day leaves out lastmod entirely.
    QVERIFY(sitemap("https://nobrex.net/", "").find("lastmod") == std::string::npos);
}

QTEST_APPLESS_MAIN(TestFeed)
#include "tst_feed.moc"
