// SPDX-License-Identifier: GPL-3.0-or-later
#include "textwindow.h"

#include "document/blocks.h"
#include "document/questionindex.h"
#include "platform/findbar.h"
#include "platform/listbox.h"
#include "platform/memo.h"
#include "platform/problembar.h"
#include "platform/spelling.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace {

// The window kept between benchmarks, with the kilobytes and script of the document it holds;
// loadedWindow compares all three to decide whether to reuse it.
std::unique_ptr<TextWindow> loaded;
int loadedSize = 0;
Script loadedScript = Script::Ascii;

} // namespace

void settle()
{
    // One pass delivers the events already posted, such as deferred layout and paint, so the work
    // a change leaves falls where the caller measures it.
    QCoreApplication::processEvents();
}

void applyTextAreaLook(QPlainTextEdit &edit)
{
    edit.setFixedSize(484, 250);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

Spelling &benchSpelling()
{
    static Spelling spelling(Speller::systemFolders(), QDir::tempPath() + QStringLiteral("/nobrex-bench-words"),
                             QDir::tempPath() + QStringLiteral("/nobrex-bench.conf"));
    // These two steps run on every call, not only the first, so each call turns spelling off
    // again; whoever wants it on enables it afterwards, as SpellingOn does.
    spelling.waitForLoad();
    spelling.setEnabled(false);
    return spelling;
}

SpellingOn::SpellingOn()
{
    // settle delivers what the switch left pending before the benchmark's first timed step.
    benchSpelling().setEnabled(true);
    settle();
}

SpellingOn::~SpellingOn()
{
    // Off again, so the next benchmark starts with the same spelling state every other one does.
    benchSpelling().setEnabled(false);
    settle();
}

TextWindow::TextWindow()
{
    // Stacked top to bottom in the order of addWidget: list, memo, problem bar, find bar, with no
    // margins or gaps between them.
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
    problems->setSpelling(spelling);
    finder = new FindBar(memo, &m_window);
    layout->addWidget(list);
    layout->addWidget(memo);
    layout->addWidget(problems);
    layout->addWidget(finder);
    // Every change refreshes the list's encoding and then its rows from the memo's question index,
    // which listFollowsText later checks.
    QObject::connect(memo, &Memo::changed, list, [this] {
        list->setEncoding(memo->textCopy().encoding());
        list->showIndex(memo->questionIndex(), *memo);
    });
    // Shown and settled, so the first layout and paint are done before any document is loaded.
    m_window.show();
    settle();
}

Script scriptOf(const benchmark::State &state)
{
    // Range 0 is the size in kilobytes, range 1 the script.
    return Script(state.range(1));
}

TextWindow &loadedWindow(const benchmark::State &state)
{
    const int kilobytes = int(state.range(0));
    const Script script = scriptOf(state);
    if (!loaded || loadedSize != kilobytes || loadedScript != script) {
        // The old window goes before the new one is built, so two large documents are never held
        // at once.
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
    // Before any load this asks for faqText(0, Script::Ascii).
    return faqText(loadedSize, loadedScript);
}

void closeLoadedWindow()
{
    loaded.reset();
}

bool listFollowsText(const TextWindow &window)
{
    // Equal only when the list's rows match the question entries read from the memo's current
    // text.
    return window.list->items() == questionEntries(*window.memo);
}

int middleHeading(const Lines &lines, const std::string &text)
{
    const int blocks = countSeparators(text);
    return LocateBlock(lines, blocks / 2).value_or(0) + 1;
}

bool PaintCounter::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        ++paints;
    // Returning false lets every paint reach the widget; the filter only counts.
    return false;
}

void pressKey(QWidget *widget, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // sendEvent delivers at once, so the key's edit is done before the release is sent and before
    // pressKey returns.
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(widget, &release);
}

void sendKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QCoreApplication::sendEvent(widget, &release);
}

void TypeAndErase::nextKey()
{
    // Alternates, so after an even number of keys the text is back as loaded.
    if (m_typed)
        pressKey(m_widget, Qt::Key_Backspace, QString());
    else
        pressKey(m_widget, Qt::Key_X, QStringLiteral("x"));
    m_typed = !m_typed;
}

void TypeAndErase::finish()
{
    // Only after an odd number of keys is an "x" left; erasing it lets the caller compare the text
    // with the loaded one.
    if (m_typed) {
        pressKey(m_widget, Qt::Key_Backspace, QString());
        settle();
        m_typed = false;
    }
}
