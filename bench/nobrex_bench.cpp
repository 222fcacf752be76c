// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's costs on generated FAQ documents, each beside a floor measured in the same
// run. Run with no arguments for the medians of five repetitions and the closing table;
// any --benchmark_* flag overrides those defaults.

#include "areas.h"
#include "textwindow.h"

#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>

namespace {

std::vector<Row> everyRow()
{
    std::vector<Row> rows;
    for (std::vector<Row> (*area)() : {loadSaveRows, typingRows, blockRows, journalRows, findRows, spellingRows,
                                       exportRows, longLineRows, importHtmlRows, duplicateRows}) {
        std::vector<Row> more = area();
        rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return rows;
}

// The offscreen platform says so each time a window asks it to raise itself or to resize to
// its size hints; that is no news in a benchmark.
QtMessageHandler qtMessages = nullptr;

void dropPlatformLimits(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qtMessages && !message.startsWith(QLatin1String("This plugin does not support")))
        qtMessages(type, context, message);
}

void printLoadAverage(std::ostream &out)
{
    std::ifstream loadavg("/proc/loadavg");
    double oneMinute = 0;
    if (loadavg >> oneMinute)
        out << "\nLoad average over the last minute: " << oneMinute << " (on "
            << std::thread::hardware_concurrency() << " cores). Where the real time exceeds the "
            << "CPU time, the benchmark waited: for the disk, or for processors busy with other "
            << "work.\n";
}

} // namespace

int main(int argc, char **argv)
{
    // Nothing here needs a display; a caller may still choose another platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qtMessages = qInstallMessageHandler(dropPlatformLimits);
    if (argc > 1 && std::strcmp(argv[1], "--load-in-child") == 0)
        return runLoadChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--export-in-child") == 0)
        return runExportChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--importhtml-in-child") == 0)
        return runImportHtmlChild(argc, argv);

    // Journals of the forms' texts go to the scratch folder, never the user's.
    setenv("XDG_STATE_HOME", scratchFile("state").c_str(), 1);
    QApplication application(argc, argv);
    if (!initializeBenchmarks(argc, argv))
        return 1;

    const std::vector<Row> rows = everyRow();
    const std::vector<Comparison> table = registerFigures(rows);
    SummaryReporter reporter(isatty(STDOUT_FILENO) ? SummaryReporter::OO_ColorTabular
                                                   : SummaryReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(std::cout, table);
    printLoadAverage(std::cout);

    closeForms();
    closeLoadedWindow();
    closeLongLineWindows();
    benchmark::Shutdown();
    return 0;
}
