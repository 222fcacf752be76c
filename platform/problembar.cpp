// SPDX-License-Identifier: GPL-3.0-or-later
#include "problembar.h"

#include "guard.h"
#include "memo.h"
#include "spelling.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>

ProblemBar::ProblemBar(Memo *memo, QWidget *parent) : QWidget(parent), m_memo(memo)
{
    countLabel = new QLabel(this);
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
    layout->addWidget(noteLabel, 1);
    layout->addWidget(spellingLabel);
    layout->addWidget(ignoreButton);
    layout->addWidget(closeButton);

    connect(closeButton, &QToolButton::clicked, this, guarded(this, &ProblemBar::close));
    connect(ignoreButton, &QPushButton::clicked, this, [this]() noexcept {
        runGuarded([&] {
            // The caret's line, where F8 left it, unless an edit took it off the problem.
            const int line = m_memo->shown().lineOfBlock(m_memo->textCursor().blockNumber());
            if (m_memo->nearMisses().contains(line))
                Q_EMIT ignoreRequested(line);
            else if (m_current >= 0)
                Q_EMIT ignoreRequested(m_current);
        });
    });
    connect(m_memo, &Memo::changed, this, guarded(this, &ProblemBar::textChanged));
    hide();
}

void ProblemBar::startDocument()
{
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
    const int count = m_memo->nearMisses().count();
    if (count == 0) {
        // The next problem to appear is news again.
        m_closed = false;
        forgetCurrent();
        if (!m_spellingShown)
            hide();
    } else if (m_count == 0 && !m_closed) {
        show();
    }
    countLabel->setVisible(count > 0);
    if (count != m_count || countLabel->text().isEmpty()) {
        countLabel->setText(tr("%n structure problems", nullptr, count));
    }
    m_count = count;
    // The note follows its line only while the line is still a problem.
    if (m_current >= 0 && !m_memo->nearMisses().contains(m_current))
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
    const NearMisses &problems = m_memo->nearMisses();
    const int line = m_memo->shown().lineOfBlock(m_memo->textCursor().blockNumber());
    std::optional<int> next = problems.after(line);
    if (!next)
        next = problems.after(-1);
    if (next)
        goTo(*next);
}

void ProblemBar::goToPrevious()
{
    const NearMisses &problems = m_memo->nearMisses();
    const QTextCursor cursor = m_memo->textCursor();
    const int line = m_memo->shown().lineOfBlock(m_memo->document()->findBlock(cursor.selectionStart()).blockNumber());
    std::optional<int> previous = problems.before(line);
    if (!previous)
        previous = problems.before(m_memo->document()->blockCount());
    if (previous)
        goTo(*previous);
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
    const QString note = tr("Line %1: %2").arg(line + 1).arg(m_memo->marks().noteOf(block));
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
