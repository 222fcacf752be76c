// SPDX-License-Identifier: GPL-3.0-or-later
#include "summary.h"

#include <cstdio>

namespace {

// Builds the key that a Comparison names, the function name and its arguments without repetition
// suffixes, so "Load/Memo" and "6000" give "Load/Memo/6000"; the aggregate runs of one benchmark
// share it.
std::string baseName(const benchmark::BenchmarkReporter::Run &run)
{
    return run.run_name.function_name + '/' + run.run_name.args;
}

std::string format(const char *pattern, double value)
{
    // Any text longer than 63 characters is cut short by snprintf, never written past the buffer.
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string formatValue(const std::string &value, double figure)
{
    // A time of 2.5 reads "2.500 ms"; a counter named "replaced" at 1234 reads "1234.0 replaced".
    return value == "time" ? format("%.3f ms", figure) : format("%.1f ", figure) + value;
}

std::string formatRatio(double figure, double floor)
{
    // A floor of zero or less prints "-" instead of dividing; a figure of 3.0 over a floor of 1.5
    // gives "2.00x".
    return floor > 0 ? format("%.2fx", figure / floor) : "-";
}

std::string describeTarget(const Comparison &row)
{
    switch (row.target) {
    case TargetKind::None:
        return "-";
    case TargetKind::RatioAtMost:
        return format("<= %.2fx", row.limit);
    case TargetKind::MillisecondsAtMost:
        // %g drops trailing zeros, so a limit of 16 prints "<= 16 ms".
        return format("<= %g ms", row.limit);
    case TargetKind::MillisecondsMoreAtMost:
        return format("<= floor + %g ms", row.limit);
    }
    return "-";
}

} // namespace

bool initializeBenchmarks(int argc, char **argv)
{
    // The program name comes first, then the defaults ahead of the caller's flags.
    std::vector<char *> arguments{argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregatesOnly = "--benchmark_display_aggregates_only=true";
    arguments.push_back(repetitions.data());
    arguments.push_back(aggregatesOnly.data());
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    // The count leaves out the closing null; Initialize lowers it as it removes the flags it
    // knows, so anything past the program name is an unrecognized argument.
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    return !benchmark::ReportUnrecognizedArguments(count, arguments.data());
}

void SummaryReporter::ReportRuns(const std::vector<Run> &reports)
{
    ConsoleReporter::ReportRuns(reports);
    for (const Run &run : reports) {
        // A failed run records nothing, so its row in the table reads "not run".
        if (run.error_occurred)
            continue;
        // A single run stands for every statistic; with repetitions the aggregates come last
        // and win.
        std::vector<std::string> statistics{"median", "p95"};
        if (run.run_type == Run::RT_Aggregate) {
            // Of the aggregates only the median and the 95th percentile are kept; the mean and
            // standard deviation are dropped.
            if (run.aggregate_name != "median" && run.aggregate_name != "p95")
                continue;
            statistics = {run.aggregate_name};
        }
        for (const std::string &statistic : statistics) {
            auto &values = m_values[{baseName(run), statistic}];
            values["time"] = run.GetAdjustedRealTime();
            values["cpu"] = run.GetAdjustedCPUTime();
            for (const auto &[name, counter] : run.counters)
                values[name] = counter.value;
            // A benchmark timed in a child process has that child's CPU time as a counter.
            if (const auto cpu = run.counters.find("cpu_ms"); cpu != run.counters.end())
                values["cpu"] = cpu->second.value;
        }
    }
}

std::optional<double> SummaryReporter::value(const std::string &name, const std::string &value,
                                             const std::string &statistic) const
{
    const auto benchmark = m_values.find({name, statistic});
    // A missing benchmark and a missing value both give nullopt, which printSummary shows as "not
    // run".
    if (benchmark == m_values.end())
        return std::nullopt;
    const auto found = benchmark->second.find(value);
    if (found == benchmark->second.end())
        return std::nullopt;
    return found->second;
}

void SummaryReporter::printSummary(std::ostream &out, const std::vector<Comparison> &rows) const
{
    out << "\n| figure | median | floor | ratio | CPU | CPU floor | CPU ratio | target | met |\n"
        << "|---|---:|---:|---:|---:|---:|---:|---|---|\n";
    for (const Comparison &row : rows) {
        const std::optional<double> figure = value(row.figure, row.value, row.statistic);
        const std::optional<double> floor = value(row.floor, row.value, row.statistic);
        if (!figure || !floor) {
            out << "| " << row.label << " | not run | | | | | | " << describeTarget(row) << " | |\n";
            continue;
        }
        std::string met = "-";
        // With a ratio limit of 1.25 and a floor of 8 ms, a figure of 9.5 ms passes because 9.5 <=
        // 10. Beyond the floor, 6.3 ms against 6.0 ms with a limit of 0.2 fails, since 0.3 > 0.2.
        // With no target, "-" stays.
        if (row.target == TargetKind::RatioAtMost)
            met = *figure <= row.limit * *floor ? "yes" : "NO";
        else if (row.target == TargetKind::MillisecondsAtMost)
            met = *figure <= row.limit ? "yes" : "NO";
        else if (row.target == TargetKind::MillisecondsMoreAtMost)
            met = *figure - *floor <= row.limit ? "yes" : "NO";
        out << "| " << row.label << " | " << formatValue(row.value, *figure) << " | "
            << formatValue(row.value, *floor) << " | " << formatRatio(*figure, *floor) << " | ";
        const std::optional<double> cpu = value(row.figure, "cpu", row.statistic);
        const std::optional<double> cpuFloor = value(row.floor, "cpu", row.statistic);
        // CPU columns appear only for time rows whose figure and floor both have a CPU value;
        // counter rows get dashes.
        if (row.value == "time" && cpu && cpuFloor) {
            out << format("%.3f ms", *cpu) << " | " << format("%.3f ms", *cpuFloor) << " | "
                << formatRatio(*cpu, *cpuFloor) << " | ";
        } else {
            out << "- | - | - | ";
        }
        out << describeTarget(row) << " | " << met << " |\n";
    }
    out.flush();
}
