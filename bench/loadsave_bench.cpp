// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving a document, each load in a fresh process, beside a plain text edit and a
// plain durable write of the same bytes.
#include "areas.h"
#include "freshprocess.h"
#include "textwindow.h"

#include "document/textstore.h"
#include "platform/encoding.h"
#include "platform/memo.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace {

// What an editor that keeps no index does: a QPlainTextEdit of the same size and nothing else.
class PlainWindow
{
public:
    PlainWindow()
    {
        applyTextAreaLook(edit);
        edit.show();
        settle();
    }

    void load(const std::string &fileName, Script script)
    {
        QFile file(QString::fromStdString(fileName));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw std::runtime_error("cannot open " + fileName);
        const QByteArray bytes = file.readAll();
        edit.setPlainText(script == Script::Utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes));
    }

    QPlainTextEdit edit;
};

void measureLoad(benchmark::State &state, const char *kind)
{
    measureLoadOf(state, kind, faqFile(int(state.range(0)), scriptOf(state)));
}

void BM_LoadMemo(benchmark::State &state)
{
    measureLoad(state, "memo");
}

// A plain editor reads a UTF-8 document as UTF-8.
void BM_LoadPlain(benchmark::State &state)
{
    measureLoad(state, scriptOf(state) == Script::Utf8 ? "plain-utf8" : "plain");
}

// What a load spends on choosing the encoding.
void BM_Detect(benchmark::State &state)
{
    const std::string &text = faqText(int(state.range(0)), scriptOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(Encoding::detect(text));
}

void BM_SaveMemo(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    const std::string target = scratchFile("saved-memo.txt");
    for (auto _ : state)
        window.memo->textCopy().save(target);
    if (std::filesystem::file_size(target) != loadedText().size())
        state.SkipWithError("the saved file has the wrong size");
}

// The same bytes, written as safely as the text area saves: a new file, flushed, renamed
// over the target, and the folder flushed.
void writeDurably(const std::string &target, const std::string &bytes)
{
    const std::string fresh = target + ".new";
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || fsync(fd) != 0
        || close(fd) != 0 || rename(fresh.c_str(), target.c_str()) != 0)
        throw std::runtime_error("cannot write " + target);
    const std::string folder = std::filesystem::path(target).parent_path().string();
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0 || fsync(dir) != 0 || close(dir) != 0)
        throw std::runtime_error("cannot flush " + folder);
}

void BM_SaveFloor(benchmark::State &state)
{
    const std::string &text = faqText(int(state.range(0)), scriptOf(state));
    const std::string target = scratchFile("saved-floor.txt");
    for (auto _ : state)
        writeDurably(target, text);
}

// A snapshot of the whole text, as a worker thread would take one, and let go.
void BM_Snapshot(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    std::size_t size = 0;
    for (auto _ : state) {
        const TextSnapshot snapshot = window.memo->textCopy().snapshot();
        size = snapshot.size();
        benchmark::DoNotOptimize(size);
    }
    if (size + 1 != std::size_t(window.memo->document()->characterCount()))
        state.SkipWithError("the snapshot is not the text");
}

const Case LoadPlain{"Load/Plain", BM_LoadPlain, Step::Load, Clock::Manual};
const Case Detect{"Detect/Encoding", BM_Detect, Step::Detect};
const Case SaveFloor{"Save/Floor", BM_SaveFloor, Step::Save};
const Case Snapshot{"Snapshot/Store", BM_Snapshot, Step::Snapshot};

} // namespace

// Shows the window empty, loads the file and lets it paint, and prints what it measured in
// the order of LoadFigures.
int runLoadChild(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    QApplication application(argc, argv);
    const std::string kind = argv[2];
    const std::string file = argv[3];
    std::unique_ptr<TextWindow> memoWindow;
    std::unique_ptr<PlainWindow> plainWindow;
    if (kind == "memo")
        memoWindow = std::make_unique<TextWindow>();
    else
        plainWindow = std::make_unique<PlainWindow>();
    const long before = residentPeakKiB();
    const double cpuStart = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    if (memoWindow)
        memoWindow->memo->load(file);
    else
        plainWindow->load(file, kind == "plain-utf8" ? Script::Utf8 : Script::Ascii);
    settle();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double cpu = processCpuSeconds() - cpuStart;
    std::cout << before << ' ' << residentPeakKiB() << ' ' << took.count() << ' ' << cpu
              << std::endl;
    // Taking a 30 MB document apart again would only make the run longer.
    std::_Exit(0);
}

void measureLoadOf(benchmark::State &state, const char *kind, const std::string &file)
{
    double cpuSeconds = 0;
    double mebibytes = 0;
    double processMebibytes = 0;
    for (auto _ : state) {
        const LoadFigures load = runLoadInChild({"--load-in-child", kind, file});
        state.SetIterationTime(load.seconds);
        cpuSeconds += load.cpuSeconds;
        mebibytes += double(load.peakKiB - load.beforeKiB) / 1024;
        processMebibytes += double(load.peakKiB) / 1024;
    }
    using benchmark::Counter;
    state.counters["cpu_ms"] = Counter(cpuSeconds * 1000, Counter::kAvgIterations);
    state.counters["MiB"] = Counter(mebibytes, Counter::kAvgIterations);
    state.counters["process_MiB"] = Counter(processMebibytes, Counter::kAvgIterations);
}

const Case LoadMemo{"Load/Memo", BM_LoadMemo, Step::Load, Clock::Manual};
const Case SaveMemo{"Save/Memo", BM_SaveMemo, Step::Save};

std::vector<Row> loadSaveRows()
{
    return {
        {Place::Load, "load", &LoadMemo, &LoadPlain, EveryFaq, ratioAtMost(1.25)},
        {Place::EncodingCheck, "encoding check", &Detect, &LoadMemo, LargeFaqs, ratioAtMost(0.05)},
        {Place::Save, "save", &SaveMemo, &SaveFloor, {Mb06}},
        {Place::Save, "save", &SaveMemo, &SaveFloor, LargeFaqs, ratioAtMost(1.5)},
        {Place::Snapshot, "snapshot beside the save", &Snapshot, &SaveMemo, LargeFaqs},
        {Place::Memory, "memory", &LoadMemo, &LoadPlain, EveryFaq, ratioAtMost(1.3), "MiB"},
    };
}
