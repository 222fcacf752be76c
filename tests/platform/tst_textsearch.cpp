// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/textsearch.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Starts = QList<qsizetype>;

// Each slot pairs with an optional _data row table that QTest runs first; the private slots run in
// declaration order, each against a TextSearch built inside the slot.
class TestTextSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeWordsSkipLongerNames_data();
    void wholeWordsSkipLongerNames();
    void neverAnEmptyMatch_data();
    void neverAnEmptyMatch();
    void ignoringCaseOutsideTheBasicPlane_data();
    void ignoringCaseOutsideTheBasicPlane();
    void replacementTakesItsOwnMatchsCaptures();
    void wholeWordPatternsCompileOrSayWhy_data();
    void wholeWordPatternsCompileOrSayWhy();
    void backtrackingWithoutEndIsReported();
    void slicesEndInsideALineAndGoOn_data();
    void slicesEndInsideALineAndGoOn();
    void oneReplacementIsTheLinesOwn_data();
    void oneReplacementIsTheLinesOwn();
};

namespace {

// Runs the search over the prepared form of text and keeps only where each match starts, so rows
// compare positions and never lengths.
Starts startsOf(const TextSearch &search, const QString &text)
{
    std::vector<TextMatch> matches;
    search.collect(search.prepared(text), matches);
    Starts starts;
    for (const TextMatch &match : matches)
        starts << match.at;
    return starts;
}

} // namespace

void TestTextSearch::wholeWordsSkipLongerNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Starts>("starts");
    // Where "lsof" stands as a word, and where it is part of an address, a path or a file name.
    QTest::newRow("host name") << u"ftp://lsof.itap.purdue.edu/pub"_s << Starts{};
    QTest::newRow("inside a path") << u"pub/tools/unix/lsof/OLD/src"_s << Starts{};
    QTest::newRow("path's last part") << u"/usr/sbin/lsof"_s << Starts{};
    QTest::newRow("file name") << u"see ./lsof.h and /var/db/lsof.dc"_s << Starts{};
    QTest::newRow("file after a folder") << u"pub/lsof.README"_s << Starts{};
    QTest::newRow("mail address") << u"<lsof-l@lists.example.edu>, abe@lsof"_s << Starts{};
    QTest::newRow("version") << u"lsof-4.89 and lsof:2"_s << Starts{};
    // A dot followed by a space or by the line's end ends the word, while a dot followed by a
    // letter joins a file name: "Run " puts the first match at 4 and "Then " the second at 15.
    QTest::newRow("sentence end") << u"Run lsof. Then lsof..."_s << Starts{4, 15};
    QTest::newRow("brackets and quotes") << u"(lsof) \"lsof\" 'lsof'"_s << Starts{1, 8, 15};
    QTest::newRow("possessive") << u"lsof's output"_s << Starts{0};
    QTest::newRow("colon, option, dash") << u"lsof: lsof -i lsof -- lsof--x"_s << Starts{0, 6, 14, 22};
    // Dash and slash do not join when nothing follows them across the line break, so both words
    // count: 1 on the first line, 6 after the break.
    QTest::newRow("joiner at the line's ends") << u"-lsof\nlsof/"_s << Starts{1, 6};
    QTest::newRow("longer word") << u"lsofs xlsof lsof_2 lsof\u0301"_s << Starts{};
    // U+1D400 is a letter outside the Basic Multilingual Plane, U+1F600 is not a letter.
    QTest::newRow("letter beyond the plane") << u"\U0001D400lsof \U0001D400.lsof lsof\U0001D400"_s << Starts{};
    // The emoji takes two UTF-16 units, so the first word starts at 2 and "lsof." ends the word
    // before another non-letter, at 7.
    QTest::newRow("other beyond the plane") << u"\U0001F600lsof lsof.\U0001F600"_s << Starts{2, 7};
}

// Plain and pattern, with case or without, find the same whole words.
void TestTextSearch::wholeWordsSkipLongerNames()
{
    QFETCH(QString, text);
    QFETCH(Starts, starts);
    // Four searches per row: plain and pattern, each case-sensitive and case-insensitive, with
    // whole words on.
    for (const bool pattern : {false, true}) {
        for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            const TextSearch search(u"lsof"_s, {cs, true, pattern});
            QCOMPARE(startsOf(search, text), starts);
        }
    }
}

void TestTextSearch::neverAnEmptyMatch_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<Starts>("starts");
    QTest::newRow("line start") << u"^"_s << Starts{};
    QTest::newRow("line end") << u"$"_s << Starts{};
    QTest::newRow("word boundary") << u"\\b"_s << Starts{};
    QTest::newRow("lookbehind") << u"(?<=o)"_s << Starts{};
    // In "foo xx" then two line breaks then "bar to", the empty matches of x* at every place are
    // dropped and only "xx" at 4 remains.
    QTest::newRow("star") << u"x*"_s << Starts{4};
    // The lazy form prefers empty, which is skipped, so only the single "o" at 1, 2 and 13 are
    // found.
    QTest::newRow("lazy first") << u"o??"_s << Starts{1, 2, 13};
    // The empty alternative never yields a match and the empty line at 7 gives an empty ^.*$, so
    // only the two full lines at 0 and 8 count.
    QTest::newRow("empty or a line") << u"|^.*$"_s << Starts{0, 8};
}

void TestTextSearch::neverAnEmptyMatch()
{
    QFETCH(QString, pattern);
    QFETCH(Starts, starts);
    const TextSearch search(pattern, {Qt::CaseSensitive, false, true});
    const QString text = search.prepared(u"foo xx\u2029\u2029bar to"_s);
    QCOMPARE(startsOf(search, text), starts);
    // Going forwards and backwards meets the same matches.
    Starts forwards;
    // Each next call starts at the end of the previous match; backwards, the search restarts one
    // unit before the last start, and stops at 0 to avoid a negative position.
    for (auto match = search.next(text, 0); match; match = search.next(text, match->at + match->length))
        forwards << match->at;
    QCOMPARE(forwards, starts);
    Starts backwards;
    for (auto match = search.previous(text, text.size()); match;
         match = match->at > 0 ? search.previous(text, match->at - 1) : std::nullopt)
        backwards.prepend(match->at);
    QCOMPARE(backwards, starts);
}

void TestTextSearch::ignoringCaseOutsideTheBasicPlane_data()
{
    QTest::addColumn<bool>("pattern");
    QTest::newRow("plain") << false;
    QTest::newRow("pattern") << true;
}

// U+10400 and U+10428 are a capital and a small letter of the Deseret alphabet.
void TestTextSearch::ignoringCaseOutsideTheBasicPlane()
{
    QFETCH(bool, pattern);
    // Each of the three words is the supplementary letter (two units) plus "x" and a space, so
    // they start at 0, 4 and 8.
    const QString text = u"\U00010400x \U00010428x \U00010400X"_s;
    QCOMPARE(startsOf(TextSearch(u"\U00010428x"_s, {Qt::CaseInsensitive, false, pattern}), text), (Starts{0, 4, 8}));
    // With case, only the small letter followed by small x at 4 matches.
    QCOMPARE(startsOf(TextSearch(u"\U00010428x"_s, {Qt::CaseSensitive, false, pattern}), text), (Starts{4}));
}

void TestTextSearch::replacementTakesItsOwnMatchsCaptures()
{
    const TextSearch lazy(u"a?\?(b?)"_s, {Qt::CaseSensitive, false, true});
    std::vector<TextMatch> matches;
    std::vector<QString> replaced;
    lazy.replacements(u"a ab a"_s, u"<\\0|\\1>"_s, matches, replaced);
    QCOMPARE(matches, (std::vector<TextMatch>{{0, 1}, {2, 2}, {5, 1}}));
    QCOMPARE(replaced, (std::vector<QString>{u"<a|>"_s, u"<ab|b>"_s, u"<a|>"_s}));
}

void TestTextSearch::wholeWordPatternsCompileOrSayWhy_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<Starts>("starts");
    QTest::addColumn<bool>("valid");
    // An unclosed \Q quotes the rest, so "a.b" matches literally at 2 but not inside "a.bc" at 8,
    // where it is no whole word.
    QTest::newRow("open \\Q") << u"\\Qa.b"_s << Starts{2} << true;
    QTest::newRow("closed \\Q") << u"\\Qa.b\\E|c"_s << Starts{2, 6} << true;
    // With whole words on, this extended-mode pattern ending in a comment is reported invalid with
    // a non-empty reason, and finds nothing.
    QTest::newRow("comment to the end") << u"(?x)a\\.b #note"_s << Starts{} << false;
}

void TestTextSearch::wholeWordPatternsCompileOrSayWhy()
{
    QFETCH(QString, pattern);
    QFETCH(Starts, starts);
    QFETCH(bool, valid);
    // Options are case, whole words, pattern, as in every row here.
    const TextSearch search(pattern, {Qt::CaseSensitive, true, true});
    QCOMPARE(search.isValid(), valid);
    QCOMPARE(search.errorString().isEmpty(), valid);
    QCOMPARE(startsOf(search, u"x a.b c a.bc"_s), starts);
}

void TestTextSearch::backtrackingWithoutEndIsReported()
{
    const TextSearch search(u"(a+)+$"_s, {Qt::CaseSensitive, false, true});
    // The second line of 40 'a' followed by 'b' makes (a+)+$ backtrack without end before failing.
    const QString text = search.prepared(u"aaa\n"_s + QString(40, u'a') + u"b\naaa"_s);
    std::vector<TextMatch> matches;
    QVERIFY_THROWS_EXCEPTION(EPatternTooComplex, search.collect(text, matches));
    // Searching from 3 reaches the bad line and throws as a full collect does; from 0 the first
    // line's "aaa" is found first, before that line is tried.
    QVERIFY_THROWS_EXCEPTION(EPatternTooComplex, search.next(text, 3));
    QCOMPARE(search.next(text, 0), (TextMatch{0, 3}));
}

using Options = SearchOptions;
// Registers the options type so the row tables can hold it as a column.
Q_DECLARE_METATYPE(SearchOptions)

void TestTextSearch::slicesEndInsideALineAndGoOn_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<QString>("text");
    const QString as(200, u'a');
    QTest::newRow("plain, a match at every character") << u"a"_s << Options{} << as + u"\u2029ba"_s;
    // A match ends where the next one may begin, so 201 'a' give non-overlapping pairs that slices
    // must not split differently.
    QTest::newRow("plain, matches that would overlap") << u"aa"_s << Options{} << as + u"a\u2029aa"_s;
    QTest::newRow("plain, whole words") << u"ab"_s << Options{Qt::CaseInsensitive, true} << u"ab AB-x "_s.repeated(60) + u"\u2029ab"_s;
    QTest::newRow("pattern, a match at every character") << u"a"_s << Options{Qt::CaseSensitive, false, true}
                                                         << as + u"\u2029ba"_s;
    QTest::newRow("pattern, captures") << u"(a)\\1"_s << Options{Qt::CaseSensitive, false, true} << as + u"a\u2029aa"_s;
    QTest::newRow("pattern, lookbehind") << u"(?<=ab)c"_s << Options{Qt::CaseSensitive, false, true}
                                         << u"abcbc"_s.repeated(60) + u"\u2029abc"_s;
    QTest::newRow("pattern, anchors") << u"^a|a$|b"_s << Options{Qt::CaseSensitive, false, true}
                                      << u"a"_s + u"ba"_s.repeated(80) + u"\u2029\u2029ab\u2029a"_s;
    QTest::newRow("pattern, runs") << u"a+?b|a{3}"_s << Options{Qt::CaseSensitive, false, true}
                                   << u"aaaab"_s.repeated(80) + u"\u2029aaaa"_s;
}

// A count in slices that end between any two matches, a line's too, finds what one search of
// the whole text finds; the first slice ends inside the first line. A search that knows its
// line finds what one that looks for it does.
void TestTextSearch::slicesEndInsideALineAndGoOn()
{
    QFETCH(QString, term);
    QFETCH(SearchOptions, options);
    QFETCH(QString, text);
    const TextSearch search(term, options);
    const QString prepared = search.prepared(text);
    std::vector<TextMatch> whole;
    search.collect(prepared, whole);
    // More than 40 matches make sure the zero deadline forces many slices.
    QVERIFY(whole.size() > 40);

    std::vector<TextMatch> sliced;
    SearchPlace place;
    QList<qsizetype> ends;
    // QDeadlineTimer(0) has already expired, so each collectUntil call returns early with place
    // moved on, and the loop resumes from there until the text's end.
    while (place.at < prepared.size()) {
        // Where a slice ends, the next match is the one the search from there finds.
        search.collectUntil(prepared, place, prepared.size(), QDeadlineTimer(0), sliced);
        ends << place.at;
        const auto next = std::find_if(whole.begin(), whole.end(), [&](const TextMatch &m) { return m.at >= place.at; });
        // The search resumed from the saved place must find the same next match as the whole-text
        // list, or none past its last one.
        QCOMPARE(search.next(prepared, place), next == whole.end() ? std::nullopt : std::optional(*next));
    }
    QCOMPARE(sliced, whole);
    QVERIFY(ends.size() > 1);
    // At least two slices, and the first ended before the first line break, which proves a slice
    // can stop inside a line.
    QVERIFY(ends.first() < prepared.indexOf(search.lineBreak()));

    // Backwards from a place whose line is known, as from a position alone.
    for (qsizetype at = 0; at <= prepared.size(); at += 7) {
        // lastIndexOf gives -1 when no break lies before, so the +1 makes the line start 0; a
        // missing break after gives the text's end as the line end.
        const qsizetype start = at > 0 ? prepared.lastIndexOf(search.lineBreak(), at - 1) + 1 : 0;
        const qsizetype end = prepared.indexOf(search.lineBreak(), at);
        QCOMPARE(search.previous(prepared, SearchPlace{at, start, end < 0 ? prepared.size() : end}),
                 search.previous(prepared, at));
    }
}

void TestTextSearch::oneReplacementIsTheLinesOwn_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<SearchOptions>("options");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("with");
    const Options pattern{Qt::CaseSensitive, false, true};
    // Rows with several matches per line let each be checked against the replacement made for the
    // whole line.
    QTest::newRow("plain") << u"Ab"_s << Options{} << u"ab aB xab"_s << u"<\\1>"_s;
    QTest::newRow("plain, whole words") << u"ab"_s << Options{Qt::CaseInsensitive, true} << u"ab xab ab-c ab"_s
                                        << u"c"_s;
    QTest::newRow("captures") << u"(\\w)(\\d+)"_s << pattern << u"a12 b3 c"_s << u"\\2\\1\\0\\\\"_s;
    QTest::newRow("a capture that takes no part") << u"(x)?(a)"_s << pattern << u"xa a"_s << u"[\\1\\2]"_s;
    QTest::newRow("line start") << u"^a|b"_s << pattern << u"aab a"_s << u"<\\0>"_s;
    QTest::newRow("line end") << u"a$|b"_s << pattern << u"a ba"_s << u"<\\0>"_s;
    QTest::newRow("lookbehind") << u"(?<=a)a"_s << pattern << u"aaa ba"_s << u"x"_s;
    // Alternation prefers "a", so "abab" gives matches at 0 and 2 that each stop short of the "b".
    QTest::newRow("matches that touch") << u"a|ab"_s << pattern << u"abab"_s << u"-"_s;
    QTest::newRow("lazy") << u"a?\?(b?)"_s << pattern << u"a ab a"_s << u"<\\0|\\1>"_s;
}

// The replacement of one match equals what replacing every match of the line gives it, and a
// place where no match of the line starts has none.
void TestTextSearch::oneReplacementIsTheLinesOwn()
{
    QFETCH(QString, term);
    QFETCH(SearchOptions, options);
    QFETCH(QString, line);
    QFETCH(QString, with);
    const TextSearch search(term, options);
    const QString prepared = search.prepared(line);
    std::vector<TextMatch> matches;
    std::vector<QString> replacements;
    search.replacements(prepared, with, matches, replacements);
    // At least two matches per line, so a replacement that ignored its place in the line would
    // show up.
    QVERIFY(matches.size() > 1);
    for (std::size_t i = 0; i < matches.size(); ++i) {
        QCOMPARE(search.matchAt(prepared, matches[i].at), matches[i]);
        QCOMPARE(search.replacement(prepared, matches[i], with), replacements[i]);
        // Widening a real match by one unit gives a span that no match of the line has, so no
        // replacement is made for it.
        QCOMPARE(search.replacement(prepared, {matches[i].at, matches[i].length + 1}, with), std::nullopt);
    }
}

// The tests build no widgets, so a GUI-less application suffices.
QTEST_GUILESS_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
