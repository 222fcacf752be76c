// SPDX-License-Identifier: GPL-3.0-or-later
// Exporting a document to a page or to Markdown, each in a fresh process, beside cmark (or
// cmark-gfm, for answers in Markdown) rendering the same document; and the anchors of many
// blocks.
#include "areas.h"
#include "freshprocess.h"

#include "formats/shared/anchors.h"
#include "formats/export/changes.h"
#include "formats/export/exporter.h"
#include "formats/shared/manifest.h"
#include "storage/faqfile.h"
#include "storage/safesave.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();

// The options of one kind of export the child is asked for.
ExportOptions optionsFor(const std::string &format)
{
    ExportOptions options;
    options.format = format == "markdown" ? ExportFormat::Markdown : ExportFormat::Html;
    // Every page option at once; and the answers read as Markdown, their code highlighted.
    if (format == "html-options") {
        options.answers = AnswerDisplay::Collapsed;
        options.structuredData = StructuredData::FaqPage;
        options.filter = FilterBox::Shown;
        options.baseUrl = "https://nobrex.net/faq.html";
        options.stylesheet = "style.css";
    } else if (format == "changes") {
        options.changes = ChangeList::Shown;
        options.dates = ChangeDates::Shown;
    } else if (format == "html-commonmark") {
        options.markup = Markup::Markdown;
        options.structuredData = StructuredData::FaqPage;
        options.filter = FilterBox::Shown;
    }
    return options;
}

void exportInChild(benchmark::State &state, const std::string &file, const char *format)
{
    double cpuSeconds = 0;
    double mebibytes = 0;
    for (auto _ : state) {
        const LoadFigures run = runLoadInChild({"--export-in-child", format, file, scratchFile("exported")});
        state.SetIterationTime(run.seconds);
        cpuSeconds += run.cpuSeconds;
        mebibytes += double(run.peakKiB - run.beforeKiB) / 1024;
    }
    using benchmark::Counter;
    state.counters["cpu_ms"] = Counter(cpuSeconds * 1000, Counter::kAvgIterations);
    state.counters["MiB"] = Counter(mebibytes, Counter::kAvgIterations);
}

template <ExportFormat Format>
void BM_Export(benchmark::State &state)
{
    const std::string &file = faqFile(int(state.range(0)), Script(state.range(1)));
    const char *format = Format == ExportFormat::Html ? "html" : "markdown";
    exportInChild(state, file, format);
}

constexpr char WithEveryOption[] = "html-options";
constexpr char AsCommonMark[] = "html-commonmark";
constexpr char WithAnchors[] = "anchors";
constexpr char WithChanges[] = "changes";

template <const char *Variant>
void BM_ExportVariant(benchmark::State &state)
{
    const std::string &file = faqFile(int(state.range(0)), Script(state.range(1)));
    // The manifest an earlier export of the file left, for the runs with --anchors.
    if (Variant == WithAnchors || Variant == WithChanges) {
        const FaqOutline faq(readFaqFile(file, Unlimited));
        const std::string text = formatManifest(assignAnchors(faq.anchorQuestions(), {}, {}, "2026-12-01").manifest);
        saveFaqFile(file + ".anchors", [&](const TextSink &sink) { sink(text); });
    }
    exportInChild(state, file, Variant);
}

// A floor: a Markdown renderer turning the same FAQ written as Markdown into HTML, from its
// start to its exit. The Markdown passes answers in markup through as written.
void renderMarkdown(benchmark::State &state, Markup markup, std::vector<std::string> command)
{
    const std::string markdown = scratchFile(command[0] + "-" + std::to_string(state.range(0)) + ".md");
    {
        const FaqOutline faq(faqText(int(state.range(0)), Script(state.range(1))));
        const Anchors anchors = assignAnchors(faq.anchorQuestions(shownQuestion(markup)), {}, {std::string(ContentsId)});
        ExportOptions options;
        options.format = ExportFormat::Markdown;
        options.markup = markup;
        saveFaqFile(markdown, [&](const TextSink &sink) { exportFaq(faq, anchors, options, sink); });
    }
    const std::string rendered = scratchFile("rendered.html");
    command.push_back(markdown);
    std::vector<char *> argv;
    for (std::string &arg : command)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    double cpuSeconds = 0;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, rendered.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError((command[0] + " failed; is it installed?").c_str());
            return;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        cpuSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
}

// cmark, the reference CommonMark renderer.
void BM_ExportCmark(benchmark::State &state)
{
    renderMarkdown(state, Markup::Plain, {"cmark"});
}

// cmark-gfm with the extensions answers in Markdown are read with, on answers in Markdown.
void BM_ExportCmarkGfm(benchmark::State &state)
{
    renderMarkdown(state, Markup::Markdown,
                   {"cmark-gfm", "--table-prefer-style-attributes", "-e", "table", "-e", "tasklist", "-e",
                    "strikethrough", "-e", "autolink", "-e", "tagfilter", "-e", "footnotes"});
}

// Not a measurement: the size of the input, as a counter, for the memory rows.
void BM_InputSize(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.range(0));
    state.counters["MiB"] = double(faqText(int(state.range(0)), Script(state.range(1))).size()) / (1024 * 1024);
}

enum class Blocks { Distinct, Numbered, Same };

// Anchors for many blocks whose questions give one base ("Q1", "Q2", ... all give "question"),
// beside as many questions that give as many bases.
template <Blocks Kind>
void BM_AnchorBlocks(benchmark::State &state)
{
    std::vector<AnchorQuestion> questions;
    for (int k = 1; k <= state.range(0); ++k) {
        const std::string n = std::to_string(k);
        const std::string question = Kind == Blocks::Numbered ? "Q" + n
            : Kind == Blocks::Same                           ? "How do I use the feature?"
                                                             : "How do I use feature " + n + "?";
        AnchorQuestion q;
        q.words = questionWords(question);
        q.answerHash = answerHash("Answer " + n);
        q.hasAnswer = true;
        q.title = questionTitle(question);
        q.answerPrint = textPrint("Answer " + n);
        questions.push_back(std::move(q));
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(assignAnchors(questions, {}, {std::string(ContentsId)}));
}

const Case Html{"Export/Html", BM_Export<ExportFormat::Html>, Step::Unordered, Clock::Manual};
const Case Markdown{"Export/Markdown", BM_Export<ExportFormat::Markdown>, Step::Unordered, Clock::Manual};
const Case Cmark{"Export/Cmark", BM_ExportCmark, Step::Unordered, Clock::Manual};
const Case CmarkGfm{"Export/CmarkGfm", BM_ExportCmarkGfm, Step::Unordered, Clock::Manual};
const Case HtmlOptions{"Export/HtmlOptions", BM_ExportVariant<WithEveryOption>, Step::Unordered, Clock::Manual};
const Case HtmlCommonMark{"Export/HtmlCommonMark", BM_ExportVariant<AsCommonMark>, Step::Unordered, Clock::Manual};
const Case Anchored{"Export/Anchors", BM_ExportVariant<WithAnchors>, Step::Unordered, Clock::Manual};
const Case Changes{"Export/Changes", BM_ExportVariant<WithChanges>, Step::Unordered, Clock::Manual};
const Case InputSize{"Size/Input", BM_InputSize, Step::Unordered, Clock::Real, 1, 1};
const Case DistinctAnchors{"Anchors/Distinct", BM_AnchorBlocks<Blocks::Distinct>};
const Case NumberedAnchors{"Anchors/Numbered", BM_AnchorBlocks<Blocks::Numbered>};
const Case SameAnchors{"Anchors/Same", BM_AnchorBlocks<Blocks::Same>};

// The anchor benchmarks count blocks, not kilobytes.
constexpr Document AnchorBlocks{500000, Script::Ascii, false};

} // namespace

// Does what nobrex-export does for the file (read it, make the anchors, write the page or the
// Markdown safely) and prints what it measured in the order of LoadFigures.
int runExportChild(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    const std::string format = argv[2];
    const std::string file = argv[3];
    const std::string output = argv[4];
    const long before = residentPeakKiB();
    const double cpuStart = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const FaqOutline faq(readFaqFile(file, Unlimited));
    // With a manifest, as --anchors does: read the last one, write the next beside the page.
    const bool manifest = format == "anchors" || format == "changes";
    const std::vector<AnchorRecord> earlier =
        manifest ? parseManifest(readFaqFile(file + ".anchors", Unlimited)) : std::vector<AnchorRecord>();
    const Anchors anchors =
        assignAnchors(faq.anchorQuestions(), earlier, {std::string(ContentsId), std::string(WhatsNewId)}, "2026-12-13");
    if (manifest) {
        const std::string text = formatManifest(anchors.manifest);
        saveFaqFile(output + ".anchors", [&](const TextSink &sink) { sink(text); });
    }
    const ExportOptions options = optionsFor(format);
    saveFaqFile(output, [&](const TextSink &sink) { exportFaq(faq, anchors, options, sink); });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double cpu = processCpuSeconds() - cpuStart;
    std::cout << before << ' ' << residentPeakKiB() << ' ' << took.count() << ' ' << cpu << std::endl;
    std::_Exit(0);
}

std::vector<Row> exportRows()
{
    const std::vector<Document> sizes{Mb6, Mb30};
    return {
        {Place::Export, "export to HTML with --anchors", &Anchored, &Cmark, sizes, ratioAtMost(1.5)},
        {Place::Export, "export to HTML with --anchors --changes --dates", &Changes, &Cmark, sizes, ratioAtMost(1.5)},
        {Place::Export, "export to HTML with every page option", &HtmlOptions, &Cmark, sizes, ratioAtMost(1.5)},
        {Place::Export, "export to HTML, answers in Markdown", &HtmlCommonMark, &CmarkGfm, sizes, ratioAtMost(1.5)},
        {Place::Export, "export to HTML, answers in Markdown, code highlighted", &HtmlCommonMark, &CmarkGfm, {Mb6Code},
         ratioAtMost(1.5)},
        {Place::Export, "export to HTML", &Html, &Cmark, sizes, ratioAtMost(1)},
        {Place::Export, "export to Markdown", &Markdown, &Cmark, sizes, ratioAtMost(1)},
        {Place::Export, "export to HTML, memory beside the input", &Html, &InputSize, sizes, ratioAtMost(3), "MiB"},
        {Place::Export, "export to Markdown, memory beside the input", &Markdown, &InputSize, sizes, ratioAtMost(3),
         "MiB"},
        {Place::Anchors, "anchors of 500k blocks \"Q1\"...\"Qn\", beside as many distinct questions",
         &NumberedAnchors, &DistinctAnchors, {AnchorBlocks}, ratioAtMost(2)},
        {Place::Anchors, "anchors of 500k blocks of the same question, beside as many distinct ones", &SameAnchors,
         &DistinctAnchors, {AnchorBlocks}, ratioAtMost(2)},
    };
}
