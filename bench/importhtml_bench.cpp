// SPDX-License-Identifier: GPL-3.0-or-later
#include "areas.h"
#include "freshprocess.h"

#include "formats/import/importhtml.h"

#include <gumbo.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// A FAQ page of about the given size: sections of questions whose answers hold paragraphs
// with inline markup, lists, code and now and then a table.
std::string faqPage(std::size_t bytes)
{
    std::string page = "<!DOCTYPE html><html><head><meta charset=utf-8><title>Widget FAQ</title></head><body>"
                       "<nav><ul><li><a href='#s1'>Start</a></li></ul></nav><h1>Widget FAQ</h1>\n";
    for (int section = 1; page.size() < bytes; ++section) {
        page += "<h2 id=s" + std::to_string(section) + ">Part " + std::to_string(section) + "</h2>\n";
        for (int q = 1; q <= 12; ++q) {
            const std::string n = std::to_string(section) + "." + std::to_string(q);
            page += "<h3 id=q" + n + ">" + n + " How do I make the widget do thing " + n + "?</h3>\n"
                    "<p>Open the <b>settings</b> and choose <a href='https://example.org/" + n + "'>the page</a>; "
                    "then type <code>widget --do " + n + "</code> and press <em>Enter</em>.</p>\n"
                    "<ul><li>It works on Linux &amp; BSD.</li><li>It needs <i>root</i> on some systems.</li></ul>\n"
                    "<pre>$ widget --do " + n + "\nok</pre>\n";
            if (q % 6 == 0)
                page += "<table><tr><th>Option</th><th>Meaning</th></tr><tr><td>-v</td><td>verbose</td></tr></table>\n";
        }
    }
    return page + "<footer>Widget team</footer></body></html>\n";
}

const std::string &page()
{
    static const std::string text = faqPage(5 * 1024 * 1024);
    return text;
}

void BM_ImportHtml(benchmark::State &state)
{
    const std::string &html = page();
    for (auto _ : state) {
        const ImportedFaq faq = readHtml(html);
        benchmark::DoNotOptimize(faq.entries.data());
    }
}

// The floor: gumbo parsing the page and freeing its tree, twice.
void BM_GumboTwice(benchmark::State &state)
{
    const std::string &html = page();
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
            benchmark::DoNotOptimize(output->root);
            gumbo_destroy_output(&kGumboDefaultOptions, output);
        }
    }
}

// A FAQ page whose paragraph tag carries the given number of attributes, a0 to aN, each with
// a value, in as many tags as perTag allows: one tag, or tags of perTag attributes each.
std::string attributePage(int attributes, int perTag)
{
    std::string page = "<!DOCTYPE html><html><head><title>Widget FAQ</title></head><body><h2>Why?</h2>";
    for (int i = 0; i < attributes; ++i) {
        if (i % perTag == 0)
            page += i == 0 ? "<p" : "></p><p";
        page += " a" + std::to_string(i) + "=x";
    }
    return page + ">Because.</p></body></html>\n";
}

// The argument counts the attributes in thousands; past the first thousand a tag's are left
// out before gumbo, whose time grows with the square of a tag's attributes, parses the page.
void BM_ImportAttributes(benchmark::State &state)
{
    const std::string html = attributePage(int(state.range(0)) * 1000, int(state.range(0)) * 1000);
    for (auto _ : state) {
        const ImportedFaq faq = readHtml(html);
        benchmark::DoNotOptimize(faq.entries.data());
    }
}

// The floor: gumbo parsing a page of the same attributes in tags of a hundred, twice.
void BM_GumboAttributesTwice(benchmark::State &state)
{
    const std::string html = attributePage(int(state.range(0)) * 1000, 100);
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
            benchmark::DoNotOptimize(output->root);
            gumbo_destroy_output(&kGumboDefaultOptions, output);
        }
    }
}

// The page on disk, for the child processes that measure memory.
const std::string &pageFile()
{
    static const std::string file = [] {
        const std::string name = scratchFile("page.html");
        std::ofstream(name, std::ios::binary) << page();
        return name;
    }();
    return file;
}

// Reads the page in a process of its own ("import" as the importer does, "gumbo" as gumbo's
// tree alone); the figure is the resident memory the reading added, in MiB.
template <const char *What>
void BM_PageMemoryInChild(benchmark::State &state)
{
    double mebibytes = 0;
    for (auto _ : state) {
        const LoadFigures run = runLoadInChild({"--importhtml-in-child", What, pageFile()});
        state.SetIterationTime(run.seconds);
        mebibytes += double(run.peakKiB - run.beforeKiB) / 1024;
    }
    state.counters["MiB"] = benchmark::Counter(mebibytes, benchmark::Counter::kAvgIterations);
}

constexpr char Import[] = "import";
constexpr char Gumbo[] = "gumbo";

const Case ImportPage{"ImportHtml/Page", BM_ImportHtml};
const Case ImportMemory{"ImportHtml/Memory", BM_PageMemoryInChild<Import>, Step::Unordered, Clock::Manual};
const Case GumboMemory{"ImportHtml/GumboMemory", BM_PageMemoryInChild<Gumbo>, Step::Unordered, Clock::Manual};
const Case GumboTwice{"ImportHtml/GumboTwice", BM_GumboTwice};
const Case ImportAttributes{"ImportHtml/Attributes", BM_ImportAttributes};
const Case GumboAttributesTwice{"ImportHtml/GumboAttributesTwice", BM_GumboAttributesTwice};

// The argument names the size, in megabytes.
constexpr Document Page{5, std::nullopt, false};
// The argument counts the attributes, in thousands.
constexpr Document Attributes{100, std::nullopt, false};

} // namespace

// Reads the page file as the importer does, or as gumbo alone builds its tree, and prints what
// it measured in the order of LoadFigures; the page's text is in memory before the count starts.
int runImportHtmlChild(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const std::string what = argv[2];
    std::ifstream in(argv[3], std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return 1;
    const long before = residentPeakKiB();
    const double cpuStart = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (what == "gumbo") {
        GumboOutput *output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
        benchmark::DoNotOptimize(output->root);
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    } else {
        const ImportedFaq faq = readHtml(html);
        benchmark::DoNotOptimize(faq.entries.data());
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::cout << before << ' ' << residentPeakKiB() << ' ' << took.count() << ' ' << processCpuSeconds() - cpuStart
              << std::endl;
    std::_Exit(0);
}

std::vector<Row> importHtmlRows()
{
    return {{Place::ImportHtml, "import 5 MB of HTML", &ImportPage, &GumboTwice, {Page}, millisecondsBeyondFloor(1000)},
            {Place::ImportHtml, "import 5 MB of HTML, peak memory beside gumbo's tree alone", &ImportMemory, &GumboMemory,
             {Page}, ratioAtMost(1.25), "MiB"},
            {Place::ImportHtml, "import a tag of 100,000 attributes", &ImportAttributes, &GumboAttributesTwice,
             {Attributes}, ratioAtMost(1)}};
}
