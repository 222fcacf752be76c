// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents.h"

#include "document/lines.h"

#include <benchmark/benchmark.h>

#include <QObject>
#include <QWidget>

#include <string>

class FindBar;
class Memo;
class ListBox;
class ProblemBar;
class QPlainTextEdit;
class SpellMarks;
class Spelling;

// Everything a change leaves pending: layout, the list's rows and the paint of both.
void settle();

// The text area's size and scroll bars, for the memo and its plain floor alike.
void applyTextAreaLook(QPlainTextEdit &edit);

// The system's dictionary, off until a benchmark turns it on; its choices are kept apart from
// the user's.
Spelling &benchSpelling();

// Spelling on for one benchmark.
class SpellingOn
{
public:
    SpellingOn();
    ~SpellingOn();
    SpellingOn(const SpellingOn &) = delete;
    SpellingOn &operator=(const SpellingOn &) = delete;
};

// The text area as the main window holds it, 484 by 250, with the question list above it
// following every change.
class TextWindow
{
public:
    TextWindow();

    ListBox *list;
    Memo *memo;
    SpellMarks *spelling;
    ProblemBar *problems;
    FindBar *finder;

private:
    QWidget m_window;
};

// The second argument of every benchmark on a generated document: its script.
Script scriptOf(const benchmark::State &state);

// The window with the benchmark's document loaded. Loading 30 MB takes seconds, and the
// benchmarks of one document run one after another, so the window is kept until another
// document is asked for, or until it is closed.
TextWindow &loadedWindow(const benchmark::State &state);
const std::string &loadedText();
void closeLoadedWindow();

bool listFollowsText(const TextWindow &window);

// The line index of the heading of the middle block.
int middleHeading(const Lines &lines, const std::string &text);

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override;
};

// A key pressed and released: with its text, or with modifiers.
void pressKey(QWidget *widget, Qt::Key key, const QString &text);
void sendKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers);

// "x" typed and taken away again with Backspace, in turn, so that the text stays the same
// size however many keys a benchmark sends.
class TypeAndErase
{
public:
    explicit TypeAndErase(QWidget *widget) : m_widget(widget) {}
    void nextKey();
    // Takes the last "x" away, settled, if it is still there.
    void finish();

private:
    QWidget *m_widget;
    bool m_typed = false;
};
