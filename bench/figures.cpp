// SPDX-License-Identifier: GPL-3.0-or-later
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <tuple>

namespace {

// A row, or a case, on one of its documents.
struct RowOn
{
    const Row *row;
    Document document;
};

// One registration of a case on one document. place is that of the first row naming it, and
// percentile is set if any of its rows reads the p95.
struct CaseOn
{
    const Case *measured;
    Document document;
    Place place;
    bool percentile = false;
};

// The rows of the generated documents come first, document by document; each later place
// has its own group.
int groupOf(Place place)
{
    // Every place before ReplaceEveryE shares group 0, the generated documents. Each later place
    // keeps its own enum value, which is above 0, so those rows sort after all the documents.
    return place < Place::ReplaceEveryE ? 0 : int(place);
}

int scriptKey(const Document &document)
{
    return document.script ? int(*document.script) : 0;
}

std::string argumentsOf(const Document &document)
{
    // The suffix Google Benchmark adds to a name for the arguments registerCase gives, size first.
    // A document of size 500000 with script value s gives "/500000/s". Without a script it gives
    // "/500000".
    return '/' + std::to_string(document.size) + (document.script ? '/' + std::to_string(int(*document.script)) : "");
}

std::string labelOf(const RowOn &on)
{
    const std::string statistic = on.row->statistic == Statistic::P95 ? ", p95" : "";
    if (!on.document.named)
        return on.row->label + statistic;
    char size[32];
    // %g drops trailing zeros: 600 gives "0.6 MB" and 30000 gives "30 MB".
    std::snprintf(size, sizeof size, "%g MB", on.document.size / 1000.0);
    return on.row->label + ", " + size + (on.document.script == Script::Utf8 ? " UTF-8" : on.document.script == Script::Code ? " with code" : "") + statistic;
}

// The nearest rank: the smallest value that at least 95 % of the values do not exceed.
double percentile95(const std::vector<double> &values)
{
    if (values.empty())
        return 0;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: 10 values give ceil(9.5) = 10, so the result is sorted[9], the largest.
    const auto rank = std::size_t(std::ceil(0.95 * double(sorted.size())));
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

std::vector<RowOn> rowsInPlace(const std::vector<Row> &rows)
{
    std::vector<RowOn> ordered;
    for (const Row &row : rows) {
        for (const Document &document : row.documents)
            ordered.push_back({&row, document});
    }
    const auto key = [](const RowOn &on) {
        // stable_sort keeps the rows' given order when keys tie. Rows sort by group, then script,
        // then size; a document's rows then follow Place order.
        return std::tuple(groupOf(on.row->place), scriptKey(on.document), on.document.size, on.row->place);
    };
    std::stable_sort(ordered.begin(), ordered.end(), [&](const RowOn &a, const RowOn &b) { return key(a) < key(b); });
    return ordered;
}

// Every case once per document, in the order its rows first name it, then by step.
std::vector<CaseOn> casesInSteps(const std::vector<RowOn> &rows)
{
    std::vector<CaseOn> cases;
    std::map<std::string, std::size_t> named;
    for (const RowOn &on : rows) {
        const bool percentile = on.row->statistic == Statistic::P95;
        // The floor is registered like the figure, so both exist under the same arguments for the
        // comparison.
        for (const Case *measured : {on.row->figure, on.row->floor}) {
            // Without a step it would run before the document's other cases.
            if (groupOf(on.row->place) == 0 && measured->step == Step::Unordered)
                throw std::logic_error(std::string(measured->name) + " runs on a generated document but has no step");
            // The key is the full reported name, so a case two rows name on one document registers
            // once. The later row can only turn on its percentile.
            const auto [known, added] = named.emplace(measured->name + argumentsOf(on.document), cases.size());
            if (added)
                cases.push_back({measured, on.document, on.row->place, percentile});
            else
                cases[known->second].percentile = cases[known->second].percentile || percentile;
        }
    }
    const auto key = [](const CaseOn &on) {
        // Sorted by step instead of place, because registration order is run order, and each case
        // finds the text as the earlier ones left it.
        return std::tuple(groupOf(on.place), scriptKey(on.document), on.document.size, on.measured->step);
    };
    std::stable_sort(cases.begin(), cases.end(), [&](const CaseOn &a, const CaseOn &b) { return key(a) < key(b); });
    return cases;
}

void registerCase(const CaseOn &on)
{
    benchmark::internal::Benchmark *added = benchmark::RegisterBenchmark(on.measured->name, on.measured->function);
    if (on.document.script)
        added->Args({on.document.size, int(*on.document.script)});
    else
        added->Arg(on.document.size);
    added->Unit(benchmark::kMillisecond);
    if (on.measured->clock == Clock::Manual)
        added->UseManualTime();
    else
        added->UseRealTime();
    if (on.measured->iterations > 0)
        added->Iterations(on.measured->iterations);
    if (on.measured->repetitions > 0)
        added->Repetitions(on.measured->repetitions);
    // The statistic's name "p95" is the one registerFigures writes into the table.
    if (on.percentile)
        added->ComputeStatistics("p95", percentile95);
}

} // namespace

std::vector<Comparison> registerFigures(const std::vector<Row> &rows)
{
    const std::vector<RowOn> ordered = rowsInPlace(rows);
    // Cases register in step order, while the table below stays in row order. Its names are built
    // by argumentsOf, so they match the names the library reports.
    for (const CaseOn &on : casesInSteps(ordered))
        registerCase(on);
    std::vector<Comparison> table;
    for (const RowOn &on : ordered) {
        const std::string arguments = argumentsOf(on.document);
        table.push_back({labelOf(on), on.row->figure->name + arguments, on.row->floor->name + arguments,
                         on.row->value, on.row->target.kind, on.row->target.limit,
                         on.row->statistic == Statistic::P95 ? "p95" : "median"});
    }
    return table;
}
