// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents.h"
#include "summary.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

// What a case runs on: its benchmark arguments. For the generated documents the size in
// kilobytes and the script; other cases count what they name (blocks, megabytes of a page).
struct Document
{
    int size;
    // None: the case takes the size alone.
    std::optional<Script> script = Script::Ascii;
    // Whether a row's label ends with the size (", 6 MB UTF-8").
    bool named = true;
};

// The generated FAQ documents: about 0.6, 6 and 30 MB, the larger two also in UTF-8.
constexpr Document Mb06{600};
constexpr Document Mb6{6000};
constexpr Document Mb30{30000};
constexpr Document Mb6Utf8{6000, Script::Utf8};
constexpr Document Mb30Utf8{30000, Script::Utf8};
// 6 MB with fenced code, for highlighting.
constexpr Document Mb6Code{6000, Script::Code};
inline const std::vector<Document> EveryFaq{Mb06, Mb6, Mb30, Mb6Utf8, Mb30Utf8};
inline const std::vector<Document> LargeFaqs{Mb6, Mb30, Mb6Utf8, Mb30Utf8};

// Where a row stands in the closing table: for each generated document, smallest first and
// ASCII before UTF-8, its rows in this order; then the rows about other inputs, in this order.
enum class Place {
    Load, EncodingCheck, Keystroke, SeparatorKey, Insert, JournalledKeystroke, JournalledReplaceAll, Recover,
    PatternKey, PageDown, SpellingPageDown, SpellingKeystroke, KeystrokeDuringCount, SpellCount, FindKey,
    WholeWordKey, NextProblem, Save, StoreKey, Snapshot, Memory, Remove, EditOk, ReplaceAll, ReplacePattern,
    JournalSize, Select, Move, UndoRemove,
    // After the documents.
    ReplaceEveryE, Suggest, FindPaint, Export, Anchors, LongLine, ImportHtml, Duplicates
};

// The order in which the cases of one generated document run. Each finds the loaded text as
// the cases before it left it: its edits undone, but its undo history, the document's pieces
// and the heap changed, so this order is part of what every figure means. The cases about
// other inputs run in the order of their rows.
enum class Step {
    Unordered, Scan, Load, Keystroke, SeparatorKey, Insert, Save, Detect, JournalledKeystroke, ReplaceAll,
    JournalledReplaceAll, Recover, PageDown, FindKey, WholeWordKey, NextProblem, PatternKey, SpellingPageDown,
    SpellingKeystroke, KeystrokeDuringCount, SpellCount, StoreKey, Snapshot, Remove, EditOk, ReplacePattern,
    JournalSize, Select, Move, UndoRemove
};

// Real time, as the user waits; or the time the case reports itself (a child process's, or
// only the part the user waits for).
enum class Clock { Real, Manual };

// One benchmark: registered once per document that a row measures with it.
struct Case
{
    const char *name;
    void (*function)(benchmark::State &);
    Step step = Step::Unordered;
    Clock clock = Clock::Real;
    // 0: as Google Benchmark and the command line choose.
    int iterations = 0;
    int repetitions = 0;
};

struct Target
{
    TargetKind kind = TargetKind::None;
    double limit = 0;
};

constexpr Target ratioAtMost(double ratio)
{
    return {TargetKind::RatioAtMost, ratio};
}

constexpr Target millisecondsAtMost(double milliseconds)
{
    return {TargetKind::MillisecondsAtMost, milliseconds};
}

constexpr Target millisecondsBeyondFloor(double milliseconds)
{
    return {TargetKind::MillisecondsMoreAtMost, milliseconds};
}

// What a row reads of the repetitions of its cases: their median, or the time that 95 % of
// them stay within (the nearest rank), for what must never keep the user waiting.
enum class Statistic { Median, P95 };

// A row of the closing table for each of its documents: the figure measured by one case
// beside the floor measured by another on the same document, and what the figure must meet.
struct Row
{
    Place place;
    std::string label;
    const Case *figure;
    const Case *floor;
    std::vector<Document> documents;
    Target target = {};
    // "time", or the counter compared.
    const char *value = "time";
    // Of figure and floor alike.
    Statistic statistic = Statistic::Median;
};

// Registers every case the rows measure, each once per document and in the order of their
// steps, and returns the rows in the order of their places.
std::vector<Comparison> registerFigures(const std::vector<Row> &rows);
