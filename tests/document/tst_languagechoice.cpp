// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/languagechoice.h"

#include <QTest>

#include <set>
#include <string>
#include <vector>

using Names = std::vector<std::string>;
using Counts = std::vector<int>;

namespace {

// Feeds sampleSpellWords from an in-memory string. std::min keeps substr from throwing when a
// position past the end is asked for, and substr shortens any length that runs over the end.
std::vector<std::u16string> sampleOf(const std::u16string &text, std::size_t most)
{
    return sampleSpellWords(text.size(), [&](std::size_t position, std::size_t length) {
        return text.substr(std::min(position, text.size()), length);
    }, most);
}

} // namespace

// Checks which installed dictionaries are tried and in what order, how a sample of words is drawn
// from a text, and which language wins by the count of correct words.
class TestLanguageChoice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void languagesTried_data();
    void languagesTried();
    void sampleSpreadOverWholeWords_data();
    void sampleSpreadOverWholeWords();
    void mostCorrectWins_data();
    void mostCorrectWins();
};

void TestLanguageChoice::languagesTried_data()
{
    QTest::addColumn<Names>("installed");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<Names>("expected");
    const Names many{"de_AT", "de_DE", "en_GB", "en_US", "fr_FR"};
    // A preferred name equal to the locale appears once. The rows never expect more than three
    // names: here en_GB and fr_FR are left out.
    QTest::newRow("locale then English") << many << "de_DE" << "de_DE" << Names{"de_DE", "en_US", "de_AT"};
    QTest::newRow("preferred first") << many << "de_DE" << "fr_FR" << Names{"fr_FR", "de_DE", "en_US"};
    // With no exact match for the locale, de_CH stands in for its language and en_GB for English.
    // An empty preferred name adds nothing.
    QTest::newRow("another region of the locale") << Names{"de_CH", "en_GB"} << "de_DE" << "" << Names{"de_CH", "en_GB"};
    QTest::newRow("English locale, German installed") << Names{"de_DE", "en_US"} << "en_US" << "en_US"
                                                      << Names{"en_US", "de_DE"};
    // The C locale names no language, so after the preferred en_US the list goes on in installed
    // order: de_AT, then de_DE.
    QTest::newRow("C locale") << many << "C" << "en_US" << Names{"en_US", "de_AT", "de_DE"};
    // A preferred name that is not installed is skipped, not passed through.
    QTest::newRow("preferred not installed") << Names{"en_US"} << "de_DE" << "xx_XX" << Names{"en_US"};
    // With no English installed, only the preferred name and the locale remain.
    QTest::newRow("no English") << Names{"de_DE", "fr_FR"} << "fr_FR" << "de_DE" << Names{"de_DE", "fr_FR"};
    QTest::newRow("nothing installed") << Names{} << "de_DE" << "de_DE" << Names{};
}

void TestLanguageChoice::languagesTried()
{
    QFETCH(Names, installed);
    QFETCH(QString, locale);
    QFETCH(QString, preferred);
    QFETCH(Names, expected);
    QCOMPARE(languagesToTry(installed, locale.toStdString(), preferred.toStdString()), expected);
}

// Every word sampled is one of the text's whole words, from all over it, never more than asked.
void TestLanguageChoice::sampleSpreadOverWholeWords_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<int>("most");
    QTest::addColumn<int>("expected");
    // Three repeats of two words in each half make 3 × 2 × 2 = 12 words. That is under the cap of
    // 3000, so every word is returned.
    QTest::newRow("short text whole") << "alpha beta\n" << "eins zwei\r\n" << 3 << 3000 << 12;
    QTest::newRow("long text, lines") << "alpha beta gamma\n" << "eins zwei drei\n" << 50000 << 3000 << 3000;
    QTest::newRow("long text, paragraphs") << u"alpha beta gamma\u2029"_qs << u"eins zwei drei\u2029"_qs << 50000
                                          << 500 << 500;
    // A single line with no break at all: the sample must still cut only at spaces, never
    // mid-word.
    QTest::newRow("one long line") << "alphabetical betamax gammaray " << "einsamkeit zweifel dreieck "
                                   << 40000 << 3000 << 3000;
}

void TestLanguageChoice::sampleSpreadOverWholeWords()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, repeats);
    QFETCH(int, most);
    QFETCH(int, expected);
    // Each half repeats one line, so every word a sample can rightly return is in the matching
    // set.
    const std::u16string half1 = first.repeated(repeats).toStdU16String();
    const std::u16string half2 = second.repeated(repeats).toStdU16String();
    std::set<std::u16string> firstWords, secondWords;
    for (const QString &word : first.simplified().split(u' '))
        firstWords.insert(word.toStdU16String());
    for (const QString &word : second.simplified().split(u' '))
        secondWords.insert(word.toStdU16String());
    // The first half is placed before the second, and the order checks below depend on that.
    const std::vector<std::u16string> words = sampleOf(half1 + half2, std::size_t(most));
    QCOMPARE(int(words.size()), expected);
    std::size_t inFirst = 0;
    for (const std::u16string &word : words) {
        // A word cut short, or one joined across a gap, is in neither set, and the message shows
        // it.
        QVERIFY2(firstWords.contains(word) || secondWords.contains(word), QString::fromStdU16String(word).toUtf8());
        inFirst += firstWords.contains(word);
    }
    // Both halves, in their order.
    QVERIFY(inFirst > words.size() / 3 && inFirst < words.size() * 2 / 3);
    // The first sampled word is from the first half and the last from the second, so the sample
    // keeps text order.
    QVERIFY(firstWords.contains(words.front()) && secondWords.contains(words.back()));
}

void TestLanguageChoice::mostCorrectWins_data()
{
    QTest::addColumn<Counts>("correct");
    QTest::addColumn<int>("expected");
    // Counts 3, 9 and 5 give language 1 the most right words.
    QTest::newRow("second best") << Counts{3, 9, 5} << 1;
    // Languages 1 and 2 both get 7 right; the lower index is kept.
    QTest::newRow("tie keeps the earlier") << Counts{4, 7, 7} << 1;
    // When no word is right anywhere, the first language is returned.
    QTest::newRow("none right") << Counts{0, 0} << 0;
    QTest::newRow("one language") << Counts{2} << 0;
}

void TestLanguageChoice::mostCorrectWins()
{
    QFETCH(Counts, correct);
    QFETCH(int, expected);
    // Word i is right under a language that accepts more than i words.
    const std::size_t best = mostCorrect(correct.size(), 10, [&](std::size_t language, std::size_t word) {
        return int(word) < correct[language];
    });
    QCOMPARE(int(best), expected);
}

QTEST_APPLESS_MAIN(TestLanguageChoice)
#include "tst_languagechoice.moc"
