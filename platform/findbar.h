// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/softcuts.h"
#include "document/sortedmarks.h"
#include "findlines.h"
#include "textsearch.h"

#include <QString>
#include <QWidget>

#include <vector>

class Memo;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QTextBlock;
class QTimer;
class QToolButton;

enum class FindMode
{
    Find,
    Replace,
};

// The find and replace bar under a text area. It searches the characters the text area
// shows, so a document reads the same in either encoding, and it edits only through the
// text area's own replacing, which keeps the capacity and makes Replace all one undo step.
// While it shows, the count of matches follows every edit from the lines the edit touched.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    FindBar(Memo *memo, QWidget *parent = nullptr);

    // Shows the bar with the text area's selection as the term when it is one line, and
    // gives the find field the keyboard.
    void open(FindMode mode);
    void close();

    void findNext();
    void findPrevious();
    // Replaces the selected match, if a match is selected, and goes to the next one. An
    // invalid pattern replaces nothing.
    void replace();
    void replaceAll();

    QLineEdit *findField;
    QLineEdit *replaceField;
    QCheckBox *matchCase;
    QCheckBox *wholeWords;
    QCheckBox *regularExpression;
    QLabel *countLabel;
    QLabel *noteLabel;
    QPushButton *replaceButton;
    QPushButton *replaceAllButton;
    QToolButton *closeButton;

Q_SIGNALS:
    // A match was selected in the text area, on this line.
    void matchSelected(int line);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createFields();
    void layOut();
    // The fields' and buttons' commands, and the bar's keys.
    void connectCommands();
    enum class Direction
    {
        Forward,
        Backward,
    };
    enum class Selecting
    {
        FirstMatch,
        Nothing,
    };
    // The search a keystroke starts: from the line of the position it was asked from to the
    // end, then from the top back to that line, a slice at a time, so that typing never waits
    // for a long text or a slow pattern.
    struct Sweep
    {
        qsizetype position = 0;
        // The start of position's line, and where the next slice begins.
        qsizetype origin = 0;
        SearchPlace place;
        // Past the end, on from the top.
        bool wrapped = false;
        Selecting selecting = Selecting::Nothing;
        // The matches from origin to the end, and from the top to origin.
        std::vector<TextMatch> after;
        std::vector<TextMatch> before;
    };

    void termEdited();
    void followField();
    // Searches from position; false when the term occurs nowhere.
    bool search(int position, Direction direction);
    void select(const TextMatch &match);
    void startSweep(qsizetype position, Selecting selecting);
    void stepSweep();
    void selectFromSweep();
    void finishSweep();
    void showCount();
    // Runs a search, and says so when the pattern was too complex for the engine.
    template <typename Search>
    void searchWithin(Search search);
    void textChanged(int position, int removed, int added);
    void setNote(const QString &note);
    void tintField(bool tinted);
    // The text area's characters prepared for the search.
    const QString &haystack();
    SearchOptions options() const;
    // The match the selection is, if it is one.
    std::optional<TextMatch> selectedMatch();
    // The text's position shown at a display position of the text area, and back.
    qsizetype textPosition(int display) const;
    int displayPosition(qsizetype text, SoftCuts::Side side) const;
    // The prepared line that holds position at, and where it starts: the haystack's, or a short
    // line's own characters prepared into kept.
    QStringView preparedLine(qsizetype at, qsizetype &start, QString &kept);
    // The last match starting at or before position.
    std::optional<TextMatch> previousMatch(qsizetype position);

    Memo *m_memo;
    QWidget *m_replaceRow;
    QShortcut *m_escapeInText;
    TextSearch m_search;
    // The text area's characters, one per position, kept across the keystrokes in the find
    // field and brought up to date after a few edits within a line, rather than copied again.
    QString m_haystack;
    int m_haystackPreparation = -1;
    // The text area's cuts at its last change, to tell the text's growth from the display's.
    std::size_t m_cuts = 0;
    PendingEdits m_pending;
    // Where every match starts, while the bar shows a count: in chunks, since a line of "a"
    // holds as many as it has characters and an edit in it moves those after it.
    ChunkedMarks<qsizetype> m_matches;
    bool m_counted = false;
    std::optional<Sweep> m_sweep;
    QTimer *m_sweepTimer = nullptr;
};
