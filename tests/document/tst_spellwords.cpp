// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/spellwords.h"

#include <QTest>

#include <functional>
#include <optional>
#include <string>

namespace {

// The words spellWords picks out of a line, as text.
QStringList wordsOf(const QString &line)
{
    // Copies the QString's UTF-16 units one for one, so every start and length spellWords reports
    // is also an index into line, and mid cuts out exactly the word found.
    const std::u16string text(reinterpret_cast<const char16_t *>(line.utf16()), line.size());
    QStringList words;
    for (const SpellWord &word : spellWords(text))
        words << line.mid(word.start, word.length);
    return words;
}

} // namespace

// Lets TextShape be a data column in countMisspelt_data, since QFETCH needs the type known to the
// meta-type system.
Q_DECLARE_METATYPE(TextShape)

class TestSpellWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data();
    void words();
    void positionsInUtf16();
    void countMisspelt_data();
    void countMisspelt();
    void countStopped();
};

void TestSpellWords::words_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");

    // An empty list, for lines in which nothing is to be checked at all.
    const QStringList none;
    QTest::newRow("prose") << "When do the gates open?" << QStringList{"When", "do", "the", "gates", "open"};
    // Eighty dashes, three dashes, and four dashes followed by a blank all yield no word.
    QTest::newRow("separator") << QString(80, u'-') << none;
    QTest::newRow("divider") << "---" << none;
    QTest::newRow("near miss") << "---- " << none;
    QTest::newRow("apostrophe") << "don't stop" << QStringList{"don't", "stop"};
    QTest::newRow("typographic apostrophe") << u"don\u2019t"_qs << QStringList{u"don\u2019t"_qs};
    QTest::newRow("web address") << "see https://example.org/faq now" << QStringList{"see", "now"};
    QTest::newRow("bare host") << "visit www.example.org today" << QStringList{"visit", "today"};
    QTest::newRow("host name") << "ask gardn.example.com." << QStringList{"ask"};
    QTest::newRow("mail address") << "write to nobody@example.org." << QStringList{"write", "to"};
    QTest::newRow("path") << "read /usr/share/doc first" << QStringList{"read", "first"};
    QTest::newRow("windows path") << u"C:\\Prgrams"_qs << none;
    QTest::newRow("file name") << "open faqq.txt, then" << QStringList{"open", "then"};
    QTest::newRow("package with digit") << "install qt6-base-dev." << QStringList{"install"};
    // A hyphen between letters splits the run so each part, misspelt or not, is checked on its
    // own; compare the package rows below, where whole runs are dropped.
    QTest::newRow("hyphenated words") << "a well-knwn fact" << QStringList{"a", "well", "knwn", "fact"};
    QTest::newRow("acronym") << "the API and HTTP" << QStringList{"the", "and"};
    QTest::newRow("inner capital") << "QString or iPhone" << QStringList{"or"};
    QTest::newRow("digits") << "mp3 files 42" << QStringList{"files"};
    QTest::newRow("identifier in quotes") << "set 'like_this' now" << QStringList{"set", "now"};
    QTest::newRow("backticks") << "run `ls -la` twice" << QStringList{"run", "twice"};
    QTest::newRow("backtick left open") << "a `tick" << QStringList{"a", "tick"};
    QTest::newRow("accented") << u"Caf\u00e9 cr\u00e8me \u0141\u00f3d\u017a"_qs
                              << QStringList{u"Caf\u00e9"_qs, u"cr\u00e8me"_qs, u"\u0141\u00f3d\u017a"_qs};
    QTest::newRow("capital first") << u"\u00c9t\u00e9 Sunday"_qs << QStringList{u"\u00c9t\u00e9"_qs, "Sunday"};
    QTest::newRow("punctuation around") << "(yes), \"no\"; maybe!" << QStringList{"yes", "no", "maybe"};
    QTest::newRow("emoji between") << u"sun\U0001F600rise"_qs << QStringList{"sun", "rise"};
    QTest::newRow("options") << "use --verbose, -rn or --regexp=x" << QStringList{"use", "or"};
    // A lone dash, and a dash before a digit or a letter, give no word: only a and b remain.
    QTest::newRow("dash alone and minus") << "a - b -3 -x" << QStringList{"a", "b"};
    QTest::newRow("hyphen joins prose") << "state-of-the-art" << QStringList{"state", "of", "the", "art"};
    QTest::newRow("package names") << "libhunspell-dev, sed-doc and foo-utils" << QStringList{"and"};
    // The same -dev ending as in the row above, but here both parts come back as words.
    QTest::newRow("package suffix in a name") << "Well-dev" << QStringList{"Well", "dev"};
    // A possessive 's, straight or typographic, is cut from its word, while the contraction in the
    // next row keeps its apostrophe.
    QTest::newRow("possessive") << u"Debian's mirror, the user\u2019s and its"_qs
                                << QStringList{"Debian", "mirror", "the", "user", "and", "its"};
    QTest::newRow("contraction kept") << "don't" << QStringList{"don't"};
    QTest::newRow("single quotes") << "type 'sed -n 1p' or 'qwz' now" << QStringList{"type", "or", "now"};
    QTest::newRow("typographic single quotes") << u"a \u2018frobz\u2019 b"_qs << QStringList{"a", "b"};
    QTest::newRow("quote after bracket") << "('sedd') see" << QStringList{"see"};
    // The apostrophe of don't does not end the quote: the whole quoted run is dropped and only now
    // remains.
    QTest::newRow("apostrophe inside quotes") << "'don't do it' now" << QStringList{"now"};
    QTest::newRow("html tags") << "<div class=\"notte\">Hello</div> and<br/>more <!-- nott -->"
                               << QStringList{"Hello", "and", "more"};
    // A < followed by a blank or a digit, and a lone >, start no tag, so the words around them
    // stay.
    QTest::newRow("less than, not a tag") << "a < b and c<3 >" << QStringList{"a", "b", "and", "c"};
    QTest::newRow("tag left open") << "<spann here" << QStringList{"spann", "here"};
    // As with the open tag above, a quote that is never closed does not swallow the rest of the
    // line.
    QTest::newRow("quote left open") << "'tis the season, isn't it" << QStringList{"tis", "the", "season", "isn't", "it"};
}

void TestSpellWords::words()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    QCOMPARE(wordsOf(line), expected);
}

void TestSpellWords::positionsInUtf16()
{
    // Characters outside the basic plane take two units, as they do in the text area.
    const std::u16string line = u"\U0001F600 ok";
    // The emoji takes units 0 and 1 and the blank unit 2, so ok starts at unit 3 with length 2;
    // counting code points would give start 2.
    QCOMPARE(spellWords(line), (std::vector<SpellWord>{{3, 2}}));
}

void TestSpellWords::countMisspelt_data()
{
    // The text in pieces as a store hands them out; "xx" marks the misspelt words.
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<TextShape>("shape");
    QTest::addColumn<int>("expected");
    const TextShape plain = TextShape::Plain;

    // No pieces at all gives a count of zero, not an empty result.
    QTest::newRow("empty") << QStringList{} << plain << 0;
    QTest::newRow("one piece, LF lines") << QStringList{"xx ok\nok xx xx\n"} << plain << 3;
    QTest::newRow("paragraph separators") << QStringList{u"xx\u2029xx\u2029ok"_qs} << plain << 2;
    // The x ending one piece and the x starting the next make one word xx, counted once: words are
    // joined across piece bounds.
    QTest::newRow("word cut between pieces") << QStringList{"ok x", "x ok"} << plain << 1;
    // An empty piece between x and x\nxx changes nothing: the lines read xx and xx, two misspelt.
    QTest::newRow("line cut between three pieces") << QStringList{"x", "", "x\nxx"} << plain << 2;
    QTest::newRow("last line without break") << QStringList{"ok\n", "xx"} << plain << 1;
    QTest::newRow("address and separator skipped")
        << QStringList{"http://xx.example.org\n" + QString(80, u'-') + "\nxx"} << plain << 1;
    // A fence cut between pieces, left open in one answer and ended by the next block.
    const QString separator = QString(80, u'-');
    QTest::newRow("code in answers")
        << QStringList{"T xx\n" + separator + "\nxx?\n---\n``", "`json\nxx\n```\nxx\n\n    xx\n```\nxx\n",
                       separator + "\nq\n---\nxx\n"}
        << TextShape::Faq << 4;
    // Only one of the two xx is expected: the one on the line after ~~~ is not counted in the
    // Answer shape.
    QTest::newRow("answer alone") << QStringList{"xx\n~~~\nxx\n"} << TextShape::Answer << 1;
}

void TestSpellWords::countMisspelt()
{
    QFETCH(QStringList, pieces);
    QFETCH(TextShape, shape);
    QFETCH(int, expected);
    // Hands each piece to visit as a view over the QString's units and returns false as soon as
    // visit does, the way a store's walk gives up.
    const auto walk = [&](const std::function<bool(std::u16string_view)> &visit) {
        for (const QString &piece : pieces)
            if (!visit({reinterpret_cast<const char16_t *>(piece.utf16()), std::size_t(piece.size())}))
                return false;
        return true;
    };
    const auto isCorrect = [](std::u16string_view word) { return word != u"xx"; };
    // The last callable is the stop check; never asked to stop, the count must be present and
    // equal the expected one.
    QCOMPARE(::countMisspelt(walk, shape, isCorrect, [] { return false; }), std::optional<std::size_t>(expected));
}

void TestSpellWords::countStopped()
{
    // Asked between lines: a stop ends the walk early and gives no count.
    int lines = 0;
    const auto walk = [](const std::function<bool(std::u16string_view)> &visit) {
        for (int i = 0; i < 1000; ++i)
            if (!visit(u"xx\n"))
                return false;
        return true;
    };
    // Every word is wrong and the stop check says yes on its third call; lines staying at 3 shows
    // it is not asked again, and the null result shows a stopped walk gives no partial count.
    const auto result = ::countMisspelt(walk, TextShape::Plain, [](std::u16string_view) { return false; },
                                        [&] { return ++lines == 3; });
    QCOMPARE(result, std::nullopt);
    QCOMPARE(lines, 3);
}

QTEST_APPLESS_MAIN(TestSpellWords)
#include "tst_spellwords.moc"
