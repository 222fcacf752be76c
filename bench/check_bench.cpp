// SPDX-License-Identifier: GPL-3.0-or-later
// nobrex-check on the generated 6 MB FAQ, from the program's start to its exit: every rule but
// spelling beside nobrex-export publishing the same FAQ with its manifest, and the same on a
// FAQ whose questions seldom share words; the spelling rule alone beside Hunspell checking
// every word the rule looks at, one call a word.
#include "documents.h"
#include "freshprocess.h"
#include "summary.h"

#include "document/spellwords.h"
#include "formats/shared/anchors.h"
#include "formats/shared/manifest.h"
#include "formats/shared/outline.h"

#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

// The size of every FAQ here in kilobytes of 1,000 bytes. The generated FAQ and the distinct FAQ
// are both built to at least 6,000,000 bytes, so each check and its export floor read texts of
// like size.
constexpr int Kilobytes = 6000;
// A path without its extension: ".aff" and ".dic" are appended for Hunspell, and only the ".dic"
// file is tested before BM_Hunspell runs.
constexpr const char *Dictionary = "/usr/share/hunspell/en_US";

// A FAQ of the same size whose questions, like a real FAQ's, seldom share their words: each
// of some thousands of made-up words, in questions and answers alike.
const std::string &distinctFile()
{
    // The lambda runs once, on the first call. If it throws, the static stays uninitialized and
    // the next call tries again.
    static const std::string name = [] {
        // A fixed seed, so every run writes the same words and the same text.
        std::mt19937 random(20261214);
        std::vector<std::string> words(4000);
        for (std::string &word : words) {
            // random() % 7 gives 0 to 6, so each word has 3 to 9 letters.
            for (int n = int(random() % 7) + 3; n > 0; --n)
                word += char('a' + random() % 26);
        }
        // Adds whole words, a space between them, until the line is at least the given length. It
        // can overshoot by up to one word, so sentence(25) may return 25 to about 34 characters.
        const auto sentence = [&](std::size_t bytes) {
            std::string line;
            while (line.size() < bytes)
                line += (line.empty() ? "" : " ") + words[random() % words.size()];
            return line;
        };
        std::string text = "Frequently asked questions with distinct words\r\n";
        // The size is checked before each block, so the text ends on a whole block just past
        // 6,000,000 bytes.
        while (text.size() < std::size_t(Kilobytes) * 1000) {
            text += std::string(80, '-') + "\r\nHow do I " + sentence(25) + "?\r\n---\r\n";
            for (int i = 0; i < 6; ++i)
                text += sentence(75) + ".\r\n";
        }
        const std::string file = scratchFile("distinct.txt");
        // Binary mode keeps the CR LF line ends as written. The open, the full write and the close
        // are each checked.
        FILE *out = std::fopen(file.c_str(), "wb");
        if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0)
            throw std::runtime_error("cannot write " + file);
        return file;
    }();
    return name;
}

// The manifest a first publish of the FAQ left, kept aside: every export rewrites its copy.
const std::string &manifestFile()
{
    static const std::string name = [] {
        const std::string file = scratchFile("faq.anchors.kept");
        // Built from the same cached text that faqFile writes out, so the manifest's questions
        // match the file the benchmarks read.
        const FaqOutline faq(faqText(Kilobytes));
        const std::string text = formatManifest(assignAnchors(faq.anchorQuestions(), {}, {}, "2026-12-01").manifest);
        std::filesystem::remove(file);
        FILE *out = std::fopen(file.c_str(), "wb");
        if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fclose(out) != 0)
            throw std::runtime_error("cannot write " + file);
        return file;
    }();
    return name;
}

// Times one run of a separate program per iteration, on manual time. most is passed through to
// runProgram unchanged.
void measure(benchmark::State &state, const std::string &program, const std::vector<std::string> &args, int most)
{
    // The same path that BM_CheckRules and BM_Export pass after --anchors.
    const std::string anchors = scratchFile("faq.anchors");
    double cpu = 0;
    try {
        for (auto _ : state) {
            // Each run starts from the manifest kept aside, so an export that rewrote the copy in
            // the previous iteration does not change what the next one reads.
            std::filesystem::copy_file(manifestFile(), anchors, std::filesystem::copy_options::overwrite_existing);
            const ChildRun run = runProgram(program, args, scratchFile("out"), most);
            // Only the child's own run is counted: the copy above is left out, because main
            // registers every case with UseManualTime.
            state.SetIterationTime(run.seconds);
            cpu += run.cpuSeconds;
        }
    } catch (const std::exception &e) {
        // Any failure, whether the copy or the run, marks this benchmark as errored and leaves it
        // without the cpu_ms counter.
        state.SkipWithError(e.what());
        return;
    }
    // kAvgIterations divides the sum by the iteration count. For example, three runs of 0.2, 0.3
    // and 0.1 CPU seconds give 600 / 3 = 200 ms.
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

void BM_CheckRules(benchmark::State &state)
{
    measure(state, NOBREX_CHECK,
            {"--disable=spelling", "--anchors", scratchFile("faq.anchors"), faqFile(Kilobytes)}, 1);
}

void BM_CheckDistinct(benchmark::State &state)
{
    measure(state, NOBREX_CHECK, {"--disable=spelling", distinctFile()}, 1);
}

void BM_ExportDistinct(benchmark::State &state)
{
    measure(state, NOBREX_EXPORT, {distinctFile(), "-o", scratchFile("distinct.html")}, 0);
}

// The floor: publishing the same FAQ with its manifest.
void BM_Export(benchmark::State &state)
{
    measure(state, NOBREX_EXPORT,
            {"--anchors", scratchFile("faq.anchors"), faqFile(Kilobytes), "-o", scratchFile("faq.html")}, 0);
}

void BM_CheckSpelling(benchmark::State &state)
{
    // Spelling alone: the other rules are disabled by name, and the language matches the
    // dictionary BM_Hunspell loads.
    measure(state, NOBREX_CHECK,
            {"--lang=en_US", "--disable=structure,empty,duplicate,links,publish", faqFile(Kilobytes)}, 1);
}

// The floor: Hunspell asked about every word the rule looks at, in the text's order, the
// words found beforehand.
void BM_Hunspell(benchmark::State &state)
{
    if (!std::filesystem::exists(std::string(Dictionary) + ".dic")) {
        state.SkipWithError("the en_US dictionary is not installed (hunspell-en-us)");
        return;
    }
    // The words are gathered before the timed loop, so only Hunspell's calls are measured.
    const FaqOutline faq(faqText(Kilobytes));
    std::vector<std::string> words;
    for (const std::string_view line : faq.lines()) {
        // Widens each byte into one UTF-16 unit. The text is ASCII by default, so the offsets
        // spellWords gives in wide are also byte offsets into line.
        const std::u16string wide(line.begin(), line.end());
        for (const SpellWord &word : spellWords(wide))
            words.emplace_back(line.substr(std::size_t(word.start), std::size_t(word.length)));
    }
    // Loaded once, outside the loop, so reading the dictionary is not part of the floor.
    Hunspell hunspell((std::string(Dictionary) + ".aff").c_str(), (std::string(Dictionary) + ".dic").c_str());
    double cpu = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        std::size_t wrong = 0;
        for (const std::string &word : words)
            wrong += hunspell.spell(word) ? 0 : 1;
        // Keeps the count alive so the spell calls cannot be dropped.
        benchmark::DoNotOptimize(wrong);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Process CPU time from std::clock, summed like measure's per-run CPU seconds.
        cpu += double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    state.counters["words"] = double(words.size());
}

} // namespace

int main(int argc, char **argv)
{
    using Function = void (*)(benchmark::State &);
    // Registered by hand so each case gets its own name; the summary below matches on these names.
    const std::pair<const char *, Function> cases[] = {{"Check/Rules", BM_CheckRules}, {"Check/Export", BM_Export},
                                                       {"Check/Spelling", BM_CheckSpelling},
                                                       {"Check/Hunspell", BM_Hunspell},
                                                       {"Check/DistinctRules", BM_CheckDistinct},
                                                       {"Check/DistinctExport", BM_ExportDistinct}};
    for (const auto &[name, function] : cases)
        benchmark::RegisterBenchmark(name, function)->UseManualTime()->Unit(benchmark::kMillisecond);
    // A false result ends the program with status 1 before anything runs.
    if (!initializeBenchmarks(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each target pairs the benchmarks under one name prefix with their floor under another, and
    // compares them on time with a ratio of at most 2.
    reporter.printSummary(std::cout, {
        {"check 6 MB, every rule but spelling, beside publishing it", "Check/Rules/", "Check/Export/", "time",
         TargetKind::RatioAtMost, 2},
        {"check 6 MB of distinct questions, every rule but spelling, beside publishing it", "Check/DistinctRules/",
         "Check/DistinctExport/", "time", TargetKind::RatioAtMost, 2},
        {"spelling of 6 MB checked, beside Hunspell on its words", "Check/Spelling/", "Check/Hunspell/", "time",
         TargetKind::RatioAtMost, 2},
    });
    benchmark::Shutdown();
    return 0;
}
