// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's costs on generated FAQ documents, each beside a floor measured in the same
// run. Run with no arguments for the medians of five repetitions and the closing table;
// any --benchmark_* flag overrides those defaults.

#include "documents.h"
#include "freshprocess.h"
#include "importhtml_bench.h"
#include "summary.h"

#include "app/nobrex.h"
#include "document/blocks.h"
#include "formats/changes.h"
#include "formats/exporter.h"
#include "formats/manifest.h"
#include "storage/faqfile.h"
#include "document/questionindex.h"
#include "document/textstore.h"
#include "forms/FAQmain.h"
#include "forms/QAmenu.h"
#include "storage/journalfile.h"
#include "platform/dialogs.h"
#include "platform/editjournal.h"
#include "platform/encoding.h"
#include "platform/findbar.h"
#include "platform/guard.h"
#include "platform/listbox.h"
#include "platform/memo.h"
#include "platform/problembar.h"
#include "platform/spelling.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <utility>
#include <memory>
#include <optional>
#include <thread>

namespace {

// Kilobytes: about 0.6 MB, 6 MB and 30 MB.
constexpr int Sizes[] = {600, 6000, 30000};
constexpr int BlockCommandSize = 6000;
// Kilobytes of the documents exported: 6 MB and 30 MB.
constexpr int ExportSizes[] = {6000, 30000};
// Kilobytes of the single-line documents: 1 MB and 10 MB.
constexpr int LongLineSizes[] = {1000, 10000};

// Everything a change leaves pending: layout, the list's rows and the paint of both.
void settle()
{
    QCoreApplication::processEvents();
}

void applyTextAreaLook(QPlainTextEdit &edit)
{
    edit.setFixedSize(484, 250);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The system's dictionary, off until a benchmark turns it on; its choices are kept apart from
// the user's.
Spelling &benchSpelling()
{
    static Spelling spelling(Speller::systemFolders(), QDir::tempPath() + QStringLiteral("/nobrex-bench-words"),
                             QDir::tempPath() + QStringLiteral("/nobrex-bench.conf"));
    spelling.waitForLoad();
    spelling.setEnabled(false);
    return spelling;
}

// Spelling on for one benchmark.
class SpellingOn
{
public:
    SpellingOn()
    {
        benchSpelling().setEnabled(true);
        settle();
    }
    ~SpellingOn()
    {
        benchSpelling().setEnabled(false);
        settle();
    }
};

// The text area as the main window holds it, 484 by 250, with the question list above it
// following every change.
class TextWindow
{
public:
    TextWindow()
    {
        auto *layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        list = new ListBox(&m_window);
        list->setFixedSize(484, 120);
        memo = new Memo(&m_window);
        memo->marks().setScope(MarkScope::Structure);
        spelling = new SpellMarks(memo, benchSpelling());
        applyTextAreaLook(*memo);
        problems = new ProblemBar(memo, &m_window);
        finder = new FindBar(memo, &m_window);
        layout->addWidget(list);
        layout->addWidget(memo);
        layout->addWidget(problems);
        layout->addWidget(finder);
        QObject::connect(memo, &Memo::changed, list, [this] {
            list->setEncoding(memo->encoding());
            list->showIndex(memo->questionIndex(), *memo);
        });
        m_window.show();
        settle();
    }

    ListBox *list;
    Memo *memo;
    SpellMarks *spelling;
    ProblemBar *problems;
    FindBar *finder;

private:
    QWidget m_window;
};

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

// Loading 30 MB takes seconds, and the benchmarks of one size run one after another, so the
// loaded window is kept until another size is asked for.
std::unique_ptr<TextWindow> loaded;
int loadedSize = 0;
Script loadedScript = Script::Ascii;

// The second argument of every benchmark: the script of its document.
Script scriptOf(const benchmark::State &state)
{
    return Script(state.range(1));
}

TextWindow &loadedWindow(const benchmark::State &state)
{
    const int kilobytes = int(state.range(0));
    const Script script = scriptOf(state);
    if (!loaded || loadedSize != kilobytes || loadedScript != script) {
        loaded.reset();
        loaded = std::make_unique<TextWindow>();
        loaded->memo->load(faqFile(kilobytes, script));
        loadedSize = kilobytes;
        loadedScript = script;
        settle();
    }
    return *loaded;
}

const std::string &loadedText()
{
    return faqText(loadedSize, loadedScript);
}

bool listFollowsText(const TextWindow &window)
{
    return window.list->items() == questionEntries(*window.memo);
}

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void pressKey(QWidget *widget, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

// The line index of the heading of the middle block.
int middleHeading(const Lines &lines, const std::string &text)
{
    const int blocks = countSeparators(text);
    return LocateBlock(lines, blocks / 2).value_or(0) + 1;
}

std::string sizeLabel(int kilobytes)
{
    char label[32];
    std::snprintf(label, sizeof label, "%g MB", kilobytes / 1000.0);
    return label;
}

void BM_Scan(benchmark::State &state)
{
    const std::string &text = faqText(int(state.range(0)), scriptOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(countSeparators(text));
}

// The loaded window's text journalled, as the main window's is, from its first edit on; the
// journal, made by a first keystroke and its snapshot on disk, is ready before any timing.
class JournalOn
{
public:
    explicit JournalOn(Memo &memo) : m_memo(memo)
    {
        const std::string folder = scratchFile("journals");
        std::filesystem::remove_all(folder);
        m_journal = new EditJournal(memo, folder);
        m_journal->restart(QStringLiteral("Untitled"));
        QTextCursor cursor = memo.textCursor();
        cursor.insertText(QStringLiteral("x"));
        cursor.deletePreviousChar();
        m_journal->flush();
        settle();
    }
    ~JournalOn()
    {
        m_journal->end();
        delete m_journal;
    }
    EditJournal &journal() { return *m_journal; }

private:
    Memo &m_memo;
    EditJournal *m_journal;
};

// One character typed into the middle block's heading, or taken away again with Backspace,
// so that the text stays the same size however many keystrokes there are.
template <bool Journalled>
void BM_Keystroke(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    std::optional<JournalOn> journal;
    if (Journalled)
        journal.emplace(*memo);
    const QTextBlock heading = memo->document()->findBlockByNumber(middleHeading(*memo, loadedText()));
    QTextCursor cursor(heading);
    cursor.movePosition(QTextCursor::EndOfBlock);
    memo->setTextCursor(cursor);
    settle();

    PaintCounter counter(memo->viewport());
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            pressKey(memo, Qt::Key_Backspace, QString());
        else
            pressKey(memo, Qt::Key_X, QStringLiteral("x"));
        typed = !typed;
        settle();
    }
    if (typed) {
        pressKey(memo, Qt::Key_Backspace, QString());
        settle();
    }
    if (counter.paints == 0)
        state.SkipWithError("the keystrokes were never painted");
    else if (memo->text() != loadedText() || !listFollowsText(window))
        state.SkipWithError("the text or the list went astray");
}

// The middle block's separator broken by Backspace and mended by a hyphen, in turn: the
// heading after it changes its mark too, and the question index its entries.
void BM_SeparatorKey(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    const QTextBlock separator =
        memo->document()->findBlockByNumber(middleHeading(*memo, loadedText()) - 1);
    QTextCursor cursor(separator);
    cursor.movePosition(QTextCursor::EndOfBlock);
    memo->setTextCursor(cursor);
    memo->centerCursor();
    settle();

    const int heading = separator.blockNumber() + 1;
    bool broken = false;
    bool marked = true;
    for (auto _ : state) {
        if (broken)
            pressKey(memo, Qt::Key_Minus, QStringLiteral("-"));
        else
            pressKey(memo, Qt::Key_Backspace, QString());
        broken = !broken;
        settle();
        state.PauseTiming();
        const std::vector<LineMark> &shown = memo->marks().shownMarks();
        const int at = heading - memo->marks().firstMarkedLine();
        marked = marked && at >= 0 && at < int(shown.size()) && shown[std::size_t(at)].heading != broken;
        state.ResumeTiming();
    }
    if (broken) {
        pressKey(memo, Qt::Key_Minus, QStringLiteral("-"));
        settle();
    }
    if (!marked)
        state.SkipWithError("the heading's mark went stale");
    else if (memo->text() != loadedText() || !listFollowsText(window))
        state.SkipWithError("the text or the list went astray");
}

// F8 through three near misses spread over the text, each selected, shown and its note
// said; the lines go in before the timing and are taken out after it.
void BM_NextProblem(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    const int lines = memo->count();
    {
        const Memo::UndoStep oneStep(*memo);
        for (const int at : {lines - 2, lines / 2, 2})
            memo->insert(at, std::string(79, '-'));
    }
    settle();
    for (auto _ : state) {
        window.problems->goToNext();
        settle();
    }
    const bool found = memo->nearMisses().count() == 3 && memo->textCursor().selectedText() == QString(79, u'-');
    memo->undo();
    settle();
    if (!found)
        state.SkipWithError("F8 did not find the lines");
    else if (memo->text() != loadedText())
        state.SkipWithError("the text went astray");
}

// A line inserted in the middle of the text, with its change event; it is removed again
// outside the timing.
void BM_Insert(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    const int middle = memo->count() / 2;
    for (auto _ : state) {
        memo->insert(middle, "A line inserted by a block command, in the middle of the text.");
        settle();
        state.PauseTiming();
        memo->remove(middle);
        settle();
        state.ResumeTiming();
    }
    if (memo->text() != loadedText() || !listFollowsText(window))
        state.SkipWithError("the text or the list went astray");
}

// The view moved one page down, and back up at the end of the text, and painted there and
// then, structure marks included.
void BM_PageDown(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    QScrollBar *bar = memo->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    settle();
    PaintCounter counter(memo->viewport());
    int step = bar->pageStep();
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        bar->setValue(bar->value() + step);
        memo->viewport()->repaint();
    }
    if (counter.paints < int(state.iterations()))
        state.SkipWithError("the pages were not all painted");
}

// The same keystroke and page with every misspelt word in view underlined: the documents'
// Latin words are nearly all unknown to the English dictionary.
void BM_SpellKeystroke(benchmark::State &state)
{
    const SpellingOn on;
    BM_Keystroke<false>(state);
    const Memo *memo = loadedWindow(state).memo;
    if (loadedWindow(state).spelling->misses(memo->viewport()->rect()).isEmpty())
        state.SkipWithError("no word was marked");
}

void BM_SpellPageDown(benchmark::State &state)
{
    const SpellingOn on;
    BM_PageDown(state);
    const Memo *memo = loadedWindow(state).memo;
    if (loadedWindow(state).spelling->misses(memo->viewport()->rect()).isEmpty())
        state.SkipWithError("no word was marked");
}

// The whole text's misspelt words counted, from the copy taken on the GUI thread to the
// count back there.
void BM_SpellCount(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    const SpellingOn on;
    bool counted = true;
    for (auto _ : state) {
        window.spelling->setCounting(true);
        window.spelling->waitForCount();
        state.PauseTiming();
        counted = counted && window.spelling->count().value_or(0) > 0;
        window.spelling->setCounting(false);
        state.ResumeTiming();
    }
    if (!counted)
        state.SkipWithError("no count came");
}

// A keystroke while the whole text is being counted: a count has just started before each.
void BM_KeystrokeDuringCount(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    const SpellingOn on;
    Memo *memo = window.memo;
    QTextCursor cursor(memo->document()->findBlockByNumber(middleHeading(*memo, loadedText())));
    cursor.movePosition(QTextCursor::EndOfBlock);
    memo->setTextCursor(cursor);
    settle();
    bool typed = false;
    for (auto _ : state) {
        state.PauseTiming();
        window.spelling->setCounting(false);
        window.spelling->setCounting(true);
        state.ResumeTiming();
        if (typed)
            pressKey(memo, Qt::Key_Backspace, QString());
        else
            pressKey(memo, Qt::Key_X, QStringLiteral("x"));
        typed = !typed;
        settle();
    }
    window.spelling->setCounting(false);
    if (typed) {
        pressKey(memo, Qt::Key_Backspace, QString());
        settle();
    }
    if (memo->text() != loadedText())
        state.SkipWithError("the text went astray");
}

// Misspellings of the kind a FAQ holds, asked in turn.
const QString Misspelt[] = {QStringLiteral("recieve"), QStringLiteral("Debain"), QStringLiteral("seperate"),
                            QStringLiteral("definately"), QStringLiteral("instal")};

// The suggestions for a word, as the context menu asks for them the first time: the program
// remembers them for the next menu on the same word.
void BM_Suggest(benchmark::State &state)
{
    const SpellingOn on;
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(benchSpelling().speller().suggestions(Misspelt[i++ % std::size(Misspelt)], 8));
}

// The same words only checked, uncached.
void BM_SpellCheck(benchmark::State &state)
{
    const SpellingOn on;
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(benchSpelling().speller().isCorrect(Misspelt[i++ % std::size(Misspelt)]));
}

// One character typed into the find field, or taken away again, with the match selected,
// the count over the whole text and the tints in view, settled.
template <bool WholeWords>
void BM_FindKey(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    FindBar *finder = window.finder;
    finder->open(FindMode::Find);
    finder->wholeWords->setChecked(WholeWords);
    // Match case stays off, as the bar opens. The UTF-8 document's "Lörem" is found by the
    // characters shown. Whole words: "Question 1" and "Question 12" are found as such.
    const QString term = WholeWords ? QStringLiteral("Question 1")
        : scriptOf(state) == Script::Utf8 ? QStringLiteral("L\u00f6re") : QStringLiteral("Lore");
    finder->findField->setText(term);
    settle();
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            pressKey(finder->findField, Qt::Key_Backspace, QString());
        else if (WholeWords)
            pressKey(finder->findField, Qt::Key_2, QStringLiteral("2"));
        else
            pressKey(finder->findField, Qt::Key_M, QStringLiteral("m"));
        typed = !typed;
        settle();
        // The count over the whole text follows in slices of its own.
        while (finder->countLabel->text().startsWith(QStringLiteral("Counting")))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const bool counted = finder->countLabel->text().contains(QStringLiteral(" of "));
    finder->wholeWords->setChecked(false);
    finder->close();
    settle();
    if (!counted)
        state.SkipWithError("no count was shown");
}

// Patterns that match only empty strings, or almost only: each is typed into the find field,
// its last character completing it, as "\bword\b" or "^Q" begin.
constexpr std::array EmptyPatterns{u"^", u"$", u"\\b", u"(?<=o)", u"x*"};

// The key that completes one of those patterns: the time until the window takes the next key
// (the key's own search slice and the repaint it posted), then the rest of the count outside
// the timing, with the time until the count shows as a counter.
template <std::size_t Pattern>
void BM_PatternKey(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    FindBar *finder = window.finder;
    finder->open(FindMode::Find);
    finder->regularExpression->setChecked(true);
    const QString pattern = QString::fromUtf16(EmptyPatterns[Pattern]);
    finder->findField->setText(pattern.chopped(1));
    settle();
    const auto counting = [finder] { return finder->countLabel->text().startsWith(QStringLiteral("Counting")); };
    double countSeconds = 0;
    QString count;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pressKey(finder->findField, Qt::Key_unknown, pattern.right(1));
        QCoreApplication::sendPostedEvents();
        const auto taken = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(taken - start).count());
        while (counting())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        countSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        count = finder->countLabel->text();
        pressKey(finder->findField, Qt::Key_Backspace, QString());
        settle();
    }
    // Only "x*" finds anything in the document: its runs of x.
    const bool searched = count == QStringLiteral("No match") || (pattern == u"x*" && count.contains(u' '));
    state.counters["count_ms"] = benchmark::Counter(countSeconds * 1000, benchmark::Counter::kAvgIterations);
    finder->regularExpression->setChecked(false);
    finder->close();
    settle();
    if (!searched || finder->findField->text() != pattern.chopped(1))
        state.SkipWithError("the pattern was not searched");
}

// Replace all of a word that every block's question holds once, with its change event and
// the list following; undone outside the timing.
template <bool Pattern, bool Journalled = false>
void BM_ReplaceAll(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    std::optional<JournalOn> journal;
    if (Journalled)
        journal.emplace(*memo);
    const int blocks = countSeparators(loadedText());
    // The pattern finds the same word as a whole word, and keeps part of it through a capture.
    const TextSearch search = Pattern
        ? TextSearch(QStringLiteral("(Quest)ion"), {Qt::CaseSensitive, true, true})
        : TextSearch(QStringLiteral("Question"), {Qt::CaseSensitive});
    const QString with = Pattern ? QStringLiteral("\\1s") : QStringLiteral("Query");
    int replaced = 0;
    for (auto _ : state) {
        replaced = memo->replaceAll(search, with);
        settle();
        state.PauseTiming();
        memo->undo();
        settle();
        state.ResumeTiming();
    }
    state.counters["matches"] = replaced;
    if (replaced != blocks || memo->text() != loadedText() || !listFollowsText(window))
        state.SkipWithError("the text or the list went astray");
}

// The text of a 30 MB document rebuilt from the journal a killed run left, 10,000 edits
// after its snapshot, and shown in the text area, as Recover does.
void BM_Recover(benchmark::State &state)
{
    const std::string folder = scratchFile("recovered");
    std::filesystem::remove_all(folder);
    const std::string &text = faqText(int(state.range(0)), scriptOf(state));
    TextStore store;
    {
        const QString units = Encoding::detect(text).decodeText(text);
        QString held = units;
        held.replace(QChar(u'\n'), QChar::ParagraphSeparator);
        store.replace(0, 0, std::u16string_view(reinterpret_cast<const char16_t *>(held.utf16()), std::size_t(held.size())));
    }
    {
        JournalWriter writer(folder, {currentBootId(), 1, "untitled", "UTF-8", -1, 0, 0, -1, ""}, store.snapshot());
        std::uint64_t seed = 1;
        for (int edit = 0; edit < 10000; ++edit) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            const std::size_t at = std::size_t(seed >> 33) % store.size();
            const char16_t key = u'a' + char16_t(edit % 26);
            store.replace(at, 0, std::u16string_view(&key, 1));
            writer.append(std::uint32_t(at), 0, std::u16string_view(&key, 1));
        }
        writer.flush();
    }
    TextWindow window;
    std::size_t recovered = 0;
    for (auto _ : state) {
        const std::vector<RecoveryOffer> offers = endedJournals(folder);
        if (offers.size() != 1) {
            state.SkipWithError("the journal was not found");
            break;
        }
        const RecoveredText back = recoveredText(offers[0]);
        window.memo->recover(back.text, back.encoding);
        settle();
        recovered = std::size_t(window.memo->document()->characterCount() - 1);
    }
    if (recovered != store.size())
        state.SkipWithError("the recovered text is not the journalled one");
}

// The journal's size after an hour of typing, 10,000 keys, beside the bytes typed.
void BM_JournalSize(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    JournalOn journal(*window.memo);
    double kib = 0;
    for (auto _ : state) {
        for (int key = 0; key < 10000; ++key)
            pressKey(window.memo, Qt::Key_A, QStringLiteral("a"));
        journal.journal().flush();
        kib = double(std::filesystem::file_size(journal.journal().path())) / 1024;
    }
    state.counters["KiB"] = kib;
    window.memo->load(faqFile(int(state.range(0)), scriptOf(state)));
    settle();
}

void BM_TypedSize(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
    state.counters["KiB"] = 10000.0 / 1024;
}

void BM_SaveMemo(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    const std::string target = scratchFile("saved-memo.txt");
    for (auto _ : state)
        window.memo->save(target);
    if (std::filesystem::file_size(target) != loadedText().size())
        state.SkipWithError("the saved file has the wrong size");
}

// What the text's copy adds to a keystroke: the typed character read back from the document
// through Qt's public API and put into a store of the same text, then taken out again, as
// Backspace does; the memo does the same on each key of BM_Keystroke.
void BM_StoreKey(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    const TextSnapshot text = memo->snapshot();
    TextStore store;
    store.replace(0, 0, text.read(0, text.size()));
    const int at = memo->document()->findBlockByNumber(middleHeading(*memo, loadedText())).position();
    bool typed = false;
    for (auto _ : state) {
        if (typed) {
            store.replace(std::size_t(at), 1, {});
        } else {
            const char16_t c = memo->document()->characterAt(at).unicode();
            store.replace(std::size_t(at), 0, std::u16string_view(&c, 1));
        }
        typed = !typed;
    }
    if (store.size() != text.size() + (typed ? 1 : 0))
        state.SkipWithError("the store went astray");
}

// A snapshot of the whole text, as a worker thread would take one, and let go.
void BM_Snapshot(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    std::size_t size = 0;
    for (auto _ : state) {
        const TextSnapshot snapshot = window.memo->snapshot();
        size = snapshot.size();
        benchmark::DoNotOptimize(size);
    }
    if (size + 1 != std::size_t(window.memo->document()->characterCount()))
        state.SkipWithError("the snapshot is not the text");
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

// The child process of the load benchmarks: shows the window empty, loads the file and lets
// it paint, and prints what it measured in the order of LoadFigures.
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

// Loads the file in a fresh process per iteration; the time is the child's, and its memory
// and CPU time are counters.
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

// Answers for the user, should a block command ever ask, and keeps any error box.
class SilentDialogs : public Dialogs
{
public:
    Reply askYesNo(const QString &, const QString &) override { return Reply::No; }
    int askChoice(const QString &, const QString &, const QStringList &) override { return 1; }
    void showError(const QString &, const QString &text) override { errors << text; }
    void showInformation(const QString &, const QString &) override {}
    std::optional<FileDialogResult> runFileDialog(const FileDialogRequest &) override
    {
        return std::nullopt;
    }

    QStringList errors;
};

// The program's forms as start-up creates them, the main window shown with the document.
class Forms
{
public:
    Forms(int kilobytes, Script documentScript) : script(documentScript)
    {
        Dialogs::install(&dialogs);
        setApplicationTitle(QStringLiteral("Nobrex"));
        createForms();
        FAQForm->show();
        FAQForm->FAQtext->load(faqFile(kilobytes, documentScript));
        settle();
    }
    ~Forms()
    {
        destroyForms();
        Dialogs::install(nullptr);
    }
    Forms(const Forms &) = delete;
    Forms &operator=(const Forms &) = delete;

    // An entry number in the middle of the list.
    static int middleEntry() { return FAQForm->FaqList->count() / 2; }

    bool intact(const std::string &text) const
    {
        return dialogs.errors.isEmpty() && FAQForm->FAQtext->text() == text
               && FAQForm->FaqList->items() == questionEntries(*FAQForm->FAQtext);
    }

    SilentDialogs dialogs;
    const Script script;
};

std::unique_ptr<Forms> forms;
int formsSize = 0;

Forms &loadedForms(const benchmark::State &state)
{
    const int kilobytes = int(state.range(0));
    if (!forms || formsSize != kilobytes || forms->script != scriptOf(state)) {
        forms.reset();
        forms = std::make_unique<Forms>(kilobytes, scriptOf(state));
        formsSize = kilobytes;
    }
    return *forms;
}

void sendKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(widget, &release);
}

// "&Remove" on the selected block; the block goes back in outside the timing.
void BM_Remove(benchmark::State &state)
{
    Forms &session = loadedForms(state);
    Memo &text = *FAQForm->FAQtext;
    const int k = Forms::middleEntry();
    const int start = LocateBlock(text, k).value_or(0);
    std::vector<std::string> block{text.line(start)};
    for (int i = start + 1; i < text.count() && !isBlockSeparator(text.line(i)); ++i)
        block.push_back(text.line(i));

    for (auto _ : state) {
        state.PauseTiming();
        FAQForm->FaqList->setSelectedIndex(k);
        settle();
        state.ResumeTiming();
        FAQForm->Remove->click();
        settle();
        state.PauseTiming();
        for (auto line = block.rbegin(); line != block.rend(); ++line)
            text.insert(start, *line);
        settle();
        state.ResumeTiming();
    }
    if (!session.intact(faqText(BlockCommandSize, session.script)))
        state.SkipWithError("the text or the list went astray");
}

// "&Edit" on the selected block, then "&Ok" in the editor without a change: the block is
// read, and then deleted and inserted again line by line.
void BM_EditOk(benchmark::State &state)
{
    Forms &session = loadedForms(state);
    const int k = Forms::middleEntry();
    for (auto _ : state) {
        state.PauseTiming();
        FAQForm->FaqList->setSelectedIndex(k);
        settle();
        state.ResumeTiming();
        FAQForm->EditBut->click();
        settle();
        QAForm->EditDone->trigger();
        settle();
    }
    if (!session.intact(faqText(BlockCommandSize, session.script)) || QAForm->isVisible())
        state.SkipWithError("the text or the list went astray");
}

// Selecting the middle entry, coming from the first: its block is brought into view.
void BM_Select(benchmark::State &state)
{
    const int size = int(state.range(0));
    Forms &session = loadedForms(state);
    ListBox *list = FAQForm->FaqList;
    Memo *text = FAQForm->FAQtext;
    const int k = Forms::middleEntry();
    const bool modified = text->isModified();
    for (auto _ : state) {
        state.PauseTiming();
        list->setSelectedIndex(1);
        settle();
        state.ResumeTiming();
        list->setSelectedIndex(k);
        settle();
    }
    const int heading = LocateBlock(*text, k).value_or(0) + 1;
    if (text->textCursor().blockNumber() != heading
        || text->cursorForPosition({1, 1}).blockNumber() != heading - 1)
        state.SkipWithError("the block was not brought into view");
    else if (text->isModified() != modified || !session.intact(faqText(size, session.script)))
        state.SkipWithError("the text or the list went astray");
}

// Ctrl+Down on the middle entry; Ctrl+Up puts the block back outside the timing.
void BM_Move(benchmark::State &state)
{
    const int size = int(state.range(0));
    Forms &session = loadedForms(state);
    ListBox *list = FAQForm->FaqList;
    const int k = Forms::middleEntry();
    for (auto _ : state) {
        state.PauseTiming();
        list->setSelectedIndex(k);
        settle();
        state.ResumeTiming();
        sendKey(list, Qt::Key_Down, Qt::ControlModifier);
        settle();
        state.PauseTiming();
        if (list->selectedIndex() != k + 1) {
            state.SkipWithError("the block did not move");
            break;
        }
        sendKey(list, Qt::Key_Up, Qt::ControlModifier);
        settle();
        state.ResumeTiming();
    }
    if (!state.error_occurred() && (list->selectedIndex() != k || !session.intact(faqText(size, session.script))))
        state.SkipWithError("the text or the list went astray");
}

// Ctrl+Z in the text area after "&Remove" on the middle block, which runs outside the timing.
void BM_UndoRemove(benchmark::State &state)
{
    const int size = int(state.range(0));
    Forms &session = loadedForms(state);
    const int k = Forms::middleEntry();
    const int blocks = FAQForm->FaqList->count();
    for (auto _ : state) {
        state.PauseTiming();
        FAQForm->FaqList->setSelectedIndex(k);
        FAQForm->Remove->click();
        settle();
        if (FAQForm->FaqList->count() != blocks - 1) {
            state.SkipWithError("the block was not removed");
            break;
        }
        state.ResumeTiming();
        sendKey(FAQForm->FAQtext, Qt::Key_Z, Qt::ControlModifier);
        settle();
    }
    if (!state.error_occurred() && !session.intact(faqText(size, session.script)))
        state.SkipWithError("the text or the list went astray");
}

// A file of one long line opened in the text area, in a fresh process as the other loads.
template <LongLine Kind>
void BM_LongLineLoad(benchmark::State &state)
{
    measureLoadOf(state, "memo", longLineFile(int(state.range(0)), Kind));
}

// One character typed in the middle of the long line, or taken away again, settled.
template <LongLine Kind>
void BM_LongLineKey(benchmark::State &state)
{
    const std::string &file = longLineFile(int(state.range(0)), Kind);
    loaded.reset();
    TextWindow window;
    window.memo->load(file);
    QTextCursor cursor(window.memo->document());
    cursor.setPosition(window.memo->document()->characterCount() / 2);
    window.memo->setTextCursor(cursor);
    settle();
    const std::string before = window.memo->text();
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            pressKey(window.memo, Qt::Key_Backspace, QString());
        else
            pressKey(window.memo, Qt::Key_X, QStringLiteral("x"));
        typed = !typed;
        settle();
    }
    if (typed) {
        pressKey(window.memo, Qt::Key_Backspace, QString());
        settle();
    }
    if (window.memo->text() != before)
        state.SkipWithError("the text went astray");
}

// Replace all of every "e" in one long line without blanks by "E", settled; undone outside
// the timing.
void BM_LongLineReplaceAll(benchmark::State &state)
{
    const std::string &file = longLineFile(int(state.range(0)), LongLine::Unbreakable);
    loaded.reset();
    TextWindow window;
    window.memo->load(file);
    settle();
    const std::string before = window.memo->text();
    int replaced = 0;
    for (auto _ : state) {
        replaced = window.memo->replaceAll(TextSearch(QStringLiteral("e"), {Qt::CaseSensitive}), QStringLiteral("E"));
        settle();
        state.PauseTiming();
        window.memo->undo();
        settle();
        state.ResumeTiming();
    }
    state.counters["replaced"] = replaced;
    if (replaced == 0 || window.memo->text() != before)
        state.SkipWithError("nothing was replaced, or the undo did not give the text back");
}

// The process's resident size now, in KiB; with the high-water mark set back to it, what an
// operation adds shows in residentPeakKiB() afterwards.
long residentNowKiB()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    throw std::runtime_error("no VmRSS in /proc/self/status");
}

// Replace all of every "e" in the document by "E", settled, with the growth of the resident
// high-water mark as a counter; undone outside the timing.
void BM_ReplaceEveryE(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    int replaced = 0;
    double mebibytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = residentNowKiB();
        state.ResumeTiming();
        replaced = memo->replaceAll(TextSearch(QStringLiteral("e"), {Qt::CaseSensitive}), QStringLiteral("E"));
        settle();
        state.PauseTiming();
        mebibytes += double(residentPeakKiB() - before) / 1024;
        memo->undo();
        settle();
        state.ResumeTiming();
    }
    state.counters["MiB"] = benchmark::Counter(mebibytes, benchmark::Counter::kAvgIterations);
    state.counters["replaced"] = replaced;
    if (replaced == 0 || memo->text() != loadedText() || !listFollowsText(window))
        state.SkipWithError("the text or the list went astray");
}

// A page of a 10,000-character line of "e"s and blanks painted with every "e" tinted by the
// find bar (Tints), or without a term (Plain): the view in the middle of the line.
template <bool Tints>
void BM_FindPaint(benchmark::State &state)
{
    loaded.reset();
    TextWindow window;
    QString line;
    while (line.size() < 10000)
        line += QStringLiteral("e ee eee ");
    line.truncate(10000);
    window.memo->setPlainText(QStringLiteral("Title\n") + line + QStringLiteral("\nlast"));
    if (Tints) {
        window.finder->open(FindMode::Find);
        pressKey(window.finder->findField, Qt::Key_E, QStringLiteral("e"));
        settle();
    }
    window.memo->verticalScrollBar()->setValue(window.memo->verticalScrollBar()->maximum() / 2);
    settle();
    PaintCounter counter(window.memo->viewport());
    for (auto _ : state)
        window.memo->viewport()->repaint();
    const QRect page = window.memo->viewport()->rect();
    if (counter.paints < int(state.iterations()))
        state.SkipWithError("the page was not painted");
    else if (Tints && window.memo->marks().tints(page).size() < 100)
        state.SkipWithError("the page has too few tints");
    if (Tints)
        window.finder->close();
}

// The child process of the export benchmarks: does what nobrex-export does for the file (read
// it, make the anchors, write the page or the Markdown safely) and prints what it measured in
// the order of LoadFigures.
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
    const FaqOutline faq(readFaqFile(file, std::numeric_limits<std::size_t>::max()));
    // With a manifest, as --anchors does: read the last one, write the next beside the page.
    const bool manifest = format == "anchors" || format == "changes";
    const std::vector<AnchorRecord> earlier =
        manifest ? parseManifest(readFaqFile(file + ".anchors", std::numeric_limits<std::size_t>::max()))
                 : std::vector<AnchorRecord>();
    const Anchors anchors =
        assignAnchors(faq.anchorQuestions(), earlier, {std::string(ContentsId), std::string(WhatsNewId)}, "2026-12-13");
    if (manifest) {
        const std::string text = formatManifest(anchors.manifest);
        saveFaqFile(output + ".anchors", [&](const TextSink &sink) { sink(text); });
    }
    ExportOptions options;
    options.format = format == "markdown" ? ExportFormat::Markdown : ExportFormat::Html;
    // Every page option at once; and the answers read as CommonMark.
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
    saveFaqFile(output, [&](const TextSink &sink) { exportFaq(faq, anchors, options, sink); });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double cpu = processCpuSeconds() - cpuStart;
    std::cout << before << ' ' << residentPeakKiB() << ' ' << took.count() << ' ' << cpu << std::endl;
    std::_Exit(0);
}

void exportInChild(benchmark::State &state, const std::string &file, const char *format);
constexpr char WithEveryOption[] = "html-options";
constexpr char AsCommonMark[] = "html-commonmark";

template <ExportFormat Format>
void BM_Export(benchmark::State &state)
{
    const std::string &file = faqFile(int(state.range(0)), scriptOf(state));
    const char *format = Format == ExportFormat::Html ? "html" : "markdown";
    exportInChild(state, file, format);
}

constexpr char WithAnchors[] = "anchors";
constexpr char WithChanges[] = "changes";

template <const char *Variant>
void BM_ExportVariant(benchmark::State &state)
{
    const std::string &file = faqFile(int(state.range(0)), scriptOf(state));
    // The manifest an earlier export of the file left, for the runs with --anchors.
    if (Variant == WithAnchors || Variant == WithChanges) {
        const FaqOutline faq(readFaqFile(file, std::numeric_limits<std::size_t>::max()));
        const std::string text = formatManifest(assignAnchors(faq.anchorQuestions(), {}, {}, "2026-12-01").manifest);
        saveFaqFile(file + ".anchors", [&](const TextSink &sink) { sink(text); });
    }
    exportInChild(state, file, Variant);
}

constexpr int AnchorBlocks = 500000;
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
        questions.push_back({questionWords(question), answerHash("Answer " + n), true, questionTitle(question),
                             textPrint("Answer " + n)});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(assignAnchors(questions, {}, {std::string(ContentsId)}));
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

// The floor: cmark, the reference CommonMark renderer, turning the same FAQ written as
// Markdown into HTML, from its start to its exit.
void BM_ExportCmark(benchmark::State &state)
{
    const std::string markdown = scratchFile("cmark-" + std::to_string(state.range(0)) + ".md");
    {
        const FaqOutline faq(faqText(int(state.range(0)), scriptOf(state)));
        const Anchors anchors = assignAnchors(faq.anchorQuestions(), {}, {std::string(ContentsId)});
        ExportOptions options;
        options.format = ExportFormat::Markdown;
        saveFaqFile(markdown, [&](const TextSink &sink) { exportFaq(faq, anchors, options, sink); });
    }
    const std::string rendered = scratchFile("cmark.html");
    double cpuSeconds = 0;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, rendered.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string program = "cmark";
        std::string input = markdown;
        char *argv[] = {program.data(), input.data(), nullptr};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, "cmark", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        if (spawned != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("cmark failed; is it installed?");
            return;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        cpuSeconds += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000, benchmark::Counter::kAvgIterations);
}

// Not a measurement: the size of the input, as a counter, for the memory rows.
void BM_InputSize(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.range(0));
    state.counters["MiB"] = double(faqText(int(state.range(0)), scriptOf(state)).size()) / (1024 * 1024);
}

template <std::size_t... Pattern>
void addPatternKeys(std::vector<Comparison> &rows, const std::string &arg, const std::string &mb,
                    std::index_sequence<Pattern...>)
{
    (
        [&] {
            const std::string name = "PatternKey/" + std::to_string(Pattern);
            benchmark::RegisterBenchmark(name.c_str(), BM_PatternKey<Pattern>)
                ->Args({BlockCommandSize, int(Script::Ascii)})
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
            rows.push_back({"find keystroke, pattern " + QString::fromUtf16(EmptyPatterns[Pattern]).toStdString() + mb,
                            name + arg, "Scan/Floor" + arg, "time", TargetKind::MillisecondsAtMost, 30});
        }(),
        ...);
}

std::vector<Comparison> registerBenchmarks()
{
    using Function = void (*)(benchmark::State &);
    // Real time, as the user waits it; the load benchmarks time their child processes.
    const auto add = [](const std::string &name, Function function, int kilobytes, Script script) {
        benchmark::internal::Benchmark *added = benchmark::RegisterBenchmark(name.c_str(), function)
                                                    ->Args({kilobytes, int(script)})
                                                    ->Unit(benchmark::kMillisecond);
        return name.find("Load/") != std::string::npos || name.find("Export/") != std::string::npos
            ? added->UseManualTime()
            : added->UseRealTime();
    };
    std::vector<Comparison> rows;
    for (const Script script : {Script::Ascii, Script::Utf8}) {
        for (const int size : Sizes) {
            // The UTF-8 documents at the sizes with targets.
            if (script == Script::Utf8 && size < BlockCommandSize)
                continue;
            const std::string arg = '/' + std::to_string(size) + '/' + std::to_string(int(script));
            const std::string mb = ", " + sizeLabel(size) + (script == Script::Utf8 ? " UTF-8" : "");
            add("Scan/Floor", BM_Scan, size, script);
            add("Load/Memo", BM_LoadMemo, size, script);
            add("Load/Plain", BM_LoadPlain, size, script);
            add("Keystroke/Memo", BM_Keystroke<false>, size, script);
            add("SeparatorKey/Memo", BM_SeparatorKey, size, script);
            add("Insert/Memo", BM_Insert, size, script);
            add("Save/Memo", BM_SaveMemo, size, script);
            add("Save/Floor", BM_SaveFloor, size, script);

            rows.push_back({"load" + mb, "Load/Memo" + arg, "Load/Plain" + arg, "time",
                            TargetKind::RatioAtMost, 1.25});
            if (size >= BlockCommandSize) {
                add("Detect/Encoding", BM_Detect, size, script);
                rows.push_back({"encoding check" + mb, "Detect/Encoding" + arg, "Load/Memo" + arg,
                                "time", TargetKind::RatioAtMost, 0.05});
            }
            const double keystrokeLimit = size == 6000 ? 1 : size == 30000 ? 3 : 0;
            rows.push_back({"keystroke" + mb, "Keystroke/Memo" + arg, "Scan/Floor" + arg, "time",
                            keystrokeLimit > 0 ? TargetKind::MillisecondsAtMost : TargetKind::None,
                            keystrokeLimit});
            rows.push_back({"separator broken or mended by a key, marks refreshed" + mb,
                            "SeparatorKey/Memo" + arg, "Scan/Floor" + arg, "time",
                            size == BlockCommandSize ? TargetKind::MillisecondsAtMost : TargetKind::None, 2});
            rows.push_back({"insert a line" + mb, "Insert/Memo" + arg, "Scan/Floor" + arg});
            if (script == Script::Ascii && size >= BlockCommandSize) {
                add("Keystroke/Journal", BM_Keystroke<true>, size, script);
                rows.push_back({"keystroke, journalled" + mb, "Keystroke/Journal" + arg, "Keystroke/Memo" + arg,
                                "time", TargetKind::MillisecondsMoreAtMost, 0.02});
            }
            if (script == Script::Ascii && size >= BlockCommandSize) {
                // 9,697 matches at 6 MB and 48,407 at 30 MB, on either side of 20,000.
                if (size > BlockCommandSize)
                    add("ReplaceAll/Memo", BM_ReplaceAll<false>, size, script);
                add("ReplaceAll/Journal", BM_ReplaceAll<false, true>, size, script);
                rows.push_back({"Replace all, a word once per block, journalled" + mb,
                                "ReplaceAll/Journal" + arg, "ReplaceAll/Memo" + arg, "time",
                                TargetKind::RatioAtMost, 1.2});
            }
            if (script == Script::Ascii && size == 30000) {
                add("Recover/Journal", BM_Recover, size, script)->Iterations(2);
                rows.push_back({"recover, 10,000 edits after the snapshot" + mb, "Recover/Journal" + arg,
                                "Load/Memo" + arg, "time", TargetKind::RatioAtMost, 1.5});
            }
            if (size >= BlockCommandSize) {
                add("PageDown/Memo", BM_PageDown, size, script);
                add("FindKey/Memo", BM_FindKey<false>, size, script);
                add("WholeWordKey/Memo", BM_FindKey<true>, size, script);
                add("NextProblem/Memo", BM_NextProblem, size, script);
                if (script == Script::Ascii && size == BlockCommandSize)
                    addPatternKeys(rows, arg, mb, std::make_index_sequence<EmptyPatterns.size()>());
                rows.push_back({"page down and paint" + mb, "PageDown/Memo" + arg, "Scan/Floor" + arg,
                                "time", TargetKind::MillisecondsAtMost, 16});
                if (script == Script::Ascii) {
                    add("PageDown/Spelling", BM_SpellPageDown, size, script);
                    rows.push_back({"page down and paint, spelling on" + mb, "PageDown/Spelling" + arg,
                                    "Scan/Floor" + arg, "time", TargetKind::MillisecondsAtMost, 16});
                }
                if (script == Script::Ascii && size == BlockCommandSize) {
                    add("Keystroke/Spelling", BM_SpellKeystroke, size, script);
                    // Each key's count is started outside the timing, with a copy of the text.
                    add("Keystroke/DuringCount", BM_KeystrokeDuringCount, size, script)->Iterations(100);
                    rows.push_back({"keystroke, spelling on, beside off" + mb, "Keystroke/Spelling" + arg,
                                    "Keystroke/Memo" + arg, "time", TargetKind::MillisecondsMoreAtMost, 0.2});
                    rows.push_back({"keystroke while the spelling count runs" + mb, "Keystroke/DuringCount" + arg,
                                    "Scan/Floor" + arg, "time", TargetKind::MillisecondsAtMost, 1});
                }
                if (script == Script::Ascii && size > BlockCommandSize) {
                    add("SpellCount/Thread", BM_SpellCount, size, script)->Iterations(2);
                    rows.push_back({"whole text's spelling counted off the GUI thread" + mb, "SpellCount/Thread" + arg,
                                    "Scan/Floor" + arg, "time", TargetKind::MillisecondsAtMost, 3000});
                }
                rows.push_back({"find keystroke with count" + mb, "FindKey/Memo" + arg,
                                "Scan/Floor" + arg, "time", TargetKind::MillisecondsAtMost,
                                size == BlockCommandSize ? 30.0 : 150.0});
                rows.push_back({"whole-word find keystroke with count" + mb, "WholeWordKey/Memo" + arg,
                                "Scan/Floor" + arg, "time",
                                size == BlockCommandSize ? TargetKind::MillisecondsAtMost : TargetKind::None, 30});
                rows.push_back({"F8 to the next problem" + mb, "NextProblem/Memo" + arg, "Scan/Floor" + arg,
                                "time", size > BlockCommandSize ? TargetKind::MillisecondsAtMost : TargetKind::None, 5});
            }
            rows.push_back({"save" + mb, "Save/Memo" + arg, "Save/Floor" + arg, "time",
                            size >= BlockCommandSize ? TargetKind::RatioAtMost : TargetKind::None, 1.5});
            if (size >= BlockCommandSize) {
                add("StoreKey/Store", BM_StoreKey, size, script);
                add("Snapshot/Store", BM_Snapshot, size, script);
                rows.push_back({"the text's copy in a keystroke" + mb, "StoreKey/Store" + arg,
                                "Keystroke/Memo" + arg, "time", TargetKind::MillisecondsAtMost, 0.05});
                rows.push_back({"snapshot beside the save" + mb, "Snapshot/Store" + arg, "Save/Memo" + arg});
            }
            rows.push_back({"memory" + mb, "Load/Memo" + arg, "Load/Plain" + arg, "MiB",
                            TargetKind::RatioAtMost, 1.3});
            if (size == BlockCommandSize) {
                add("Remove/Form", BM_Remove, size, script);
                add("EditOk/Form", BM_EditOk, size, script);
                rows.push_back({"Remove" + mb, "Remove/Form" + arg, "Scan/Floor" + arg, "time",
                                TargetKind::MillisecondsAtMost, 40});
                rows.push_back({"Edit, Ok" + mb, "EditOk/Form" + arg, "Scan/Floor" + arg, "time",
                                TargetKind::MillisecondsAtMost, 40});
                add("ReplaceAll/Memo", BM_ReplaceAll<false>, size, script);
                add("ReplacePattern/Memo", BM_ReplaceAll<true>, size, script);
                rows.push_back({"Replace all, a word once per block" + mb, "ReplaceAll/Memo" + arg,
                                "Scan/Floor" + arg, "time", TargetKind::MillisecondsAtMost, 1000});
                rows.push_back({"Replace all by a pattern, a word once per block" + mb,
                                "ReplacePattern/Memo" + arg, "Scan/Floor" + arg, "time",
                                TargetKind::MillisecondsAtMost, 1500});
                if (script == Script::Ascii) {
                    add("JournalSize/Journal", BM_JournalSize, size, script)->Iterations(1)->Repetitions(1);
                    add("JournalSize/Typed", BM_TypedSize, size, script)->Iterations(1)->Repetitions(1);
                    rows.push_back({"journal after 10,000 keys" + mb, "JournalSize/Journal" + arg,
                                    "JournalSize/Typed" + arg, "KiB"});
                }
            }
            if (script == Script::Ascii && size >= BlockCommandSize) {
                add("Select/Form", BM_Select, size, script);
                add("Move/Form", BM_Move, size, script);
                add("UndoRemove/Form", BM_UndoRemove, size, script);
                const bool large = size > BlockCommandSize;
                rows.push_back({"select an entry" + mb, "Select/Form" + arg, "Scan/Floor" + arg,
                                "time", large ? TargetKind::MillisecondsAtMost : TargetKind::None, 2});
                rows.push_back({"move a block down" + mb, "Move/Form" + arg, "Scan/Floor" + arg,
                                "time", large ? TargetKind::None : TargetKind::MillisecondsAtMost, 40});
                rows.push_back({"undo a Remove" + mb, "UndoRemove/Form" + arg, "Scan/Floor" + arg,
                                "time", large ? TargetKind::None : TargetKind::MillisecondsAtMost, 40});
            }
        }
    }
    {
        const std::string arg = '/' + std::to_string(30000) + "/0";
        add("ReplaceEveryE/Memo", BM_ReplaceEveryE, 30000, Script::Ascii)->Iterations(1);
        rows.push_back({"Replace all of every e, 30 MB", "ReplaceEveryE/Memo" + arg, "Load/Memo" + arg,
                        "time", TargetKind::RatioAtMost, 2});
        rows.push_back({"memory of Replace all of every e, 30 MB", "ReplaceEveryE/Memo" + arg,
                        "Load/Memo" + arg, "MiB", TargetKind::RatioAtMost, 1.5});
        add("Suggest/Word", BM_Suggest, 0, Script::Ascii);
        add("Check/Word", BM_SpellCheck, 0, Script::Ascii);
        rows.push_back({"suggestions for a misspelt word", "Suggest/Word/0/0", "Check/Word/0/0", "time",
                        TargetKind::MillisecondsAtMost, 50});
        add("FindPaint/Tints", BM_FindPaint<true>, 10, Script::Ascii);
        add("FindPaint/Plain", BM_FindPaint<false>, 10, Script::Ascii);
        rows.push_back({"page painted with find tints, 10,000-character line", "FindPaint/Tints/10/0",
                        "FindPaint/Plain/10/0", "time", TargetKind::MillisecondsAtMost, 16});
    }
    for (const int size : ExportSizes) {
        const std::string arg = '/' + std::to_string(size) + "/0";
        const std::string mb = ", " + sizeLabel(size);
        add("Export/Html", BM_Export<ExportFormat::Html>, size, Script::Ascii);
        add("Export/Markdown", BM_Export<ExportFormat::Markdown>, size, Script::Ascii);
        add("Export/Cmark", BM_ExportCmark, size, Script::Ascii);
        add("Export/HtmlOptions", BM_ExportVariant<WithEveryOption>, size, Script::Ascii);
        add("Export/HtmlCommonMark", BM_ExportVariant<AsCommonMark>, size, Script::Ascii);
        add("Export/Anchors", BM_ExportVariant<WithAnchors>, size, Script::Ascii);
        add("Export/Changes", BM_ExportVariant<WithChanges>, size, Script::Ascii);
        rows.push_back({"export to HTML with --anchors" + mb, "Export/Anchors" + arg, "Export/Cmark" + arg, "time",
                        TargetKind::RatioAtMost, 1.5});
        rows.push_back({"export to HTML with --anchors --changes --dates" + mb, "Export/Changes" + arg,
                        "Export/Cmark" + arg, "time", TargetKind::RatioAtMost, 1.5});
        rows.push_back({"export to HTML with every page option" + mb, "Export/HtmlOptions" + arg, "Export/Cmark" + arg,
                        "time", TargetKind::RatioAtMost, 1.5});
        rows.push_back({"export to HTML, answers in CommonMark" + mb, "Export/HtmlCommonMark" + arg,
                        "Export/Cmark" + arg, "time", TargetKind::RatioAtMost, 1.5});
        add("Size/Input", BM_InputSize, size, Script::Ascii)->Iterations(1)->Repetitions(1);
        rows.push_back({"export to HTML" + mb, "Export/Html" + arg, "Export/Cmark" + arg, "time",
                        TargetKind::RatioAtMost, 1});
        rows.push_back({"export to Markdown" + mb, "Export/Markdown" + arg, "Export/Cmark" + arg, "time",
                        TargetKind::RatioAtMost, 1});
        rows.push_back({"export to HTML, memory beside the input" + mb, "Export/Html" + arg, "Size/Input" + arg,
                        "MiB", TargetKind::RatioAtMost, 3});
        rows.push_back({"export to Markdown, memory beside the input" + mb, "Export/Markdown" + arg,
                        "Size/Input" + arg, "MiB", TargetKind::RatioAtMost, 3});
    }
    add("Anchors/Distinct", BM_AnchorBlocks<Blocks::Distinct>, AnchorBlocks, Script::Ascii);
    add("Anchors/Numbered", BM_AnchorBlocks<Blocks::Numbered>, AnchorBlocks, Script::Ascii);
    add("Anchors/Same", BM_AnchorBlocks<Blocks::Same>, AnchorBlocks, Script::Ascii);
    const std::string blocks = '/' + std::to_string(AnchorBlocks) + "/0";
    rows.push_back({"anchors of 500k blocks \"Q1\"...\"Qn\", beside as many distinct questions",
                    "Anchors/Numbered" + blocks, "Anchors/Distinct" + blocks, "time", TargetKind::RatioAtMost, 2});
    rows.push_back({"anchors of 500k blocks of the same question, beside as many distinct ones",
                    "Anchors/Same" + blocks, "Anchors/Distinct" + blocks, "time", TargetKind::RatioAtMost, 2});
    for (const int size : LongLineSizes) {
        const std::string arg = '/' + std::to_string(size) + "/0";
        const std::string mb = ", " + sizeLabel(size);
        add("LongLineReplaceAll/Unbreakable", BM_LongLineReplaceAll, size, Script::Ascii)->Iterations(2);
        rows.push_back({"Replace all in a line without blanks" + mb, "LongLineReplaceAll/Unbreakable" + arg,
                        "LongLineLoad/Unbreakable" + arg, "time", TargetKind::RatioAtMost, 2});
        add("LongLineLoad/Unbreakable", BM_LongLineLoad<LongLine::Unbreakable>, size, Script::Ascii);
        add("LongLineLoad/Words", BM_LongLineLoad<LongLine::Words>, size, Script::Ascii);
        // Seconds a key at 10 MB: a few keys say enough.
        add("LongLineKey/Unbreakable", BM_LongLineKey<LongLine::Unbreakable>, size, Script::Ascii)->Iterations(4);
        add("LongLineKey/Words", BM_LongLineKey<LongLine::Words>, size, Script::Ascii)->Iterations(4);
        rows.push_back({"open a line without blanks" + mb, "LongLineLoad/Unbreakable" + arg,
                        "LongLineLoad/Words" + arg, "time", TargetKind::RatioAtMost, 2});
        rows.push_back({"key in a line without blanks" + mb, "LongLineKey/Unbreakable" + arg,
                        "LongLineKey/Words" + arg, "time", TargetKind::MillisecondsAtMost, 50});
    }
    for (const Comparison &row : registerImportHtmlBenchmarks())
        rows.push_back(row);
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

    // Journals of the forms' texts go to the scratch folder, never the user's.
    setenv("XDG_STATE_HOME", scratchFile("state").c_str(), 1);
    QApplication application(argc, argv);
    // Medians of five by default; flags given on the command line come later and win.
    std::vector<char *> arguments{argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregatesOnly = "--benchmark_display_aggregates_only=true";
    arguments.push_back(repetitions.data());
    arguments.push_back(aggregatesOnly.data());
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;

    const std::vector<Comparison> rows = registerBenchmarks();
    SummaryReporter reporter(isatty(STDOUT_FILENO) ? SummaryReporter::OO_ColorTabular
                                                   : SummaryReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(std::cout, rows);
    printLoadAverage(std::cout);

    forms.reset();
    loaded.reset();
    benchmark::Shutdown();
    return 0;
}
