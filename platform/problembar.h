// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/questionduplicates.h"

#include <QString>
#include <QTextCursor>
#include <QWidget>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

class DuplicateComparison;
class Memo;
class SpellMarks;
class QLabel;
class QPushButton;
class QToolButton;
class QTimer;

// The slim bar under the text that says how many structure problems the text has (lines that
// look like a separator or a divider but are none, blocks without a divider) and how many
// questions may repeat an earlier one, and what is
// wrong at the current one, as text that the keyboard and a screen reader reach, with a
// button to ignore it. It shows when a document with problems opens or an edit makes the
// first one, and gives its room back when none is left or the user closes it.
class ProblemBar : public QWidget
{
    Q_OBJECT

public:
    explicit ProblemBar(Memo *memo, QWidget *parent = nullptr);
    // Stops a comparison still running; it ends with the question it is at.
    ~ProblemBar() override;

    // Selects the next problem line after the caret's line, or the previous one before it,
    // round the end of the text, shows it, gives the text the keyboard and says what the
    // line lacks.
    void goToNext();
    void goToPrevious();
    // The next or previous misspelt word, the bar shown with the whole text's count.
    void goToNextMisspelt();
    void goToPreviousMisspelt();
    void setSpelling(SpellMarks *spelling);
    // Another document: a bar closed for the one before shows again for its problems.
    void startDocument();
    void close();
    // The problems were found anew without an edit.
    void recount() { textChanged(); }
    // The questions that may repeat an earlier one, in step with the text, those whose line's
    // text is ignored left out; ordered by the later question. While the whole text waits to
    // be compared, after a load or a change to all of it, none: that comparison runs on a
    // thread of its own, and duplicatesChanged() tells when it is done.
    std::vector<QuestionDuplicates::Note> duplicateNotes();
    // How long after a change the questions it changed are compared: a burst of keys is
    // compared once, after it, and no key waits for it.
    static constexpr int CompareDelay = 200;
    // "Question 12 may repeat question 4: How do I ...".
    QString duplicateNote(const QuestionDuplicates::Note &note) const;
    // The first note of each question that repeats another, by its block, as the questions
    // were last compared; made again only when the pairs or what is ignored change.
    const std::map<int, QString> &duplicateFlags();

    QLabel *countLabel;
    // "N questions may repeat others", while some may.
    QLabel *repeatsLabel;
    QLabel *noteLabel;
    // "N misspelt words", while the bar shows and spelling is checked.
    QLabel *spellingLabel;
    // Shown while the note is a structure problem's.
    QPushButton *ignoreButton;
    QToolButton *closeButton;

Q_SIGNALS:
    // A problem line was selected by goToNext() or goToPrevious().
    void lineShown(int line);
    // The user asked that the text of this problem line, the caret's or else the one whose
    // note shows, be no problem any more.
    void ignoreRequested(int line);
    // The questions changed were compared: the notes of repeats may be others.
    void duplicatesChanged();

public:
    // None: the bar comes and goes with a key, and were the window's least size to follow it,
    // each time would ask the window system for new limits and repaint the whole window.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void textChanged();
    void showMisspelt(bool found);
    void spellingCounted(int count);
    void goTo(int line);
    // The note of a mended line goes, from the bar and from what the text area says.
    void forgetCurrent();
    // The note of a misspelt word goes once the word is edited or replaced.
    void forgetMisspelt();
    void clearNote();
    // The first problem line after line, or nothing.
    std::optional<int> problemAfter(int line);
    std::optional<int> problemBefore(int line);
    bool isDuplicateLine(int line);
    int repeatingCount();
    // The notes as the questions were last compared.
    std::vector<QuestionDuplicates::Note> comparedNotes();
    void compareChanged();
    // The whole text's comparison, on its thread; one at a time.
    void startComparison();
    void stopComparison();
    void comparisonEnded(int generation, bool compared);

    Memo *m_memo;
    QuestionDuplicates m_duplicates;
    QTimer *m_comparing;
    std::unique_ptr<DuplicateComparison> m_comparison;
    // Which comparison may still be taken: a new document or another start ends the one
    // before.
    int m_comparisonGeneration = 0;
    // Asked for while the one before was still ending.
    bool m_restartComparison = false;
    std::map<int, QString> m_flags;
    // What m_flags were made for.
    int m_flagsGeneration = -1;
    std::set<std::string> m_flagsIgnored;
    int m_count = 0;
    // The structure problems and the repeats the labels say; none at first.
    std::pair<int, int> m_shownCounts{-1, -1};
    // The line whose note shows, -1 for none.
    int m_current = -1;
    bool m_closed = false;
    SpellMarks *m_spelling = nullptr;
    // Shown for a misspelt word: no edit hides it then, only closing.
    bool m_spellingShown = false;
    // Over the misspelt word whose note shows, moved by edits around it; null for none.
    QTextCursor m_misspelt;
    QString m_misspeltWord;
};
