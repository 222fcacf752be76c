// SPDX-License-Identifier: GPL-3.0-or-later
// Finding and replacing: keys typed into the find bar with the count over the whole text, F8
// to the next problem, Replace all, and the find tints' paint.
#include "areas.h"
#include "freshprocess.h"
#include "textwindow.h"

#include "platform/findbar.h"
#include "platform/memo.h"
#include "platform/problembar.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <array>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace {

// One character typed into the find field, or taken away again, with the match selected,
// the count over the whole text and the tints in view, settled.
template <bool WholeWords>
void BM_FindKey(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    FindBar *finder = window.finder;
    finder->open(FindMode::Find);
    finder->wholeWords->setChecked(WholeWords);
    // Match case stays off, as the bar opens. The UTF-8 document's "Lörem" is found by the
    // characters shown. Whole words: "Question 1" and "Question 12" are found as such.
    const QString term = WholeWords ? QStringLiteral("Question 1")
        : scriptOf(state) == Script::Utf8 ? QStringLiteral("L\u00f6re") : QStringLiteral("Lore");
    finder->findField->setText(term);
    settle();
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            pressKey(finder->findField, Qt::Key_Backspace, QString());
        else if (WholeWords)
            pressKey(finder->findField, Qt::Key_2, QStringLiteral("2"));
        else
            pressKey(finder->findField, Qt::Key_M, QStringLiteral("m"));
        typed = !typed;
        settle();
        // The count over the whole text follows in slices of its own.
        while (finder->countLabel->text().startsWith(QStringLiteral("Counting")))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const bool counted = finder->countLabel->text().contains(QStringLiteral(" of "));
    finder->wholeWords->setChecked(false);
    finder->close();
    settle();
    if (!counted)
        state.SkipWithError("no count was shown");
}

// Patterns that match only empty strings, or almost only: each is typed into the find field,
// its last character completing it, as "\bword\b" or "^Q" begin.
constexpr std::array EmptyPatterns{u"^", u"$", u"\\b", u"(?<=o)", u"x*"};

// The key that completes one of those patterns: the time until the window takes the next key
// (the key's own search slice and the repaint it posted), then the rest of the count outside
// the timing, with the time until the count shows as a counter.
template <std::size_t Pattern>
void BM_PatternKey(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    FindBar *finder = window.finder;
    finder->open(FindMode::Find);
    finder->regularExpression->setChecked(true);
    const QString pattern = QString::fromUtf16(EmptyPatterns[Pattern]);
    finder->findField->setText(pattern.chopped(1));
    settle();
    const auto counting = [finder] { return finder->countLabel->text().startsWith(QStringLiteral("Counting")); };
    double countSeconds = 0;
    QString count;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pressKey(finder->findField, Qt::Key_unknown, pattern.right(1));
        QCoreApplication::sendPostedEvents();
        const auto taken = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(taken - start).count());
        while (counting())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        countSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        count = finder->countLabel->text();
        pressKey(finder->findField, Qt::Key_Backspace, QString());
        settle();
    }
    // Only "x*" finds anything in the document: its runs of x.
    const bool searched = count == QStringLiteral("No match") || (pattern == u"x*" && count.contains(u' '));
    state.counters["count_ms"] = benchmark::Counter(countSeconds * 1000, benchmark::Counter::kAvgIterations);
    finder->regularExpression->setChecked(false);
    finder->close();
    settle();
    if (!searched || finder->findField->text() != pattern.chopped(1))
        state.SkipWithError("the pattern was not searched");
}

template <std::size_t... Pattern>
constexpr std::array<Case, sizeof...(Pattern)> patternKeys(std::index_sequence<Pattern...>)
{
    constexpr const char *names[] = {"PatternKey/0", "PatternKey/1", "PatternKey/2", "PatternKey/3", "PatternKey/4"};
    static_assert(std::size(names) == EmptyPatterns.size());
    return {Case{names[Pattern], BM_PatternKey<Pattern>, Step::PatternKey, Clock::Manual}...};
}

const std::array PatternKeys = patternKeys(std::make_index_sequence<EmptyPatterns.size()>());

// F8 through three near misses spread over the text, each selected, shown and its note
// said; the lines go in before the timing and are taken out after it.
void BM_NextProblem(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    const int lines = memo->count();
    {
        const Memo::UndoStep oneStep(*memo);
        for (const int at : {lines - 2, lines / 2, 2})
            memo->insert(at, std::string(79, '-'));
    }
    settle();
    for (auto _ : state) {
        window.problems->goToNext();
        settle();
    }
    const bool found = memo->nearMisses().count() == 3 && memo->textCursor().selectedText() == QString(79, u'-');
    memo->undo();
    settle();
    if (!found)
        state.SkipWithError("F8 did not find the lines");
    else if (memo->textCopy().text() != loadedText())
        state.SkipWithError("the text went astray");
}

// Replace all of a word that every block's question holds once, with its change event and
// the list following; undone outside the timing.
template <bool Pattern>
void BM_ReplaceAll(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    const int blocks = countSeparators(loadedText());
    // The pattern finds the same word as a whole word, and keeps part of it through a capture.
    const TextSearch search = Pattern
        ? TextSearch(QStringLiteral("(Quest)ion"), {Qt::CaseSensitive, true, true})
        : TextSearch(QStringLiteral("Question"), {Qt::CaseSensitive});
    const QString with = Pattern ? QStringLiteral("\\1s") : QStringLiteral("Query");
    int replaced = 0;
    for (auto _ : state) {
        replaced = memo->replaceAll(search, with);
        settle();
        state.PauseTiming();
        memo->undo();
        settle();
        state.ResumeTiming();
    }
    state.counters["matches"] = replaced;
    if (replaced != blocks || memo->textCopy().text() != loadedText() || !listFollowsText(window))
        state.SkipWithError("the text or the list went astray");
}

// The process's resident size now, in KiB; with the high-water mark set back to it, what an
// operation adds shows in residentPeakKiB() afterwards.
long residentNowKiB()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    throw std::runtime_error("no VmRSS in /proc/self/status");
}

// Replace all of every "e" in the document by "E", settled, with the growth of the resident
// high-water mark as a counter; undone outside the timing.
void BM_ReplaceEveryE(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    int replaced = 0;
    double mebibytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = residentNowKiB();
        state.ResumeTiming();
        replaced = memo->replaceAll(TextSearch(QStringLiteral("e"), {Qt::CaseSensitive}), QStringLiteral("E"));
        settle();
        state.PauseTiming();
        mebibytes += double(residentPeakKiB() - before) / 1024;
        memo->undo();
        settle();
        state.ResumeTiming();
    }
    state.counters["MiB"] = benchmark::Counter(mebibytes, benchmark::Counter::kAvgIterations);
    state.counters["replaced"] = replaced;
    if (replaced == 0 || memo->textCopy().text() != loadedText() || !listFollowsText(window))
        state.SkipWithError("the text or the list went astray");
}

// A page of a 10,000-character line of "e"s and blanks painted with every "e" tinted by the
// find bar (Tints), or without a term (Plain): the view in the middle of the line.
template <bool Tints>
void BM_FindPaint(benchmark::State &state)
{
    closeLoadedWindow();
    TextWindow window;
    QString line;
    while (line.size() < 10000)
        line += QStringLiteral("e ee eee ");
    line.truncate(10000);
    window.memo->setPlainText(QStringLiteral("Title\n") + line + QStringLiteral("\nlast"));
    if (Tints) {
        window.finder->open(FindMode::Find);
        pressKey(window.finder->findField, Qt::Key_E, QStringLiteral("e"));
        settle();
    }
    window.memo->verticalScrollBar()->setValue(window.memo->verticalScrollBar()->maximum() / 2);
    settle();
    PaintCounter counter(window.memo->viewport());
    for (auto _ : state)
        window.memo->viewport()->repaint();
    const QRect page = window.memo->viewport()->rect();
    if (counter.paints < int(state.iterations()))
        state.SkipWithError("the page was not painted");
    else if (Tints && window.memo->marks().tints(page).size() < 100)
        state.SkipWithError("the page has too few tints");
    if (Tints)
        window.finder->close();
}

const Case FindKey{"FindKey/Memo", BM_FindKey<false>, Step::FindKey};
const Case WholeWordKey{"WholeWordKey/Memo", BM_FindKey<true>, Step::WholeWordKey};
const Case NextProblem{"NextProblem/Memo", BM_NextProblem, Step::NextProblem};
const Case ReplacePattern{"ReplacePattern/Memo", BM_ReplaceAll<true>, Step::ReplacePattern};
const Case ReplaceEveryE{"ReplaceEveryE/Memo", BM_ReplaceEveryE, Step::Unordered, Clock::Real, 1};
const Case FindPaintTints{"FindPaint/Tints", BM_FindPaint<true>};
const Case FindPaintPlain{"FindPaint/Plain", BM_FindPaint<false>};

// The paint benchmarks make their own line; the argument only names them.
constexpr Document LineOfEs{10, Script::Ascii, false};

} // namespace

void replaceEveryQuestion(benchmark::State &state)
{
    BM_ReplaceAll<false>(state);
}

const Case ReplaceAllMemo{"ReplaceAll/Memo", replaceEveryQuestion, Step::ReplaceAll};

std::vector<Row> findRows()
{
    std::vector<Row> rows;
    for (std::size_t i = 0; i < PatternKeys.size(); ++i)
        rows.push_back({Place::PatternKey, "find keystroke, pattern " + QString::fromUtf16(EmptyPatterns[i]).toStdString(),
                        &PatternKeys[i], &ScanFloor, {Mb6}, millisecondsAtMost(30)});
    const std::vector<Row> more{
        {Place::FindKey, "find keystroke with count", &FindKey, &ScanFloor, {Mb6, Mb6Utf8}, millisecondsAtMost(30)},
        {Place::FindKey, "find keystroke with count", &FindKey, &ScanFloor, {Mb30, Mb30Utf8}, millisecondsAtMost(150)},
        {Place::WholeWordKey, "whole-word find keystroke with count", &WholeWordKey, &ScanFloor, {Mb6, Mb6Utf8},
         millisecondsAtMost(30)},
        {Place::WholeWordKey, "whole-word find keystroke with count", &WholeWordKey, &ScanFloor, {Mb30, Mb30Utf8}},
        {Place::NextProblem, "F8 to the next problem", &NextProblem, &ScanFloor, {Mb6, Mb6Utf8}},
        {Place::NextProblem, "F8 to the next problem", &NextProblem, &ScanFloor, {Mb30, Mb30Utf8},
         millisecondsAtMost(5)},
        {Place::ReplaceAll, "Replace all, a word once per block", &ReplaceAllMemo, &ScanFloor, {Mb6, Mb6Utf8},
         millisecondsAtMost(1000)},
        {Place::ReplacePattern, "Replace all by a pattern, a word once per block", &ReplacePattern, &ScanFloor,
         {Mb6, Mb6Utf8}, millisecondsAtMost(1500)},
        {Place::ReplaceEveryE, "Replace all of every e", &ReplaceEveryE, &LoadMemo, {Mb30}, ratioAtMost(2)},
        {Place::ReplaceEveryE, "memory of Replace all of every e", &ReplaceEveryE, &LoadMemo, {Mb30},
         ratioAtMost(1.5), "MiB"},
        {Place::FindPaint, "page painted with find tints, 10,000-character line", &FindPaintTints, &FindPaintPlain,
         {LineOfEs}, millisecondsAtMost(16)},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}
