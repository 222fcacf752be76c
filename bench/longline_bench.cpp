// SPDX-License-Identifier: GPL-3.0-or-later
// A file of one long line without blanks, beside a line of the same size made of words and
// the same words in short lines: opening it, the keys a user types in it and Replace all; and
// the find bar's steps in a line of nothing but "a".
#include "areas.h"
#include "textwindow.h"

#include "document/textstore.h"
#include "platform/findbar.h"
#include "platform/memo.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStringMatcher>
#include <QTextBlock>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include <time.h>

namespace {

constexpr Document Mb1{1000};
constexpr Document Mb10{10000};
constexpr Document Mb3{3000};
constexpr Document Mb30Line{30000};

// A file of one long line opened in the text area, in a fresh process as the other loads.
template <LongLine Kind>
void BM_LongLineLoad(benchmark::State &state)
{
    measureLoadOf(state, "memo", longLineFile(int(state.range(0)), Kind));
}

// The windows of one size, each with its file loaded: a key's repetitions, and the keys of
// every kind, find the file open, as a user does. Loading 10 MB takes seconds.
std::map<LongLine, std::unique_ptr<TextWindow>> windows;
int windowsSize = 0;

TextWindow &longLineWindow(int kilobytes, LongLine kind)
{
    if (windowsSize != kilobytes) {
        windows.clear();
        windowsSize = kilobytes;
    }
    std::unique_ptr<TextWindow> &window = windows[kind];
    if (!window) {
        closeLoadedWindow();
        window = std::make_unique<TextWindow>();
        window->memo->load(longLineFile(kilobytes, kind));
        settle();
    }
    return *window;
}

// The caret in the middle of the text, halfway through its display paragraph: clear of a
// cut, so that every key edits the same characters.
void placeCaretMidway(Memo *memo)
{
    const QTextBlock middle = memo->document()->findBlock(memo->document()->characterCount() / 2);
    QTextCursor cursor(middle);
    cursor.setPosition(middle.position() + middle.length() / 2);
    memo->setTextCursor(cursor);
    settle();
}

enum class Edit { Type, Backspace, Delete, Paste };

constexpr int PastedLength = 100;

// What is pasted: letters alone into the line without them, words otherwise.
QString pastedText(LongLine kind)
{
    QString text;
    for (int i = 0; text.size() < PastedLength; ++i)
        text += kind != LongLine::Unbreakable && i % 7 == 6 ? u' ' : QChar(u'a' + i % 26);
    return text;
}

Qt::Key keyOf(QChar c)
{
    return c == u' ' ? Qt::Key_Space : Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a'));
}

// The key the user waits for, settled.
void press(Memo *memo, Edit edit)
{
    switch (edit) {
    case Edit::Type:
        pressKey(memo, Qt::Key_X, QStringLiteral("x"));
        break;
    case Edit::Backspace:
        pressKey(memo, Qt::Key_Backspace, QString());
        break;
    case Edit::Delete:
        pressKey(memo, Qt::Key_Delete, QString());
        break;
    case Edit::Paste:
        sendKey(memo, Qt::Key_V, Qt::ControlModifier);
        break;
    }
    settle();
}

// The text and caret as they were before the key at the caret's old place, also by keys.
void putBack(Memo *memo, Edit edit, int at, QChar taken)
{
    switch (edit) {
    case Edit::Type:
        pressKey(memo, Qt::Key_Backspace, QString());
        break;
    case Edit::Backspace:
        pressKey(memo, keyOf(taken), QString(taken));
        break;
    case Edit::Delete:
        pressKey(memo, keyOf(taken), QString(taken));
        sendKey(memo, Qt::Key_Left, Qt::NoModifier);
        break;
    case Edit::Paste: {
        QTextCursor pasted = memo->textCursor();
        pasted.setPosition(at);
        pasted.setPosition(memo->textCursor().position(), QTextCursor::KeepAnchor);
        memo->setTextCursor(pasted);
        pressKey(memo, Qt::Key_Backspace, QString());
        break;
    }
    }
    settle();
}

std::ptrdiff_t growthOf(Edit edit)
{
    switch (edit) {
    case Edit::Type:
        return 1;
    case Edit::Backspace:
    case Edit::Delete:
        return -1;
    case Edit::Paste:
        return PastedLength;
    }
    return 0;
}

// One key in the middle of the text with its change event, the list's update and the repaint,
// settled. The text is put back outside the timing, so every key finds the file as it was.
template <LongLine Kind, Edit Key>
void BM_LongLineKey(benchmark::State &state)
{
    Memo *memo = longLineWindow(int(state.range(0)), Kind).memo;
    if (memo->shown().showsPieces() != (Kind != LongLine::ShortLines)) {
        state.SkipWithError("the long line is not shown in pieces, or the short lines are");
        return;
    }
    QGuiApplication::clipboard()->setText(pastedText(Kind));
    placeCaretMidway(memo);
    const std::string before = memo->textCopy().text();
    bool edited = true;
    for (auto _ : state) {
        state.PauseTiming();
        const int at = memo->textCursor().position();
        const QChar taken = memo->document()->characterAt(Key == Edit::Backspace ? at - 1 : at);
        const std::size_t size = memo->textCopy().snapshot().size();
        state.ResumeTiming();
        press(memo, Key);
        state.PauseTiming();
        edited = edited && std::ptrdiff_t(memo->textCopy().snapshot().size() - size) == growthOf(Key);
        putBack(memo, Key, at, taken);
        state.ResumeTiming();
    }
    if (!edited)
        state.SkipWithError("a key did not change the text as it should");
    else if (memo->textCopy().text() != before)
        state.SkipWithError("the text went astray");
}

// Replace all of every "e" in one long line without blanks by "E", settled; undone outside
// the timing.
void BM_LongLineReplaceAll(benchmark::State &state)
{
    const std::string &file = longLineFile(int(state.range(0)), LongLine::Unbreakable);
    closeLoadedWindow();
    TextWindow window;
    window.memo->load(file);
    settle();
    const std::string before = window.memo->textCopy().text();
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
    if (replaced == 0 || window.memo->textCopy().text() != before)
        state.SkipWithError("nothing was replaced, or the undo did not give the text back");
}

// A title, one line of kilobytes * 1000 "a"s and a last line: every character of the line a
// match of "a", and a run that "(a*)*\1c" backtracks in without end.
const std::string &lineOfAsFile(int kilobytes)
{
    static std::map<int, std::string> files;
    std::string &path = files[kilobytes];
    if (path.empty()) {
        path = scratchFile("as-" + std::to_string(kilobytes) + "k.txt");
        std::ofstream out(path, std::ios::binary);
        out << "Title\r\n" << std::string(std::size_t(kilobytes) * 1000, 'a') << "\r\nlast\r\n";
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + path);
    }
    return path;
}

std::unique_ptr<TextWindow> asWindow;
int asWindowSize = 0;

TextWindow &lineOfAsWindow(int kilobytes)
{
    if (asWindowSize != kilobytes || !asWindow) {
        asWindow.reset();
        closeLoadedWindow();
        asWindow = std::make_unique<TextWindow>();
        asWindow->memo->load(lineOfAsFile(kilobytes));
        asWindowSize = kilobytes;
        settle();
    }
    return *asWindow;
}

// "a" as it is; "(a)" as a pattern, replaced by "<\1>"; "(a*)*\1c", which the engine gives up on.
enum class Term { Plain, Pattern, Backtracking };
enum class FindStep { Next, Previous, Slice, Replace };

bool counting(const FindBar *finder)
{
    return finder->countLabel->text().startsWith(QStringLiteral("Counting"));
}

// The term typed into the find field, its last character a key, as a user completes it.
void typeTerm(FindBar *finder, Term term)
{
    const QString typed = term == Term::Plain ? QStringLiteral("a")
                          : term == Term::Pattern ? QStringLiteral("(a)")
                                                  : QStringLiteral("(a*)*\\1c");
    finder->findField->setText(typed.chopped(1));
    pressKey(finder->findField, Qt::Key_unknown, typed.right(1));
}

void takeStep(FindBar *finder, FindStep step)
{
    switch (step) {
    case FindStep::Next:
        finder->findNext();
        break;
    case FindStep::Previous:
        finder->findPrevious();
        break;
    case FindStep::Replace:
        finder->replace();
        break;
    case FindStep::Slice:
        QCoreApplication::processEvents();
        return;
    }
    settle();
}

// The GUI thread's own CPU time, which other processes on a busy machine do not inflate.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One step of the find bar in the middle of the line, settled: F3, Shift+F3, Replace of the
// match selected there, or one slice of the count (the events one pass of the event loop
// takes while the count runs), timed by hand, the slowest of the ten and the mean of the
// step's own CPU time as counters. Next, Previous and Replace find the count whole, as a
// pattern's Find previous reads it; a Replace is undone outside the timing.
template <Term T, FindStep S>
void BM_LongLineFind(benchmark::State &state)
{
    TextWindow &window = lineOfAsWindow(int(state.range(0)));
    Memo *memo = window.memo;
    FindBar *finder = window.finder;
    const std::string before = memo->textCopy().text();
    finder->open(FindMode::Replace);
    finder->matchCase->setChecked(true);
    finder->regularExpression->setChecked(T != Term::Plain);
    finder->replaceField->setText(T == Term::Plain ? QStringLiteral("b") : QStringLiteral("<\\1>"));
    typeTerm(finder, T);
    while (S != FindStep::Slice && counting(finder))
        QCoreApplication::processEvents();
    settle();
    bool selected = true;
    double slowest = 0;
    double cpu = 0;
    for (auto _ : state) {
        if (S == FindStep::Slice && !counting(finder)) {
            pressKey(finder->findField, Qt::Key_Backspace, QString());
            typeTerm(finder, T);
        } else if (S != FindStep::Slice) {
            placeCaretMidway(memo);
            if (S == FindStep::Replace)
                finder->findNext();
            settle();
        }
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadSeconds();
        takeStep(finder, S);
        cpu += threadSeconds() - cpuStart;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds);
        selected = selected && (T == Term::Backtracking || S == FindStep::Slice || memo->textCursor().hasSelection());
        if (S == FindStep::Replace) {
            memo->undo();
            settle();
        }
    }
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["step_cpu_ms"] = cpu * 1000 / double(state.iterations());
    const bool gaveUp = finder->noteLabel->text() == QStringLiteral("Pattern too complex");
    finder->close();
    settle();
    if (T == Term::Backtracking && !gaveUp)
        state.SkipWithError("the pattern was not given up on");
    else if (!selected)
        state.SkipWithError("no match was selected");
    else if (memo->textCopy().text() != before)
        state.SkipWithError("the text went astray");
}

// The same line's characters searched once for a letter it does not hold.
void BM_LongLineFindFloor(benchmark::State &state)
{
    const QString line(qsizetype(state.range(0)) * 1000, u'a');
    const QStringMatcher matcher(QStringLiteral("b"));
    for (auto _ : state)
        benchmark::DoNotOptimize(matcher.indexIn(line));
}

template <Term T, FindStep S>
constexpr Case findCase(const char *name)
{
    return {name, BM_LongLineFind<T, S>, Step::Unordered, Clock::Manual, 10, 1};
}

const Case FindFloor{"LongLineFind/Floor", BM_LongLineFindFloor, Step::Unordered, Clock::Real, 10, 1};
const Case NextPlain = findCase<Term::Plain, FindStep::Next>("LongLineFind/NextPlain");
const Case PreviousPlain = findCase<Term::Plain, FindStep::Previous>("LongLineFind/PreviousPlain");
const Case SlicePlain = findCase<Term::Plain, FindStep::Slice>("LongLineFind/SlicePlain");
const Case ReplacePlain = findCase<Term::Plain, FindStep::Replace>("LongLineFind/ReplacePlain");
const Case NextPattern = findCase<Term::Pattern, FindStep::Next>("LongLineFind/NextPattern");
const Case PreviousPattern = findCase<Term::Pattern, FindStep::Previous>("LongLineFind/PreviousPattern");
const Case SlicePattern = findCase<Term::Pattern, FindStep::Slice>("LongLineFind/SlicePattern");
const Case ReplacePattern = findCase<Term::Pattern, FindStep::Replace>("LongLineFind/ReplacePattern");
const Case NextBacktracking = findCase<Term::Backtracking, FindStep::Next>("LongLineFind/NextBacktracking");
const Case PreviousBacktracking
    = findCase<Term::Backtracking, FindStep::Previous>("LongLineFind/PreviousBacktracking");

Row findRow(const char *label, const Case &figure)
{
    return {Place::LongLine, label, &figure, &FindFloor, {Mb3, Mb30Line}, millisecondsAtMost(50)};
}

const Case LoadUnbreakable{"LongLineLoad/Unbreakable", BM_LongLineLoad<LongLine::Unbreakable>, Step::Unordered,
                           Clock::Manual};
const Case LoadWords{"LongLineLoad/Words", BM_LongLineLoad<LongLine::Words>, Step::Unordered, Clock::Manual};
const Case LoadShortLines{"LongLineLoad/ShortLines", BM_LongLineLoad<LongLine::ShortLines>, Step::Unordered,
                          Clock::Manual};
const Case ReplaceUnbreakable{"LongLineReplaceAll/Unbreakable", BM_LongLineReplaceAll, Step::Unordered,
                              Clock::Real, 2};

// One key per repetition: the p95 is that of single keys, over twenty.
constexpr int KeyRepetitions = 20;

template <LongLine Kind, Edit Key>
constexpr Case keyCase(const char *name)
{
    return {name, BM_LongLineKey<Kind, Key>, Step::Unordered, Clock::Real, 1, KeyRepetitions};
}

const Case TypeUnbreakable = keyCase<LongLine::Unbreakable, Edit::Type>("LongLineType/Unbreakable");
const Case TypeWords = keyCase<LongLine::Words, Edit::Type>("LongLineType/Words");
const Case TypeShort = keyCase<LongLine::ShortLines, Edit::Type>("LongLineType/ShortLines");
const Case BackspaceUnbreakable = keyCase<LongLine::Unbreakable, Edit::Backspace>("LongLineBackspace/Unbreakable");
const Case BackspaceWords = keyCase<LongLine::Words, Edit::Backspace>("LongLineBackspace/Words");
const Case BackspaceShort = keyCase<LongLine::ShortLines, Edit::Backspace>("LongLineBackspace/ShortLines");
const Case DeleteUnbreakable = keyCase<LongLine::Unbreakable, Edit::Delete>("LongLineDelete/Unbreakable");
const Case DeleteWords = keyCase<LongLine::Words, Edit::Delete>("LongLineDelete/Words");
const Case DeleteShort = keyCase<LongLine::ShortLines, Edit::Delete>("LongLineDelete/ShortLines");
const Case PasteUnbreakable = keyCase<LongLine::Unbreakable, Edit::Paste>("LongLinePaste/Unbreakable");
const Case PasteWords = keyCase<LongLine::Words, Edit::Paste>("LongLinePaste/Words");
const Case PasteShort = keyCase<LongLine::ShortLines, Edit::Paste>("LongLinePaste/ShortLines");

// A key in the long line beside the same key in the short lines of the same size.
Row keyRow(const char *label, const Case &figure, const Case &floor)
{
    return {Place::LongLine, label, &figure, &floor, {Mb1, Mb10}, millisecondsAtMost(16), "time", Statistic::P95};
}

} // namespace

void closeLongLineWindows()
{
    windows.clear();
    asWindow.reset();
}

std::vector<Row> longLineRows()
{
    return {
        // Beside opening the same bytes in short lines: opening the line itself, once the
        // longest part, now costs a third of that.
        {Place::LongLine, "Replace all in a line without blanks", &ReplaceUnbreakable, &LoadShortLines, {Mb1, Mb10},
         ratioAtMost(2)},
        {Place::LongLine, "open a line without blanks", &LoadUnbreakable, &LoadShortLines, {Mb1, Mb10},
         ratioAtMost(1.25)},
        {Place::LongLine, "open a line of words", &LoadWords, &LoadShortLines, {Mb1, Mb10}, ratioAtMost(1.25)},
        keyRow("a character typed in a line without blanks", TypeUnbreakable, TypeShort),
        keyRow("Backspace in a line without blanks", BackspaceUnbreakable, BackspaceShort),
        keyRow("Delete in a line without blanks", DeleteUnbreakable, DeleteShort),
        keyRow("100 characters pasted into a line without blanks", PasteUnbreakable, PasteShort),
        keyRow("a character typed in a line of words", TypeWords, TypeShort),
        keyRow("Backspace in a line of words", BackspaceWords, BackspaceShort),
        keyRow("Delete in a line of words", DeleteWords, DeleteShort),
        keyRow("100 characters pasted into a line of words", PasteWords, PasteShort),
        findRow("F3 to \"a\" in a line of \"a\"", NextPlain),
        findRow("Shift+F3 to \"a\" in a line of \"a\"", PreviousPlain),
        findRow("a slice of the count of \"a\" in a line of \"a\"", SlicePlain),
        findRow("Replace of \"a\" in a line of \"a\"", ReplacePlain),
        findRow("F3 to pattern \"(a)\" in a line of \"a\"", NextPattern),
        findRow("Shift+F3 to pattern \"(a)\" in a line of \"a\"", PreviousPattern),
        findRow("a slice of the count of pattern \"(a)\" in a line of \"a\"", SlicePattern),
        findRow("Replace of pattern \"(a)\" by \"<\\1>\" in a line of \"a\"", ReplacePattern),
        findRow("F3 to pattern \"(a*)*\\1c\", given up on, in a line of \"a\"", NextBacktracking),
        findRow("Shift+F3 to pattern \"(a*)*\\1c\", given up on, in a line of \"a\"", PreviousBacktracking),
    };
}
