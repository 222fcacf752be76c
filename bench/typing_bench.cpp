// SPDX-License-Identifier: GPL-3.0-or-later
// Typing and paging in the text area with its list, beside a plain scan of the same bytes.
#include "areas.h"
#include "textwindow.h"

#include "document/textstore.h"
#include "platform/memo.h"
#include "platform/problembar.h"

#include <QScrollBar>
#include <QTextBlock>

namespace {

void BM_Scan(benchmark::State &state)
{
    const std::string &text = faqText(int(state.range(0)), scriptOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(countSeparators(text));
}

// The middle block's separator broken by Backspace and mended by a hyphen, in turn: the
// heading after it changes its mark too, and the question index its entries; the problem bar
// shows and hides with the spelling on, as it does in the main window.
void BM_SeparatorKey(benchmark::State &state)
{
    const SpellingOn spellingOn;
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
    bool flickered = true;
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
        flickered = flickered && window.problems->isVisible() == broken;
        state.ResumeTiming();
    }
    if (broken) {
        pressKey(memo, Qt::Key_Minus, QStringLiteral("-"));
        settle();
    }
    if (!marked)
        state.SkipWithError("the heading's mark went stale");
    else if (!flickered)
        state.SkipWithError("the problem bar did not show and hide with the separator");
    else if (memo->textCopy().text() != loadedText() || !listFollowsText(window))
        state.SkipWithError("the text or the list went astray");
}

// What the text's copy adds to a keystroke: the typed character read back from the document
// through Qt's public API and put into a store of the same text, then taken out again, as
// Backspace does; the memo does the same on each key of Keystroke/Memo.
void BM_StoreKey(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    const TextSnapshot text = memo->textCopy().snapshot();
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

const Case SeparatorKey{"SeparatorKey/Memo", BM_SeparatorKey, Step::SeparatorKey};
const Case PageDownMemo{"PageDown/Memo", pageDown, Step::PageDown};
const Case StoreKey{"StoreKey/Store", BM_StoreKey, Step::StoreKey};

} // namespace

// One character typed into the middle block's heading, or taken away again with Backspace,
// so that the text stays the same size however many keystrokes there are.
void typeInMiddleHeading(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    const QTextBlock heading = memo->document()->findBlockByNumber(middleHeading(*memo, loadedText()));
    QTextCursor cursor(heading);
    cursor.movePosition(QTextCursor::EndOfBlock);
    memo->setTextCursor(cursor);
    settle();

    PaintCounter counter(memo->viewport());
    TypeAndErase keys(memo);
    for (auto _ : state) {
        keys.nextKey();
        settle();
    }
    keys.finish();
    if (counter.paints == 0)
        state.SkipWithError("the keystrokes were never painted");
    else if (memo->textCopy().text() != loadedText() || !listFollowsText(window))
        state.SkipWithError("the text or the list went astray");
}

// The view moved one page down, and back up at the end of the text, and painted there and
// then, structure marks included.
void pageDown(benchmark::State &state)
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

const Case ScanFloor{"Scan/Floor", BM_Scan, Step::Scan};
const Case KeystrokeMemo{"Keystroke/Memo", typeInMiddleHeading, Step::Keystroke};

std::vector<Row> typingRows()
{
    return {
        {Place::Keystroke, "keystroke", &KeystrokeMemo, &ScanFloor, {Mb06}},
        {Place::Keystroke, "keystroke", &KeystrokeMemo, &ScanFloor, {Mb6, Mb6Utf8}, millisecondsAtMost(1)},
        {Place::Keystroke, "keystroke", &KeystrokeMemo, &ScanFloor, {Mb30, Mb30Utf8}, millisecondsAtMost(3)},
        {Place::SeparatorKey, "separator broken or mended by a key, marks refreshed", &SeparatorKey, &ScanFloor,
         {Mb6, Mb6Utf8}, millisecondsAtMost(2)},
        {Place::SeparatorKey, "separator broken or mended by a key, marks refreshed", &SeparatorKey, &ScanFloor,
         {Mb06, Mb30, Mb30Utf8}},
        {Place::PageDown, "page down and paint", &PageDownMemo, &ScanFloor, LargeFaqs, millisecondsAtMost(16)},
        {Place::StoreKey, "the text's copy in a keystroke", &StoreKey, &KeystrokeMemo, LargeFaqs,
         millisecondsAtMost(0.05)},
    };
}
