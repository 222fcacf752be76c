// SPDX-License-Identifier: GPL-3.0-or-later
#include "problembar.h"

#include "duplicatecomparison.h"
#include "guard.h"
#include "memo.h"
#include "spelling.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

ProblemBar::ProblemBar(Memo *memo, QWidget *parent) : QWidget(parent), m_memo(memo)
{
    countLabel = new QLabel(this);
    repeatsLabel = new QLabel(this);
    repeatsLabel->hide();
    noteLabel = new QLabel(this);
    spellingLabel = new QLabel(this);
    spellingLabel->hide();
    // Tab reaches the note, and a screen reader reads it as the label's name.
    noteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    noteLabel->setFocusPolicy(Qt::TabFocus);
    noteLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ignoreButton = new QPushButton(tr("&Ignore"), this);
    ignoreButton->setToolTip(tr("Stop flagging this line's text in this document"));
    ignoreButton->setAutoDefault(false);
    ignoreButton->hide();
    closeButton = new QToolButton(this);
    closeButton->setText(QStringLiteral("\u00d7"));
    closeButton->setToolTip(tr("Close problem bar"));
    closeButton->setAccessibleName(tr("Close problem bar"));
    closeButton->setAutoRaise(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(countLabel);
    layout->addWidget(repeatsLabel);
    layout->addWidget(noteLabel, 1);
    layout->addWidget(spellingLabel);
    layout->addWidget(ignoreButton);
    layout->addWidget(closeButton);

    connect(closeButton, &QToolButton::clicked, this, guarded(this, &ProblemBar::close));
    connect(ignoreButton, &QPushButton::clicked, this, [this]() noexcept {
        runGuarded([&] {
            // The caret's line, where F8 left it, unless an edit took it off the problem.
            const int line = m_memo->shown().lineOfBlock(m_memo->textCursor().blockNumber());
            if (m_memo->nearMisses().contains(line) || isDuplicateLine(line))
                Q_EMIT ignoreRequested(line);
            else if (m_current >= 0)
                Q_EMIT ignoreRequested(m_current);
        });
    });
    connect(m_memo, &Memo::changed, this, guarded(this, &ProblemBar::textChanged));
    m_comparing = new QTimer(this);
    m_comparing->setSingleShot(true);
    m_comparing->setInterval(CompareDelay);
    connect(m_comparing, &QTimer::timeout, this, guarded(this, &ProblemBar::compareChanged));
    hide();
}

ProblemBar::~ProblemBar()
{
    // Before anything the comparison's thread reaches goes: it posts its end to this object.
    stopComparison();
    m_comparison.reset();
}

void ProblemBar::startDocument()
{
    stopComparison();
    m_closed = false;
    m_spellingShown = false;
    m_count = 0;
    m_current = -1;
    m_misspelt = QTextCursor();
    clearNote();
    textChanged();
}

void ProblemBar::close()
{
    m_closed = true;
    m_spellingShown = false;
    hide();
}

void ProblemBar::textChanged()
{
    const int structure = m_memo->nearMisses().count();
    const int repeats = repeatingCount();
    // A comparison of a text that is no more is of no use: the next pause compares again.
    if (m_comparison && m_comparison->revision() != m_memo->questionIndex().revision())
        stopComparison();
    if (!m_duplicates.isSettled())
        m_comparing->start();
    const int count = structure + repeats;
    if (count == 0) {
        // The next problem to appear is news again.
        m_closed = false;
        forgetCurrent();
        if (!m_spellingShown)
            hide();
    } else if (m_count == 0 && !m_closed) {
        show();
    }
    countLabel->setVisible(structure > 0);
    repeatsLabel->setVisible(repeats > 0);
    // Worded only when the numbers change: a translation is looked up, not at every key.
    if (std::exchange(m_shownCounts, std::pair(structure, repeats)) != std::pair(structure, repeats)) {
        countLabel->setText(tr("%n structure problems", nullptr, structure));
        //: Near-duplicate questions: a question worded almost as an earlier one.
        repeatsLabel->setText(tr("%n questions may repeat others", nullptr, repeats));
    }
    m_count = count;
    // The note follows its line only while the line is still a problem.
    if (m_current >= 0 && !m_memo->nearMisses().contains(m_current) && !isDuplicateLine(m_current))
        forgetCurrent();
    forgetMisspelt();
}

void ProblemBar::forgetCurrent()
{
    if (m_current < 0)
        return;
    m_current = -1;
    clearNote();
}

void ProblemBar::forgetMisspelt()
{
    // The cursor follows edits elsewhere; one inside the word, or its replacement, changes what
    // it holds.
    if (m_misspelt.isNull() || m_misspelt.selectedText() == m_misspeltWord)
        return;
    m_misspelt = QTextCursor();
    clearNote();
}

void ProblemBar::clearNote()
{
    noteLabel->clear();
    noteLabel->setToolTip({});
    ignoreButton->hide();
    m_memo->setAccessibleDescription({});
}

void ProblemBar::goToNext()
{
    const int line = m_memo->shown().lineOfBlock(m_memo->textCursor().blockNumber());
    std::optional<int> next = problemAfter(line);
    if (!next)
        next = problemAfter(-1);
    if (next)
        goTo(*next);
}

void ProblemBar::goToPrevious()
{
    const QTextCursor cursor = m_memo->textCursor();
    const int line = m_memo->shown().lineOfBlock(m_memo->document()->findBlock(cursor.selectionStart()).blockNumber());
    std::optional<int> previous = problemBefore(line);
    if (!previous)
        previous = problemBefore(m_memo->count());
    if (previous)
        goTo(*previous);
}

std::optional<int> ProblemBar::problemAfter(int line)
{
    std::optional<int> next = m_memo->nearMisses().after(line);
    for (const QuestionDuplicates::Note &note : duplicateNotes()) {
        if (note.line > line) {
            if (!next || note.line < *next)
                next = note.line;
            break;
        }
    }
    return next;
}

std::optional<int> ProblemBar::problemBefore(int line)
{
    std::optional<int> previous = m_memo->nearMisses().before(line);
    const std::vector<QuestionDuplicates::Note> notes = duplicateNotes();
    for (auto note = notes.rbegin(); note != notes.rend(); ++note) {
        if (note->line < line) {
            if (!previous || note->line > *previous)
                previous = note->line;
            break;
        }
    }
    return previous;
}

bool ProblemBar::isDuplicateLine(int line)
{
    const QuestionIndex &index = m_memo->questionIndex();
    m_duplicates.follow(index, *m_memo);
    const int k = index.blockAt(line);
    return m_duplicates.repeats(k) && m_duplicates.lineOf(index, k) == line
        && !m_memo->nearMisses().ignored().contains(m_memo->line(line));
}

int ProblemBar::repeatingCount()
{
    m_duplicates.follow(m_memo->questionIndex(), *m_memo);
    if (m_memo->nearMisses().ignored().empty())
        return m_duplicates.repeatingCount();
    return static_cast<int>(comparedNotes().size());
}

const std::map<int, QString> &ProblemBar::duplicateFlags()
{
    m_duplicates.follow(m_memo->questionIndex(), *m_memo);
    const std::set<std::string> &ignored = m_memo->nearMisses().ignored();
    if (m_flagsGeneration == m_duplicates.generation() && m_flagsIgnored == ignored)
        return m_flags;
    m_flags.clear();
    for (const QuestionDuplicates::Note &note : comparedNotes())
        m_flags.try_emplace(note.later, duplicateNote(note));
    m_flagsGeneration = m_duplicates.generation();
    m_flagsIgnored = ignored;
    return m_flags;
}

void ProblemBar::compareChanged()
{
    const QuestionIndex &index = m_memo->questionIndex();
    m_duplicates.follow(index, *m_memo);
    if (m_duplicates.isSettled())
        return;
    if (m_duplicates.needsRebuild()) {
        // The one running for this very text brings the notes as it ends.
        if (!m_comparison || m_comparison->revision() != index.revision())
            startComparison();
        return;
    }
    m_duplicates.settle(index, *m_memo);
    textChanged();
    Q_EMIT duplicatesChanged();
}

void ProblemBar::startComparison()
{
    stopComparison();
    // One comparison's thread at a time: while one is still ending, the next waits for it, and
    // the window's thread never waits for a comparison, not even one it called off.
    if (m_comparison) {
        m_restartComparison = true;
        return;
    }
    std::optional<QuestionDuplicates::Comparison> questions = m_duplicates.readAll(m_memo->questionIndex(), *m_memo);
    if (!questions)
        return;
    const int generation = m_comparisonGeneration;
    m_comparison = std::make_unique<DuplicateComparison>(std::move(*questions), [this, generation](bool compared) {
        QMetaObject::invokeMethod(this, [this, generation, compared]() noexcept {
            runGuarded([&] { comparisonEnded(generation, compared); });
        }, Qt::QueuedConnection);
    });
}

void ProblemBar::stopComparison()
{
    if (m_comparison)
        m_comparison->stop();
    m_restartComparison = false;
    ++m_comparisonGeneration;
}

void ProblemBar::comparisonEnded(int generation, bool compared)
{
    // The thread has posted this as its last act; joining it waits for nothing more.
    QuestionDuplicates::Comparison done = m_comparison->take();
    m_comparison.reset();
    const QuestionIndex &index = m_memo->questionIndex();
    m_duplicates.follow(index, *m_memo);
    if (compared && generation == m_comparisonGeneration && m_duplicates.adopt(std::move(done), index)) {
        textChanged();
        Q_EMIT duplicatesChanged();
    }
    if (m_restartComparison)
        startComparison();
    else if (!m_duplicates.isSettled())
        m_comparing->start();
}

std::vector<QuestionDuplicates::Note> ProblemBar::duplicateNotes()
{
    compareChanged();
    return comparedNotes();
}

std::vector<QuestionDuplicates::Note> ProblemBar::comparedNotes()
{
    m_duplicates.follow(m_memo->questionIndex(), *m_memo);
    std::vector<QuestionDuplicates::Note> notes = m_duplicates.notes(m_memo->questionIndex());
    // Ignored as a structure problem is: by the text of the line the note is on.
    const std::set<std::string> &ignored = m_memo->nearMisses().ignored();
    if (!ignored.empty()) {
        std::erase_if(notes, [&](const QuestionDuplicates::Note &note) {
            return ignored.contains(m_memo->line(note.line));
        });
    }
    return notes;
}

QString ProblemBar::duplicateNote(const QuestionDuplicates::Note &note) const
{
    // A question that runs over many lines, its divider lost, would fill the bar's tooltip.
    constexpr qsizetype Longest = 120;
    QString question = m_memo->textCopy().encoding().decodeLine(m_duplicates.question(note.earlier));
    if (question.size() > Longest)
        question = question.left(Longest - 1) + u'\u2026';
    //: %1 and %2 are the questions' numbers in the list of questions, the later one first; %3
    //: is the earlier question's text.
    return tr("Question %1 may repeat question %2: %3").arg(note.later).arg(note.earlier).arg(question);
}

void ProblemBar::goTo(int line)
{
    const QTextBlock block = m_memo->shown().lineStart(line);
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    m_memo->setTextCursor(cursor);
    m_memo->centreCaretNearEdge();
    m_current = line;
    m_misspelt = QTextCursor();
    m_closed = false;
    show();
    QString note;
    if (m_memo->nearMisses().contains(line)) {
        note = tr("Line %1: %2").arg(line + 1).arg(m_memo->marks().noteOf(block));
    } else {
        for (const QuestionDuplicates::Note &repeat : duplicateNotes()) {
            if (repeat.line == line) {
                note = duplicateNote(repeat);
                break;
            }
        }
    }
    noteLabel->setText(note);
    noteLabel->setToolTip(note);
    ignoreButton->show();
    // The keyboard goes to the line, to mend it; the text area describes it to a screen
    // reader there.
    m_memo->setAccessibleDescription(note);
    m_memo->setFocus();
    Q_EMIT lineShown(line);
}

void ProblemBar::setSpelling(SpellMarks *spelling)
{
    m_spelling = spelling;
    connect(spelling, &SpellMarks::counted, this, [this](int count) noexcept {
        runGuarded([&] { spellingCounted(count); });
    });
    spelling->setCounting(isVisible());
}

void ProblemBar::spellingCounted(int count)
{
    spellingLabel->setVisible(count >= 0);
    spellingLabel->setText(tr("%n misspelt words", nullptr, count));
}

void ProblemBar::goToNextMisspelt()
{
    if (m_spelling)
        showMisspelt(m_spelling->goToNext());
}

void ProblemBar::goToPreviousMisspelt()
{
    if (m_spelling)
        showMisspelt(m_spelling->goToPrevious());
}

void ProblemBar::showMisspelt(bool found)
{
    m_spellingShown = true;
    m_closed = false;
    show();
    if (!found)
        return;
    const QTextCursor cursor = m_memo->textCursor();
    m_memo->centreCaretNearEdge();
    m_current = -1;
    m_misspelt = cursor;
    m_misspeltWord = cursor.selectedText();
    ignoreButton->hide();
    const QString note = tr("Line %1: \u201c%2\u201d is not in the dictionary")
                             .arg(m_memo->shown().lineOfBlock(cursor.blockNumber()) + 1)
                             .arg(cursor.selectedText());
    noteLabel->setText(note);
    noteLabel->setToolTip(note);
    m_memo->setAccessibleDescription(note);
    m_memo->setFocus();
}

void ProblemBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_spelling)
        m_spelling->setCounting(true);
}

void ProblemBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_spelling) {
        m_spelling->setCounting(false);
        spellingLabel->hide();
    }
}
