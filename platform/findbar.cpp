// SPDX-License-Identifier: GPL-3.0-or-later
#include "findbar.h"

#include "editedlines.h"
#include "guard.h"
#include "memo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace {

// How long a keystroke searches before it lets the window go on; the rest of the search
// follows in slices of the same length.
constexpr int SliceMilliseconds = 10;

} // namespace

FindBar::FindBar(Memo *memo, QWidget *parent)
    : QWidget(parent), m_memo(memo), m_cuts(memo->shown().showsPieces() ? memo->shown().cuts().size() : 0)
{
    createFields();
    layOut();
    connectCommands();

    m_sweepTimer = new QTimer(this);
    m_sweepTimer->setSingleShot(true);
    connect(m_sweepTimer, &QTimer::timeout, this, guarded(this, &FindBar::stepSweep));

    connect(m_memo->document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int added) noexcept {
                runGuarded([&] { textChanged(position, removed, added); });
            });
    hide();
}

void FindBar::createFields()
{
    findField = new QLineEdit(this);
    findField->setPlaceholderText(tr("Find"));
    findField->setAccessibleName(tr("Find"));
    findField->setClearButtonEnabled(true);
    // Qt's clear button is a tool button of the field's own, its action without a text.
    for (auto *clear : findField->findChildren<QToolButton *>())
        clear->setAccessibleName(tr("Clear find field"));
    findField->installEventFilter(this);
    matchCase = new QCheckBox(tr("Match &case"), this);
    wholeWords = new QCheckBox(tr("&Whole words"), this);
    regularExpression = new QCheckBox(tr("Re&gular expression"), this);
    countLabel = new QLabel(this);
    noteLabel = new QLabel(this);
    closeButton = new QToolButton(this);
    closeButton->setText(QStringLiteral("\u00d7"));
    closeButton->setToolTip(tr("Close find bar"));
    closeButton->setAccessibleName(tr("Close find bar"));
    closeButton->setAutoRaise(true);

    replaceField = new QLineEdit(this);
    replaceField->setPlaceholderText(tr("Replace with"));
    replaceField->setAccessibleName(tr("Replace with"));
    replaceField->installEventFilter(this);
    replaceButton = new QPushButton(
        //: The command: replace the selected match.
        tr("Re&place"), this);
    replaceAllButton = new QPushButton(tr("Replace a&ll"), this);
    replaceButton->setAutoDefault(false);
    replaceAllButton->setAutoDefault(false);
}

void FindBar::layOut()
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setVerticalSpacing(2);
    // The notes share the find field's row, so that the text area does not jump when one
    // shows. The options have a row of their own: beside the field they made the bar wider
    // than a small screen at 200 % and left the field a few characters.
    layout->addWidget(findField, 0, 0);
    layout->addWidget(noteLabel, 0, 1);
    layout->addWidget(countLabel, 0, 2);
    layout->addWidget(closeButton, 0, 3);
    m_replaceRow = new QWidget(this);
    auto *replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->addWidget(replaceField, 1);
    replaceRow->addWidget(replaceButton);
    replaceRow->addWidget(replaceAllButton);
    layout->addWidget(m_replaceRow, 1, 0, 1, 4);
    auto *options = new QHBoxLayout;
    options->addWidget(matchCase);
    options->addWidget(wholeWords);
    options->addWidget(regularExpression);
    options->addStretch(1);
    layout->addLayout(options, 2, 0, 1, 4);
    layout->setColumnStretch(0, 1);
    setTabOrder(findField, replaceField);
    setTabOrder(replaceField, replaceButton);
    setTabOrder(replaceButton, replaceAllButton);
    setTabOrder(replaceAllButton, matchCase);
    setTabOrder(matchCase, wholeWords);
    setTabOrder(wholeWords, regularExpression);
    setTabOrder(regularExpression, closeButton);
}

void FindBar::connectCommands()
{
    connect(findField, &QLineEdit::textEdited, this, guarded(this, &FindBar::termEdited));
    for (QCheckBox *option : {matchCase, wholeWords, regularExpression})
        connect(option, &QCheckBox::toggled, this, guarded(this, &FindBar::termEdited));
    connect(closeButton, &QToolButton::clicked, this, guarded(this, &FindBar::close));
    connect(replaceButton, &QPushButton::clicked, this, guarded(this, &FindBar::replace));
    connect(replaceAllButton, &QPushButton::clicked, this, guarded(this, &FindBar::replaceAll));
    connect(replaceField, &QLineEdit::returnPressed, this, guarded(this, &FindBar::replace));

    // The bar's keys work wherever the keyboard is in the window, but only while it shows.
    auto *next = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(next, &QShortcut::activated, this, guarded(this, &FindBar::findNext));
    auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this);
    connect(previous, &QShortcut::activated, this, guarded(this, &FindBar::findPrevious));
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, guarded(this, &FindBar::close));
    // Escape in the text closes the bar too, and is left alone while no bar shows.
    m_escapeInText = new QShortcut(QKeySequence(Qt::Key_Escape), m_memo);
    m_escapeInText->setContext(Qt::WidgetShortcut);
    m_escapeInText->setEnabled(false);
    connect(m_escapeInText, &QShortcut::activated, this, guarded(this, &FindBar::close));
}

void FindBar::open(FindMode mode)
{
    m_replaceRow->setVisible(mode == FindMode::Replace);
    setNote({});
    const QString selected = m_memo->textCursor().selectedText();
    const bool oneLine = !selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator);
    show();
    m_escapeInText->setEnabled(true);
    findField->setFocus();
    if (oneLine && !regularExpression->isChecked()) {
        findField->setText(selected);
        termEdited();
    } else if (!findField->text().isEmpty()) {
        // The term kept from before is tinted and counted again, the caret left where it is.
        followField();
        if (m_search.isValid() && !m_search.isEmpty())
            startSweep(0, Selecting::Nothing);
    }
    findField->selectAll();
}

void FindBar::close()
{
    hide();
    m_escapeInText->setEnabled(false);
    tintField(false);
    m_search = {};
    m_counted = false;
    m_matches.clear();
    m_sweep.reset();
    m_sweepTimer->stop();
    m_memo->marks().setFindTerm({});
    m_memo->setFocus();
}

SearchOptions FindBar::options() const
{
    return {matchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive,
            wholeWords->isChecked(), regularExpression->isChecked()};
}

const QString &FindBar::haystack()
{
    if (m_haystackPreparation != m_search.preparation() || !m_pending.bringUpToDate(m_haystack, m_search)) {
        // Positions in the raw text are positions in the document: each line break is one
        // paragraph separator, which no match can hold. A text shown in pieces is searched
        // without its cuts, in the text's own positions.
        m_haystack = m_search.prepared(m_memo->shown().showsPieces() ? m_memo->shown().textWithoutCuts()
                                                             : m_memo->document()->toRawText());
        m_haystackPreparation = m_search.preparation();
        m_pending.restart();
    }
    return m_haystack;
}

qsizetype FindBar::textPosition(int display) const
{
    return m_memo->shown().showsPieces() ? qsizetype(m_memo->shown().cuts().textPosition(std::size_t(display)))
                                         : display;
}

int FindBar::displayPosition(qsizetype text, SoftCuts::Side side) const
{
    return m_memo->shown().showsPieces() ? int(m_memo->shown().cuts().displayPosition(std::size_t(text), side))
                                         : int(text);
}

QStringView FindBar::preparedLine(qsizetype at, qsizetype &start, QString &kept)
{
    if (m_memo->shown().showsPieces()) {
        const SearchPlace place = lineAround(*m_memo, haystack().size(), at);
        start = place.lineStart;
        return QStringView(haystack()).sliced(start, place.lineEnd - start);
    }
    // A short line is read on its own: the haystack is copied again after every edit.
    const QTextBlock block = m_memo->document()->findBlock(int(at));
    start = block.position();
    kept = m_search.prepared(block.text());
    return kept;
}

std::optional<TextMatch> FindBar::selectedMatch()
{
    const QTextCursor cursor = m_memo->textCursor();
    if (!cursor.hasSelection() || !m_search.isValid() || m_search.isEmpty())
        return std::nullopt;
    const qsizetype at = textPosition(cursor.selectionStart());
    const qsizetype length = textPosition(cursor.selectionEnd()) - at;
    std::optional<TextMatch> match;
    try {
        qsizetype start = 0;
        QString kept;
        const QStringView line = preparedLine(at, start, kept);
        match = m_search.matchAt(line, at - start);
    } catch (const EPatternTooComplex &) {
        // Said by the search that meets it; a line the engine gives up on selects nothing.
    }
    if (!match || match->length != length)
        return std::nullopt;
    return TextMatch{at, length};
}

void FindBar::followField()
{
    // The field may have been set without an edit.
    if (findField->text() == m_search.term() && options() == m_search.options())
        return;
    m_search = TextSearch(findField->text(), options());
    m_counted = false;
    m_matches.clear();
    m_sweep.reset();
    tintField(!m_search.isValid());
    if (!m_search.isValid())
        setNote(m_search.errorString());
    m_memo->marks().setFindTerm(m_search.isValid() ? m_search : TextSearch());
}

void FindBar::termEdited()
{
    setNote({});
    m_search = TextSearch(findField->text(), options());
    m_counted = false;
    m_matches.clear();
    m_sweep.reset();
    tintField(!m_search.isValid());
    if (!m_search.isValid()) {
        m_memo->marks().setFindTerm({});
        countLabel->clear();
        setNote(m_search.errorString());
        return;
    }
    m_memo->marks().setFindTerm(m_search);
    if (m_search.isEmpty()) {
        countLabel->clear();
        return;
    }
    // Typing on from a match keeps it as long as it still matches.
    startSweep(textPosition(m_memo->textCursor().selectionStart()), Selecting::FirstMatch);
}

void FindBar::findNext()
{
    followField();
    if (m_search.isEmpty() || !m_search.isValid())
        return;
    searchWithin([this] {
        const std::optional<TextMatch> selected = selectedMatch();
        search(int(selected ? selected->at + selected->length : textPosition(m_memo->textCursor().position())),
               Direction::Forward);
    });
}

void FindBar::findPrevious()
{
    followField();
    if (m_search.isEmpty() || !m_search.isValid())
        return;
    searchWithin([this] { search(int(textPosition(m_memo->textCursor().selectionStart())) - 1, Direction::Backward); });
}

bool FindBar::search(int position, Direction direction)
{
    setNote({});
    const QString &text = haystack();
    std::optional<TextMatch> found;
    if (direction == Direction::Forward) {
        found = m_search.next(text, lineAround(*m_memo, haystack().size(), position));
        if (!found) {
            found = m_search.next(text, 0);
            if (found)
                setNote(tr("Continued from the top"));
        }
    } else {
        found = previousMatch(position);
        if (!found) {
            found = previousMatch(text.size());
            if (found)
                setNote(tr("Continued from the end"));
        }
    }
    tintField(!found);
    if (!found) {
        // None anywhere: a count of none, which edits then follow.
        m_counted = true;
        m_matches.clear();
        m_sweep.reset();
        showCount();
        return false;
    }
    select(*found);
    if (m_sweep)
        m_sweep->selecting = Selecting::Nothing;
    else if (!m_counted)
        startSweep(0, Selecting::Nothing);
    showCount();
    return true;
}

std::optional<TextMatch> FindBar::previousMatch(qsizetype position)
{
    // A pattern's search backwards reads the line from its start to find where its matches
    // fall; the count, once whole, knows.
    if (m_search.options().regularExpression && m_counted && !m_sweep) {
        qsizetype at = 0;
        if (!m_matches.lastUpTo(position, at))
            return std::nullopt;
        qsizetype start = 0;
        QString kept;
        const QStringView line = preparedLine(at, start, kept);
        if (const std::optional<TextMatch> match = m_search.matchAt(line, at - start))
            return TextMatch{at, match->length};
    }
    if (position < 0)
        return std::nullopt;
    return m_search.previous(haystack(), lineAround(*m_memo, haystack().size(), position));
}

void FindBar::select(const TextMatch &match)
{
    QTextCursor cursor = m_memo->textCursor();
    // A match that starts or ends at a cut selects no piece it has no character in.
    cursor.setPosition(displayPosition(match.at, SoftCuts::Side::After));
    cursor.setPosition(displayPosition(match.at + match.length, SoftCuts::Side::Before), QTextCursor::KeepAnchor);
    m_memo->setTextCursor(cursor);
    m_memo->centreCaretNearEdge();
    Q_EMIT matchSelected(m_memo->shown().lineOfBlock(cursor.block().blockNumber()));
}

template <typename Search>
void FindBar::searchWithin(Search search)
{
    try {
        search();
    } catch (const EPatternTooComplex &failure) {
        // Nothing found so far can be shown as all there is.
        m_sweep.reset();
        m_sweepTimer->stop();
        m_counted = false;
        m_matches.clear();
        m_memo->marks().setFindTerm({});
        tintField(true);
        countLabel->clear();
        setNote(tr(failure.what()));
    }
}

void FindBar::startSweep(qsizetype position, Selecting selecting)
{
    SearchPlace place = lineAround(*m_memo, haystack().size(), position);
    position = std::exchange(place.at, place.lineStart);
    m_sweep = Sweep{position, place.lineStart, place, false, selecting, {}, {}};
    m_counted = false;
    if (selecting == Selecting::FirstMatch)
        tintField(false);
    stepSweep();
    if (m_sweep)
        showCount();
}

void FindBar::stepSweep()
{
    if (!m_sweep)
        return;
    searchWithin([this] {
        const QString &text = haystack();
        const QDeadlineTimer deadline(SliceMilliseconds);
        Sweep &sweep = *m_sweep;
        // The deadline is looked at between matches, so the match to select shows within a
        // slice as well.
        const auto searchTo = [&](qsizetype to, std::vector<TextMatch> &found) {
            m_search.collectUntil(text, sweep.place, to, deadline, found);
        };
        if (!sweep.wrapped) {
            searchTo(text.size(), sweep.after);
            if (sweep.place.at < text.size())
                return;
            sweep.wrapped = true;
            sweep.place = {};
        }
        searchTo(sweep.origin, sweep.before);
    });
    if (!m_sweep)
        return;
    selectFromSweep();
    if (m_sweep->wrapped && m_sweep->place.at >= m_sweep->origin)
        finishSweep();
    else
        m_sweepTimer->start(0);
}

void FindBar::selectFromSweep()
{
    Sweep &sweep = *m_sweep;
    if (sweep.selecting != Selecting::FirstMatch)
        return;
    const auto after = std::lower_bound(sweep.after.begin(), sweep.after.end(), sweep.position,
                                        [](const TextMatch &match, qsizetype at) { return match.at < at; });
    std::optional<TextMatch> found;
    if (after != sweep.after.end()) {
        found = *after;
    } else if (sweep.wrapped && (!sweep.before.empty() || sweep.place.at >= sweep.origin)) {
        if (!sweep.before.empty())
            found = sweep.before.front();
        else if (!sweep.after.empty())
            found = sweep.after.front();
        if (found)
            setNote(tr("Continued from the top"));
    }
    if (!found)
        return;
    sweep.selecting = Selecting::Nothing;
    select(*found);
}

void FindBar::finishSweep()
{
    const Sweep sweep = std::move(*m_sweep);
    m_sweep.reset();
    m_matches.clear();
    for (const std::vector<TextMatch> *part : {&sweep.before, &sweep.after}) {
        for (const TextMatch &match : *part)
            m_matches.push_back(match.at);
    }
    m_counted = true;
    if (sweep.selecting == Selecting::FirstMatch && m_matches.empty())
        tintField(true);
    showCount();
}

void FindBar::showCount()
{
    QString count;
    if (m_sweep) {
        count = tr("Counting\u2026");
    } else if (m_matches.empty()) {
        count = tr("No match");
    } else if (const std::optional<TextMatch> selected = selectedMatch()) {
        const std::size_t rank = m_matches.countUpTo(selected->at);
        //: The selected match's rank among all matches: "3 of 12".
        count = tr("%1 of %2").arg(rank).arg(m_matches.size());
    } else {
        count = tr("%n matches", nullptr, int(m_matches.size()));
    }
    // A screen reader hears the label's new name; the same count again is no news.
    if (count != countLabel->text())
        countLabel->setText(count);
}

void FindBar::textChanged(int position, int removed, int added)
{
    const std::size_t cuts = m_memo->shown().showsPieces() ? m_memo->shown().cuts().size() : 0;
    // How much the text grew, which a cut added or taken out of the display is not.
    const qsizetype grown = added - removed - (qsizetype(cuts) - qsizetype(m_cuts));
    m_cuts = cuts;
    m_pending.follow(*m_memo, position, added, grown);
    const bool shown = m_counted && isVisible();
    if (m_sweep || (shown && m_search.options().regularExpression && editsLongLine(*m_memo, position, added))) {
        // Counted again from the top once the edits are over: the positions it has moved, or
        // a long line's matches of a pattern, which are found from the line's start.
        m_counted = false;
        m_sweep = Sweep{};
        m_sweepTimer->start(0);
        showCount();
        return;
    }
    if (!shown)
        return;
    std::optional<EditedLines> edited;
    searchWithin([&] { edited = editedLines(*m_memo, m_search, position, added); });
    if (!edited)
        return;
    m_matches.followEdit(edited->from, edited->length - grown, edited->length, edited->found);
    showCount();
}

void FindBar::setNote(const QString &note)
{
    noteLabel->setText(note);
}

void FindBar::tintField(bool tinted)
{
    QPalette palette = findField->parentWidget()->palette();
    if (tinted) {
        // Tinted towards red from the palette's own base, so a dark palette stays dark.
        const QColor base = palette.color(QPalette::Base);
        palette.setColor(QPalette::Base, QColor::fromRgbF(qMin(1.0, base.redF() * 0.6 + 0.4),
                                                          base.greenF() * 0.75, base.blueF() * 0.75));
    }
    findField->setPalette(palette);
}

void FindBar::replace()
{
    followField();
    if (!m_search.isValid())
        return;
    bool searched = false;
    searchWithin([&] {
        const std::optional<TextMatch> selected = selectedMatch();
        searched = true;
        if (!selected)
            return;
        qsizetype start = 0;
        QString kept;
        const QStringView line = preparedLine(selected->at, start, kept);
        // Only the selected match's own replacement: a line of megabytes holds millions.
        const std::optional<QString> replacement
            = m_search.replacement(line, {selected->at - start, selected->length}, replaceField->text());
        if (replacement)
            m_memo->replaceSelection(*replacement);
    });
    if (searched)
        findNext();
}

void FindBar::replaceAll()
{
    followField();
    if (m_search.isEmpty() || !m_search.isValid())
        return;
    searchWithin([this] {
        const int replaced = m_memo->replaceAll(m_search, replaceField->text());
        //: How many matches Replace all replaced.
        setNote(tr("%n replaced", nullptr, replaced));
    });
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride
        && (watched == findField || watched == replaceField)) {
        // A field with nothing to undo or redo leaves the keys to the window, whose shortcuts
        // undo the text.
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto *field = static_cast<QLineEdit *>(watched);
        const bool undo = key->matches(QKeySequence::Undo);
        const bool redo = key->matches(QKeySequence::Redo)
                          || key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Y);
        if ((undo && !field->isUndoAvailable()) || (redo && !field->isRedoAvailable())) {
            event->ignore();
            return true;
        }
    }
    if (watched == findField && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            runGuarded([&] {
                if (key->modifiers() & Qt::ShiftModifier)
                    findPrevious();
                else
                    findNext();
            });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
