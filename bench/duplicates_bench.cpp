// SPDX-License-Identifier: GPL-3.0-or-later
// Near-duplicate questions: every question of a large FAQ compared with those it shares a
// rare word with, beside reading each question's words once.
#include "areas.h"

#include "document/faqformat.h"
#include "document/linebuffer.h"
#include "document/nearduplicates.h"
#include "document/questionduplicates.h"

#include <algorithm>
#include <map>
#include <memory>
#include <random>

namespace {

// The questions of a generated document: the line after each separator. They are made of
// two dozen words, so every word is common and only questions with the same words pair.
std::vector<FaqQuestion> generatedQuestions(int kilobytes)
{
    std::vector<FaqQuestion> questions;
    bool afterSeparator = false;
    int line = 0;
    forEachLine(faqText(kilobytes), [&](std::string_view text) {
        if (afterSeparator)
            questions.push_back({std::string(text), "", line});
        afterSeparator = isBlockSeparator(text);
        ++line;
    });
    return questions;
}

// Questions as a large FAQ asks them: a verb and a few words from a vocabulary of 17,000
// drawn as often as words are in text (the second most common half as often as the first),
// now and then a platform, in sections of fifty; and one in thirty an earlier question asked
// again in other words.
std::vector<FaqQuestion> askedQuestions(int count)
{
    static const char *const syllables[] = {"ba", "ko", "ri", "tu", "men", "sal", "vor", "pli", "dax", "fen",
                                            "gor", "hul", "ji", "lun", "mo", "nex", "pra", "qua", "ros", "sti",
                                            "tra", "vel", "wim", "xo", "yar", "zen"};
    static const char *const starts[] = {"How do I", "How can I", "Can I", "Is it possible to", "What happens when I"};
    static const char *const verbs[] = {"install", "remove", "configure", "export", "import", "update", "open",
                                        "print", "translate", "rename", "move", "copy", "sort", "hide", "share"};
    static const char *const platforms[] = {"Linux", "Windows", "macOS", "FreeBSD", "Android", "iOS"};
    std::vector<std::string> vocabulary;
    for (const char *first : syllables)
        for (const char *second : syllables) {
            vocabulary.push_back(std::string(first) + second);
            for (const char *third : syllables)
                vocabulary.push_back(std::string(first) + second + third);
        }
    std::vector<double> frequency;
    for (std::size_t rank = 1; rank <= vocabulary.size(); ++rank)
        frequency.push_back(1.0 / double(rank));
    std::mt19937 random(20261214);
    std::discrete_distribution<std::size_t> word(frequency.begin(), frequency.end());
    const auto pick = [&random](const auto &items) {
        return items[std::uniform_int_distribution<std::size_t>(0, std::size(items) - 1)(random)];
    };
    std::vector<FaqQuestion> questions;
    std::vector<std::vector<std::string>> asked;
    for (int i = 0; i < count; ++i) {
        std::vector<std::string> words;
        if (i > 0 && i % 30 == 0) {
            words = asked[std::uniform_int_distribution<int>(0, i - 1)(random)];
            std::shuffle(words.begin() + 1, words.end(), random);
        } else {
            words.push_back(pick(verbs));
            for (int k = std::uniform_int_distribution<int>(2, 4)(random); k > 0; --k)
                words.push_back(vocabulary[word(random)]);
            if (std::uniform_int_distribution<int>(0, 3)(random) == 0)
                words.push_back(std::string("on ") + pick(platforms));
        }
        std::string text = pick(starts);
        for (const std::string &w : words)
            text += ' ' + w;
        questions.push_back({text + '?', "Part " + std::to_string(i / 50), i * 9});
        asked.push_back(std::move(words));
    }
    return questions;
}

// A FAQ pasted into itself again and again: six questions each asked a sixth of count times,
// in turn, as the end-to-end tests' large FAQ holds its few questions thousands of times.
std::vector<FaqQuestion> copiedQuestions(int count)
{
    const std::vector<FaqQuestion> distinct = askedQuestions(6);
    std::vector<FaqQuestion> questions;
    for (int i = 0; i < count; ++i)
        questions.push_back({distinct[std::size_t(i) % distinct.size()].text, "", i * 4});
    return questions;
}

enum class Kind { Generated, Asked, Copied };

// Made once per run for each argument.
const std::vector<FaqQuestion> &questionsFor(benchmark::State &state, Kind kind)
{
    static std::map<std::pair<Kind, int>, std::vector<FaqQuestion>> made;
    const std::pair key(kind, int(state.range(0)));
    auto it = made.find(key);
    if (it == made.end())
        it = made.emplace(key, kind == Kind::Asked    ? askedQuestions(key.second)
                               : kind == Kind::Copied ? copiedQuestions(key.second)
                                                      : generatedQuestions(key.second))
                 .first;
    return it->second;
}

void compareAll(benchmark::State &state, Kind kind)
{
    const std::vector<FaqQuestion> &questions = questionsFor(state, kind);
    std::size_t pairs = 0;
    for (auto _ : state) {
        NearDuplicates duplicates;
        duplicates.rebuild(questions);
        pairs = duplicates.pairs().size();
    }
    state.counters["questions"] = double(questions.size());
    state.counters["pairs"] = double(pairs);
    if (pairs == 0)
        state.SkipWithError("no pair was found");
}

// The floor: each question's words read once, what any comparison of them costs at least.
void readWords(benchmark::State &state, Kind kind)
{
    const std::vector<FaqQuestion> &questions = questionsFor(state, kind);
    for (auto _ : state) {
        std::size_t words = 0;
        for (const FaqQuestion &question : questions)
            words += questionWords(question.text).words.size();
        benchmark::DoNotOptimize(words);
    }
}

// What the editor's window still does for a whole text's comparison, which runs on a thread of
// its own: read the questions before it, take its result and the notes after it.
void BM_DuplicatesWindowShare(benchmark::State &state)
{
    const LineBuffer lines(faqText(int(state.range(0))));
    QuestionIndex index;
    index.rebuild(lines);
    std::size_t notes = 0;
    for (auto _ : state) {
        auto duplicates = std::make_unique<QuestionDuplicates>();
        std::optional<QuestionDuplicates::Comparison> comparison = duplicates->readAll(index, lines);
        state.PauseTiming();
        comparison->run();
        state.ResumeTiming();
        duplicates->adopt(std::move(*comparison), index);
        notes = duplicates->notes(index).size();
        // Freeing what a document's questions held is the load's, not the comparison's.
        state.PauseTiming();
        duplicates.reset();
        comparison.reset();
        state.ResumeTiming();
    }
    state.counters["notes"] = double(notes);
    if (notes == 0)
        state.SkipWithError("no note was found");
}

void BM_DuplicatesGenerated(benchmark::State &state) { compareAll(state, Kind::Generated); }
void BM_WordsGenerated(benchmark::State &state) { readWords(state, Kind::Generated); }
void BM_DuplicatesAsked(benchmark::State &state) { compareAll(state, Kind::Asked); }
void BM_WordsAsked(benchmark::State &state) { readWords(state, Kind::Asked); }
void BM_DuplicatesCopied(benchmark::State &state) { compareAll(state, Kind::Copied); }
void BM_WordsCopied(benchmark::State &state) { readWords(state, Kind::Copied); }

const Case DuplicatesGenerated{"Duplicates/Generated", BM_DuplicatesGenerated};
const Case DuplicatesWindowShare{"Duplicates/WindowShare", BM_DuplicatesWindowShare};
const Case WordsGenerated{"Words/Generated", BM_WordsGenerated};
const Case DuplicatesAsked{"Duplicates/Asked", BM_DuplicatesAsked};
const Case WordsAsked{"Words/Asked", BM_WordsAsked};
const Case DuplicatesCopied{"Duplicates/Copied", BM_DuplicatesCopied};
const Case WordsCopied{"Words/Copied", BM_WordsCopied};

// The argument counts the questions.
constexpr Document Asked{48000, std::nullopt, false};
constexpr Document Copied{18000, std::nullopt, false};

} // namespace

std::vector<Row> duplicateRows()
{
    return {
        {Place::Duplicates, "near-duplicate questions of the generated FAQ", &DuplicatesGenerated, &WordsGenerated,
         {Mb30}, millisecondsAtMost(2000)},
        {Place::Duplicates, "near-duplicate questions among 48,000 asked", &DuplicatesAsked, &WordsAsked, {Asked},
         millisecondsAtMost(2000)},
        {Place::Duplicates, "the window's share of comparing the generated FAQ", &DuplicatesWindowShare,
         &DuplicatesGenerated, {Mb30}, ratioAtMost(0.1)},
        // Each copy noted once against the first, the copies compared as one question: what
        // reading their words costs, not their 27 million pairs.
        {Place::Duplicates, "near-duplicate questions among 18,000 asked, six questions 3,000 times each",
         &DuplicatesCopied, &WordsCopied, {Copied}, ratioAtMost(2.0)},
    };
}
