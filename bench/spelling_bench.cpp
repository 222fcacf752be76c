// SPDX-License-Identifier: GPL-3.0-or-later
// Spelling: typing and paging with every misspelt word in view underlined, the count of the
// whole text's misspelt words, and the suggestions for one.
#include "areas.h"
#include "textwindow.h"

#include "platform/memo.h"
#include "platform/spelling.h"

#include <QTextBlock>

namespace {

// The same keystroke and page with every misspelt word in view underlined: the documents'
// Latin words are nearly all unknown to the English dictionary.
void BM_SpellKeystroke(benchmark::State &state)
{
    const SpellingOn on;
    typeInMiddleHeading(state);
    const Memo *memo = loadedWindow(state).memo;
    if (loadedWindow(state).spelling->misses(memo->viewport()->rect()).isEmpty())
        state.SkipWithError("no word was marked");
}

void BM_SpellPageDown(benchmark::State &state)
{
    const SpellingOn on;
    pageDown(state);
    const Memo *memo = loadedWindow(state).memo;
    if (loadedWindow(state).spelling->misses(memo->viewport()->rect()).isEmpty())
        state.SkipWithError("no word was marked");
}

// The whole text's misspelt words counted, from the copy taken on the GUI thread to the
// count back there.
void BM_SpellCount(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    const SpellingOn on;
    bool counted = true;
    for (auto _ : state) {
        // A count still true is given again without counting: each is counted anew.
        window.spelling->setCounting(true);
        window.spelling->countNow();
        window.spelling->waitForCount();
        state.PauseTiming();
        counted = counted && window.spelling->count().value_or(0) > 0;
        window.spelling->setCounting(false);
        state.ResumeTiming();
    }
    if (!counted)
        state.SkipWithError("no count came");
}

// A keystroke while the whole text is being counted: a count has just started before each.
void BM_KeystrokeDuringCount(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    const SpellingOn on;
    Memo *memo = window.memo;
    QTextCursor cursor(memo->document()->findBlockByNumber(middleHeading(*memo, loadedText())));
    cursor.movePosition(QTextCursor::EndOfBlock);
    memo->setTextCursor(cursor);
    settle();
    TypeAndErase keys(memo);
    for (auto _ : state) {
        state.PauseTiming();
        window.spelling->setCounting(false);
        window.spelling->setCounting(true);
        window.spelling->countNow();
        state.ResumeTiming();
        keys.nextKey();
        settle();
    }
    window.spelling->setCounting(false);
    keys.finish();
    if (memo->textCopy().text() != loadedText())
        state.SkipWithError("the text went astray");
}

// Misspellings of the kind a FAQ holds, asked in turn.
const QString Misspelt[] = {QStringLiteral("recieve"), QStringLiteral("Debain"), QStringLiteral("seperate"),
                            QStringLiteral("definately"), QStringLiteral("instal")};

// The suggestions for a word, as the context menu asks for them the first time: the program
// remembers them for the next menu on the same word.
void BM_Suggest(benchmark::State &state)
{
    const SpellingOn on;
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(benchSpelling().speller().suggestions(Misspelt[i++ % std::size(Misspelt)], 8));
}

// The same words only checked, uncached.
void BM_SpellCheck(benchmark::State &state)
{
    const SpellingOn on;
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(benchSpelling().speller().isCorrect(Misspelt[i++ % std::size(Misspelt)]));
}

const Case SpellingPageDown{"PageDown/Spelling", BM_SpellPageDown, Step::SpellingPageDown};
const Case SpellingKeystroke{"Keystroke/Spelling", BM_SpellKeystroke, Step::SpellingKeystroke};
// Each key's count is started outside the timing, with a copy of the text.
const Case KeystrokeDuringCount{"Keystroke/DuringCount", BM_KeystrokeDuringCount, Step::KeystrokeDuringCount,
                                Clock::Real, 100};
const Case SpellCount{"SpellCount/Thread", BM_SpellCount, Step::SpellCount, Clock::Real, 2};
const Case Suggest{"Suggest/Word", BM_Suggest};
const Case Check{"Check/Word", BM_SpellCheck};

// The words are the benchmark's own; no document.
constexpr Document Words{0, Script::Ascii, false};

} // namespace

std::vector<Row> spellingRows()
{
    return {
        {Place::SpellingPageDown, "page down and paint, spelling on", &SpellingPageDown, &ScanFloor, {Mb6, Mb30},
         millisecondsAtMost(16)},
        {Place::SpellingKeystroke, "keystroke, spelling on, beside off", &SpellingKeystroke, &KeystrokeMemo, {Mb6},
         millisecondsBeyondFloor(0.2)},
        {Place::KeystrokeDuringCount, "keystroke while the spelling count runs", &KeystrokeDuringCount, &ScanFloor,
         {Mb6}, millisecondsAtMost(1)},
        {Place::SpellCount, "whole text's spelling counted off the GUI thread", &SpellCount, &ScanFloor, {Mb30},
         millisecondsAtMost(3000)},
        {Place::Suggest, "suggestions for a misspelt word", &Suggest, &Check, {Words}, millisecondsAtMost(50)},
    };
}
