// SPDX-License-Identifier: GPL-3.0-or-later
// A file of one long line without blanks, beside a line of the same size made of words:
// opening it, typing in it and Replace all.
#include "areas.h"
#include "textwindow.h"

#include "platform/findbar.h"
#include "platform/memo.h"

namespace {

constexpr Document Mb1{1000};
constexpr Document Mb10{10000};

// A file of one long line opened in the text area, in a fresh process as the other loads.
template <LongLine Kind>
void BM_LongLineLoad(benchmark::State &state)
{
    measureLoadOf(state, "memo", longLineFile(int(state.range(0)), Kind));
}

// One character typed in the middle of the long line, or taken away again, settled.
template <LongLine Kind>
void BM_LongLineKey(benchmark::State &state)
{
    const std::string &file = longLineFile(int(state.range(0)), Kind);
    closeLoadedWindow();
    TextWindow window;
    window.memo->load(file);
    QTextCursor cursor(window.memo->document());
    cursor.setPosition(window.memo->document()->characterCount() / 2);
    window.memo->setTextCursor(cursor);
    settle();
    const std::string before = window.memo->text();
    TypeAndErase keys(window.memo);
    for (auto _ : state) {
        keys.nextKey();
        settle();
    }
    keys.finish();
    if (window.memo->text() != before)
        state.SkipWithError("the text went astray");
}

// Replace all of every "e" in one long line without blanks by "E", settled; undone outside
// the timing.
void BM_LongLineReplaceAll(benchmark::State &state)
{
    const std::string &file = longLineFile(int(state.range(0)), LongLine::Unbreakable);
    closeLoadedWindow();
    TextWindow window;
    window.memo->load(file);
    settle();
    const std::string before = window.memo->text();
    int replaced = 0;
    for (auto _ : state) {
        replaced = window.memo->replaceAll(TextSearch(QStringLiteral("e"), {Qt::CaseSensitive}), QStringLiteral("E"));
        settle();
        state.PauseTiming();
        window.memo->undo();
        settle();
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
    if (replaced == 0 || window.memo->text() != before)
        state.SkipWithError("nothing was replaced, or the undo did not give the text back");
}

const Case LoadUnbreakable{"LongLineLoad/Unbreakable", BM_LongLineLoad<LongLine::Unbreakable>, Step::Unordered,
                           Clock::Manual};
const Case LoadWords{"LongLineLoad/Words", BM_LongLineLoad<LongLine::Words>, Step::Unordered, Clock::Manual};
// Seconds a key at 10 MB: a few keys say enough.
const Case KeyUnbreakable{"LongLineKey/Unbreakable", BM_LongLineKey<LongLine::Unbreakable>, Step::Unordered,
                          Clock::Real, 4};
const Case KeyWords{"LongLineKey/Words", BM_LongLineKey<LongLine::Words>, Step::Unordered, Clock::Real, 4};
const Case ReplaceUnbreakable{"LongLineReplaceAll/Unbreakable", BM_LongLineReplaceAll, Step::Unordered,
                              Clock::Real, 2};

} // namespace

std::vector<Row> longLineRows()
{
    return {
        {Place::LongLine, "Replace all in a line without blanks", &ReplaceUnbreakable, &LoadUnbreakable, {Mb1, Mb10},
         ratioAtMost(2)},
        {Place::LongLine, "open a line without blanks", &LoadUnbreakable, &LoadWords, {Mb1, Mb10}, ratioAtMost(2)},
        {Place::LongLine, "key in a line without blanks", &KeyUnbreakable, &KeyWords, {Mb1, Mb10},
         millisecondsAtMost(50)},
    };
}
