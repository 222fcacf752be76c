// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/nearduplicates.h"
#include "document/questionwords.h"
#include "duplicatepairs.h"

#include <QTest>

#include <random>
#include <set>
#include <tuple>

class TestNearDuplicates : public QObject
{
    Q_OBJECT

private slots:
    void labelledPairs();
    void edges_data();
    void edges();
    void markers_data();
    void markers();
    void pairsNameTheEarlierQuestion();
    void indexFindsWhatComparingAllFinds();
    void editsKeepThePairsOfARebuild_data();
    void editsKeepThePairsOfARebuild();
    void questionsWithOnlyCommonWords();
    void copiesNoteTheFirst();
    void wordsOfCopiesCountOnce();
};

namespace {

// A pair as lines, which rebuilds and edits both keep, and its score.
using LinePair = std::tuple<int, int, double>;

std::set<LinePair> linePairs(const NearDuplicates &duplicates, const std::map<int, int> &lineOf)
{
    std::set<LinePair> pairs;
    for (const DuplicatePair &pair : duplicates.pairs())
        pairs.emplace(lineOf.at(pair.earlier), lineOf.at(pair.later), pair.score);
    return pairs;
}

// Questions that share most of their words: each a verb, an object and now and then a
// platform or a negation, so that duplicates and near misses of every kind abound.
std::vector<FaqQuestion> generatedQuestions(int count, unsigned seed)
{
    static const char *const starts[] = {"How do I", "How can I", "Is it possible to", "Can I", "Why can't I"};
    static const char *const verbs[] = {"install", "installing", "remove", "delete", "configure", "export",
                                        "import", "update", "upgrade", "open", "print", "translate"};
    static const char *const objects[] = {"the plugin", "plugins", "the FAQ", "my FAQs", "the dictionary",
                                          "a backup", "the settings", "the spell checker", "large files"};
    static const char *const tails[] = {"", "", "", " on Linux", " on Windows", " on a Mac", " quickly", " offline",
                                        " with Git", " to HTML", " from Markdown"};
    static const char *const sections[] = {"", "", "Linux", "Windows"};
    std::mt19937 random(seed);
    const auto pick = [&random](const auto &items) {
        return items[std::uniform_int_distribution<std::size_t>(0, std::size(items) - 1)(random)];
    };
    std::vector<FaqQuestion> questions;
    for (int i = 0; i < count; ++i)
        questions.push_back({std::string(pick(starts)) + " " + pick(verbs) + " " + pick(objects) + pick(tails) + "?",
                             pick(sections), i * 10});
    return questions;
}

} // namespace

// The quality floor of the detector, on pairs labelled by hand: precision at least 95 %,
// recall at least 80 %. The pairs it gets wrong are printed, to see where it falls short.
void TestNearDuplicates::labelledPairs()
{
    int truePositives = 0, falsePositives = 0, falseNegatives = 0, duplicates = 0;
    for (const LabelledPair &labelled : LabelledPairs) {
        const bool found = nearDuplicateScore({labelled.first, labelled.firstSection, 0},
                                              {labelled.second, labelled.secondSection, 1})
                               .has_value();
        duplicates += labelled.duplicate;
        truePositives += found && labelled.duplicate;
        falsePositives += found && !labelled.duplicate;
        falseNegatives += !found && labelled.duplicate;
        if (found != labelled.duplicate)
            qInfo("%s: \"%s\" / \"%s\"", found ? "taken for one" : "missed", labelled.first, labelled.second);
    }
    const int pairs = static_cast<int>(std::size(LabelledPairs));
    QVERIFY(pairs >= 150);
    QVERIFY(duplicates * 3 >= pairs && duplicates * 3 <= 2 * pairs);
    const double precision = double(truePositives) / std::max(1, truePositives + falsePositives);
    const double recall = double(truePositives) / duplicates;
    qInfo("%d pairs, %d duplicates: precision %.3f, recall %.3f", pairs, duplicates, precision, recall);
    QVERIFY2(precision >= 0.95, qPrintable(QString::number(precision)));
    QVERIFY2(recall >= 0.80, qPrintable(QString::number(recall)));
}

void TestNearDuplicates::edges_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("firstSection");
    QTest::addColumn<QString>("secondSection");
    QTest::addColumn<bool>("duplicate");

    const QString none;
    QTest::newRow("same question") << "How do I install Nobrex?" << "How do I install Nobrex?" << none << none << true;
    QTest::newRow("words in another order") << "Is there a Linux build for ARM?" << "Is there an ARM build for Linux?"
                                            << none << none << true;
    QTest::newRow("stop words changed") << "How do I install Nobrex?" << "How can I install Nobrex?" << none << none
                                        << true;
    QTest::newRow("inflection") << "Installing plugins" << "How do I install a plugin?" << none << none << true;
    QTest::newRow("past tense and plural") << "Copied files are empty" << "Copying a file gives an empty file"
                                           << none << none << true;
    QTest::newRow("case") << "HOW DO I EXPORT TO HTML?" << "how do i export to html" << none << none << true;
    QTest::newRow("non-ASCII case") << u"Übersetzung der OBERFLÄCHE ändern"_qs << u"übersetzung der oberfläche ÄNDERN"_qs
                                    << none << none << true;
    QTest::newRow("Greek case") << u"ΡΥΘΜΙΣΕΙΣ ΓΛΩΣΣΑΣ"_qs << u"ρυθμισεις γλωσσας"_qs << none << none << true;
    QTest::newRow("Cyrillic case") << u"КАК УСТАНОВИТЬ программу"_qs << u"как установить ПРОГРАММУ"_qs << none
                                   << none << true;
    QTest::newRow("question number") << "12. How do I print the FAQ?" << "Q: How can I print the FAQ?" << none
                                     << none << true;
    QTest::newRow("numbers that are the question") << "What's new in 2.0?" << "What's new in 2.1?" << none << none
                                                   << false;
    QTest::newRow("typo") << "How do I reset the pasword of my account?" << "How do I reset the password of my account?"
                          << none << none << true;
    QTest::newRow("verb and up") << "How do I back up my FAQs?" << "Backup of my FAQs" << none << none << true;
    QTest::newRow("compound") << "How do I change the user name shown for my account in the list?"
                              << "How do I change the username shown for my account in the list?" << none << none
                              << true;
    QTest::newRow("negation on one side") << "Why does the list scroll?" << "Why doesn't the list scroll?" << none
                                          << none << false;
    QTest::newRow("negation on both") << "Why doesn't the list scroll?" << "The list does not scroll, why?" << none
                                      << none << true;
    QTest::newRow("without") << "Can I use Nobrex without a licence?" << "Can I use Nobrex with a licence?" << none
                             << none << false;
    QTest::newRow("platform words") << "How do I install on Linux?" << "How do I install on Windows?" << none << none
                                    << false;
    QTest::newRow("platform on one side") << "How do I install the command line tools?"
                                          << "How do I install the command line tools on Linux?" << none << none
                                          << false;
    QTest::newRow("opposites") << "How do I import a FAQ?" << "How do I export a FAQ?" << none << none << false;
    QTest::newRow("direction turned") << "How do I convert Markdown to HTML?" << "How do I convert HTML to Markdown?"
                                      << none << none << false;
    QTest::newRow("direction turned round a negation")
        << "Comment passer du mode non-transactionnel au mode transactionnel?"
        << "Comment passer du mode transactionnel au mode non transactionnel?" << none << none << false;
    QTest::newRow("do as the verb") << "What is FreeType?" << "What can I do with FreeType?" << none << none << false;
    QTest::newRow("same title in two sections") << "Debugging" << "Debugging" << "Linux" << "Windows" << false;
    QTest::newRow("same title in one section") << "Debugging" << "Debugging" << "Linux" << "Linux" << true;
    QTest::newRow("long question in two sections") << "How do I change the default font size?"
                                                   << "How can I change the default font size?" << "Editing"
                                                   << "Display" << true;
    QTest::newRow("only stop words") << "What is it?" << "What is it?" << none << none << false;
    QTest::newRow("ideographs") << u"如何安装程序？"_qs << u"如何安装程序"_qs << none << none << true;
    QTest::newRow("one ideograph changed") << u"如何安装程序？"_qs << u"如何卸载程序？"_qs << none << none << false;
}

// What a reader takes for the same question, from the edges of the rules.
void TestNearDuplicates::edges()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, firstSection);
    QFETCH(QString, secondSection);
    QFETCH(bool, duplicate);

    const FaqQuestion a{first.toStdString(), firstSection.toStdString(), 0};
    const FaqQuestion b{second.toStdString(), secondSection.toStdString(), 1};
    QCOMPARE(nearDuplicateScore(a, b).has_value(), duplicate);
    QCOMPARE(nearDuplicateScore(b, a).has_value(), duplicate);
    // The index, which scores questions of the very same words by a shorter way, agrees.
    NearDuplicates index;
    index.rebuild({a, b});
    QCOMPARE(index.pairs().size(), std::size_t(duplicate ? 1 : 0));
}

void TestNearDuplicates::markers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("number and dot") << "12. How?" << "How?";
    QTest::newRow("levels") << "1.2.3 How?" << "How?";
    QTest::newRow("bracketed") << "(3) How?" << "How?";
    QTest::newRow("letter") << "4b) How?" << "How?";
    QTest::newRow("Q colon") << "Q: How?" << "How?";
    QTest::newRow("Q number") << "Q12: How?" << "How?";
    QTest::newRow("Question number") << "Question 4: How?" << "How?";
    QTest::newRow("word that starts with Q") << "Quitting takes long" << "Quitting takes long";
    QTest::newRow("question as a word") << "Question marks are lost" << "Question marks are lost";
    QTest::newRow("number that is a word") << "3 ways to print" << "3 ways to print";
    QTest::newRow("number in a word") << "2FA setup fails" << "2FA setup fails";
}

// A leading number or marker is left out, and nothing that is part of the question.
void TestNearDuplicates::markers()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const std::string bytes = text.toStdString();
    QCOMPARE(QString::fromStdString(std::string(withoutQuestionMarker(bytes))), expected);
}

// "Question 12 may repeat question 4": a pair names the question above first, whatever the
// order the questions were given or added in, and the pairs come in the order of the lower one.
void TestNearDuplicates::pairsNameTheEarlierQuestion()
{
    NearDuplicates duplicates;
    duplicates.rebuild({{"How do I print the FAQ?", "", 40},
                        {"How do I export to HTML?", "", 10},
                        {"Printing the FAQ", "", 20},
                        {"How can I export to HTML?", "", 30}});
    std::vector<DuplicatePair> pairs = duplicates.pairs();
    QCOMPARE(pairs.size(), 2u);
    QCOMPARE(std::pair(pairs[0].earlier, pairs[0].later), std::pair(1, 3));
    QCOMPARE(std::pair(pairs[1].earlier, pairs[1].later), std::pair(2, 0));
    QVERIFY(pairs[0].score > 0.7 && pairs[0].score <= 1);

    duplicates.setLine(1, 50);
    const std::optional<DuplicatePair> moved = duplicates.earliestOf(1);
    QVERIFY(moved);
    QCOMPARE(std::pair(moved->earlier, moved->later), std::pair(3, 1));
    QVERIFY(!duplicates.earliestOf(3));
}

// The index compares a question only with those that share a rare word with it: for each
// question it must find the earliest match that comparing it with every question before it
// finds.
void TestNearDuplicates::indexFindsWhatComparingAllFinds()
{
    const std::vector<FaqQuestion> questions = generatedQuestions(400, 7);
    std::set<std::pair<int, int>> expected;
    for (int b = 0; b < int(questions.size()); ++b)
        for (int a = 0; a < b; ++a)
            if (nearDuplicateScore(questions[a], questions[b])) {
                expected.emplace(a, b);
                break;
            }
    NearDuplicates duplicates;
    duplicates.rebuild(questions);
    std::set<std::pair<int, int>> found;
    for (const DuplicatePair &pair : duplicates.pairs())
        found.emplace(pair.earlier, pair.later);
    QVERIFY(expected.size() > 100);
    QCOMPARE(found, expected);
}

void TestNearDuplicates::editsKeepThePairsOfARebuild_data()
{
    QTest::addColumn<int>("poolSize");
    QTest::newRow("varied") << 300;
    QTest::newRow("many copies") << 12;
}

// Random additions, removals and replacements, each followed by the pairs a rebuild of the
// questions as they then are gives; the pairs of the questions each edit reports as touched,
// taken again, are those pairs too.
void TestNearDuplicates::editsKeepThePairsOfARebuild()
{
    QFETCH(int, poolSize);
    const std::vector<FaqQuestion> pool = generatedQuestions(poolSize, 11);
    std::map<int, DuplicatePair> noted;
    std::mt19937 random(5);
    NearDuplicates edited;
    std::map<int, FaqQuestion> held;
    int nextLine = 0;
    for (int step = 0; step < 400; ++step) {
        const int action = std::uniform_int_distribution<int>(0, 3)(random);
        FaqQuestion question = pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
        question.line = nextLine++;
        auto victim = held.begin();
        if (!held.empty())
            std::advance(victim, std::uniform_int_distribution<std::size_t>(0, held.size() - 1)(random));
        if (action <= 1 || held.empty()) {
            held[edited.add(question)] = question;
        } else if (action == 2) {
            edited.remove(victim->first);
            held.erase(victim);
        } else {
            edited.replace(victim->first, question);
            victim->second = question;
        }
        std::vector<FaqQuestion> current;
        std::map<int, int> editedLines, rebuiltLines;
        for (const auto &[id, q] : held) {
            editedLines[id] = q.line;
            rebuiltLines[int(current.size())] = q.line;
            current.push_back(q);
        }
        NearDuplicates rebuilt;
        rebuilt.rebuild(current);
        QCOMPARE(linePairs(edited, editedLines), linePairs(rebuilt, rebuiltLines));
        for (const int id : edited.takeTouched()) {
            if (const std::optional<DuplicatePair> pair = edited.earliestOf(id))
                noted[id] = *pair;
            else
                noted.erase(id);
        }
        std::vector<DuplicatePair> notedPairs;
        for (const auto &[id, pair] : noted)
            notedPairs.push_back(pair);
        std::vector<DuplicatePair> pairs = edited.pairs();
        std::sort(pairs.begin(), pairs.end(),
                  [](const DuplicatePair &x, const DuplicatePair &y) { return x.later < y.later; });
        QVERIFY(notedPairs == pairs);
    }
}

// Where every word of a question is in too many questions to compare it with each, the
// questions with the same words are still found.
void TestNearDuplicates::questionsWithOnlyCommonWords()
{
    std::vector<FaqQuestion> questions;
    const int fillers = int(NearDuplicates::MaxSharedBy) + 1;
    for (int i = 0; i < fillers; ++i)
        questions.push_back({"Why does the editor freeze with plugin x" + std::to_string(i) + "?", "", i});
    questions.push_back({"Why does the editor freeze?", "", fillers});
    questions.push_back({"The editor freezes, why?", "", fillers + 1});
    NearDuplicates duplicates;
    duplicates.rebuild(questions);
    const std::vector<DuplicatePair> pairs = duplicates.pairs();
    QCOMPARE(pairs.size(), 1u);
    QCOMPARE(std::pair(pairs[0].earlier, pairs[0].later), std::pair(fillers, fillers + 1));
}

// 2,000 copies each of three questions: every later copy notes the first copy of its question
// once, not every copy before it, so that the notes grow with the questions; once the first is
// gone, the next copy takes its place.
void TestNearDuplicates::copiesNoteTheFirst()
{
    const char *const texts[] = {"How do I print the FAQ?", "Why is the editor slow?", "Can I export to HTML?"};
    const int count = 6000;
    std::vector<FaqQuestion> questions;
    for (int i = 0; i < count; ++i)
        questions.push_back({texts[i % 3], "", i});
    NearDuplicates duplicates;
    duplicates.rebuild(questions);
    const auto expected = [&](int gone) {
        std::vector<DuplicatePair> pairs;
        for (int later = 3; later < count; ++later)
            if (later != gone && !(later == 3 && gone == 0))
                pairs.push_back({later % 3 == 0 && gone == 0 ? 3 : later % 3, later, 1.0});
        return pairs;
    };
    QVERIFY(duplicates.pairs() == expected(-1));
    duplicates.remove(0);
    QVERIFY(duplicates.pairs() == expected(0));
}

// A word held by more copies of one question than MaxSharedBy is still held by one question as
// the index counts: a rewording of it that only a typo keeps from the very same words is found.
void TestNearDuplicates::wordsOfCopiesCountOnce()
{
    const FaqQuestion copy{"How do I install the Nobrex spelling dictionary?", "", 0};
    const FaqQuestion typo{"How do I install the Nobrex spelling dictionnary?", "", 0};
    QVERIFY(nearDuplicateScore(copy, typo));
    const int copies = int(NearDuplicates::MaxSharedBy) + 200;
    std::vector<FaqQuestion> questions(std::size_t(copies), copy);
    for (int i = 0; i < copies; ++i)
        questions[std::size_t(i)].line = i;
    questions.push_back({typo.text, "", copies});
    NearDuplicates duplicates;
    duplicates.rebuild(questions);
    const std::vector<DuplicatePair> pairs = duplicates.pairs();
    QCOMPARE(std::pair(pairs.back().earlier, pairs.back().later), std::pair(0, copies));
}

QTEST_APPLESS_MAIN(TestNearDuplicates)
#include "tst_nearduplicates.moc"
