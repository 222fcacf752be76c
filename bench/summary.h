// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Google Benchmark's flags from the command line, after defaults of five repetitions shown as
// their aggregates only, which flags given later override. False, once it has said which,
// when an argument is none of its flags.
bool initializeBenchmarks(int argc, char **argv);

// What a figure must meet: nothing, a ratio to its floor, a time of its own, or a time
// beyond its floor's.
enum class TargetKind { None, RatioAtMost, MillisecondsAtMost, MillisecondsMoreAtMost };

// One row of the closing table: a figure beside the floor measured in the same run. Both are
// benchmark names without the repetition suffixes ("Load/Memo/6000"); value is "time" for
// the real time per iteration in milliseconds, or the name of a counter.
struct Comparison
{
    std::string label;
    std::string figure;
    std::string floor;
    std::string value = "time";
    TargetKind target = TargetKind::None;
    double limit = 0;
    // Which aggregate over the repetitions both figures are: "median", or "p95" for a case
    // registered with that statistic.
    std::string statistic = "median";
};

// The console output as usual, and the median and 95th percentile of every benchmark kept for
// the table (the single run's figure when there are no repetitions).
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run> &reports) override;

    std::optional<double> value(const std::string &name, const std::string &value,
                                const std::string &statistic = "median") const;
    // A markdown table: figure, floor and their ratio in real time, the same in CPU time, the
    // target and whether the real time meets it.
    void printSummary(std::ostream &out, const std::vector<Comparison> &rows) const;

private:
    // By benchmark name and statistic, then "time", "cpu" or counter name.
    std::map<std::pair<std::string, std::string>, std::map<std::string, double>> m_values;
};
