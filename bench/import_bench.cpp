// SPDX-License-Identifier: GPL-3.0-or-later
// nobrex-import beside cmark: 6 MB of Markdown imported, from the program's start to its
// exit, against cmark rendering the same file to HTML in the same run; and the importer's
// peak memory beside the size of its input.
#include "freshprocess.h"
#include "summary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr std::size_t InputBytes = 6'000'000;

std::string scratch(const std::string &name)
{
    const auto folder = std::filesystem::temp_directory_path() / "nobrex-import-bench";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// A FAQ as a project keeps it: sections, questions as headings, answers with links, emphasis,
// lists and code blocks (one holding a "---" the importer must change). Written in pieces, so
// that this process stays small: a child's peak memory starts from its parent's.
const std::string &markdownFile()
{
    static const std::string name = [] {
        const std::string file = scratch("faq.md");
        std::ofstream out(file, std::ios::binary);
        out << "# Project FAQ\n\n";
        std::size_t written = 0;
        for (int k = 0; written < InputBytes; ++k) {
            std::string entry;
            if (k % 20 == 0)
                entry += "## Section " + std::to_string(k / 20) + "\n\n";
            entry += "### " + std::to_string(k) + ". How do I configure the *option* number " + std::to_string(k) + "?\n\n"
                     "Set it in the [configuration file](https://example.invalid/docs#config) with `key = value`,\n"
                     "then restart the service. **Note:** older releases read it only at start.\n\n"
                     "- first, check the permissions\n- then, the owner\n\n";
            if (k % 4 == 0)
                entry += "```yaml\n---\nkey: value\nlist: [1, 2, 3]\n```\n\n";
            out << entry;
            written += entry.size();
        }
        return file;
    }();
    return name;
}

void measure(benchmark::State &state, const std::string &program, const std::vector<std::string> &args)
{
    double cpu = 0;
    double peak = 0;
    try {
        for (auto _ : state) {
            const ChildRun run = runProgram(program, args, scratch("out"));
            state.SetIterationTime(run.seconds);
            cpu += run.cpuSeconds;
            peak = std::max(peak, run.peakMiB);
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    state.counters["MiB"] = peak;
}

void BM_ImportMarkdown(benchmark::State &state)
{
    measure(state, NOBREX_IMPORT, {"--from", "markdown", markdownFile()});
}

// The floor: cmark, the reference implementation, rendering the same file to HTML.
void BM_CmarkToHtml(benchmark::State &state)
{
    measure(state, "cmark", {markdownFile()});
}

void BM_InputSize(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(InputBytes);
    state.counters["MiB"] = double(std::filesystem::file_size(markdownFile())) / (1024 * 1024);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("Import/Markdown", BM_ImportMarkdown)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Import/Cmark", BM_CmarkToHtml)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Import/Input", BM_InputSize)->Iterations(1)->Repetitions(1);
    if (!initializeBenchmarks(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(std::cout, {
        {"import 6 MB of Markdown", "Import/Markdown/", "Import/Cmark/", "time", TargetKind::RatioAtMost, 2},
        {"import's peak memory beside its input", "Import/Markdown/", "Import/Input/", "MiB",
         TargetKind::RatioAtMost, 10},
    });
    benchmark::Shutdown();
    return 0;
}
