#include "findbar.h"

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
#include <QStringMatcher>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Folds each character on its own, so that positions stay as they were. A text folded once
// is searched exactly, which is several times faster than comparing without case at every
// position of every search.
void foldCase(QString &text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x80) {
            if (c.unicode() >= u'A' && c.unicode() <= u'Z')
                c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
        } else if (!c.isSurrogate()) {
            c = c.toCaseFolded();
        }
    }
}

} // namespace

FindBar::FindBar(Memo *memo, QWidget *parent) : QWidget(parent), m_memo(memo)
{
    findField = new QLineEdit(this);
    findField->setPlaceholderText(tr("Find"));
    findField->setClearButtonEnabled(true);
    findField->installEventFilter(this);
    matchCase = new QCheckBox(tr("Match &case"), this);
    countLabel = new QLabel(this);
    noteLabel = new QLabel(this);
    closeButton = new QToolButton(this);
    closeButton->setText(QStringLiteral("\u00d7"));
    closeButton->setToolTip(tr("Close"));
    closeButton->setAutoRaise(true);

    replaceField = new QLineEdit(this);
    replaceField->setPlaceholderText(tr("Replace with"));
    replaceButton = new QPushButton(tr("Replace"), this);
    replaceAllButton = new QPushButton(tr("Replace all"), this);
    replaceButton->setAutoDefault(false);
    replaceAllButton->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setVerticalSpacing(2);
    // The notes share the first row, so that the text area does not jump when one shows.
    layout->addWidget(findField, 0, 0);
    layout->addWidget(matchCase, 0, 1);
    layout->addWidget(noteLabel, 0, 2);
    layout->addWidget(countLabel, 0, 3);
    layout->addWidget(closeButton, 0, 4);
    m_replaceRow = new QWidget(this);
    auto *replaceRow = new QHBoxLayout(m_replaceRow);
    replaceRow->setContentsMargins(0, 0, 0, 0);
    replaceRow->addWidget(replaceField, 1);
    replaceRow->addWidget(replaceButton);
    replaceRow->addWidget(replaceAllButton);
    layout->addWidget(m_replaceRow, 1, 0, 1, 5);
    layout->setColumnStretch(0, 1);
    setTabOrder(findField, replaceField);
    setTabOrder(replaceField, replaceButton);
    setTabOrder(replaceButton, replaceAllButton);
    setTabOrder(replaceAllButton, matchCase);
    setTabOrder(matchCase, closeButton);

    connect(findField, &QLineEdit::textEdited, this, guarded(this, &FindBar::termEdited));
    connect(matchCase, &QCheckBox::toggled, this, guarded(this, &FindBar::termEdited));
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

    connect(m_memo->document(), &QTextDocument::contentsChange, this, [this] {
        m_haystackStale = true;
        // A count over the old text would mislead, and counting anew at every keystroke in
        // the text area would cost a pass over the whole text.
        countLabel->clear();
    });
    hide();
}

void FindBar::open(FindMode mode)
{
    m_replaceRow->setVisible(mode == FindMode::Replace);
    setNote({});
    const QString selected = m_memo->textCursor().selectedText();
    const bool oneLine = !selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator);
    show();
    findField->setFocus();
    if (oneLine) {
        findField->setText(selected);
        termEdited();
    } else if (!findField->text().isEmpty()) {
        m_memo->marks().setFindTerm(findField->text(), caseSensitivity());
    }
    findField->selectAll();
}

void FindBar::close()
{
    hide();
    showNoMatch(false);
    m_memo->marks().setFindTerm({}, caseSensitivity());
    m_memo->setFocus();
}

Qt::CaseSensitivity FindBar::caseSensitivity() const
{
    return matchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

const QString &FindBar::haystack()
{
    const Qt::CaseSensitivity cs = caseSensitivity();
    if (m_haystackStale || m_haystackCase != cs) {
        // Positions in the raw text are positions in the document: each line break is one
        // paragraph separator, which no term can hold.
        m_haystack = m_memo->document()->toRawText();
        if (cs == Qt::CaseInsensitive)
            foldCase(m_haystack);
        m_haystackCase = cs;
        m_haystackStale = false;
    }
    return m_haystack;
}

QString FindBar::needle() const
{
    QString term = findField->text();
    if (caseSensitivity() == Qt::CaseInsensitive)
        foldCase(term);
    return term;
}

bool FindBar::selectionIsMatch() const
{
    const QString term = findField->text();
    return !term.isEmpty() && m_memo->textCursor().selectedText().compare(term, caseSensitivity()) == 0;
}

void FindBar::termEdited()
{
    setNote({});
    const QString term = findField->text();
    m_memo->marks().setFindTerm(term, caseSensitivity());
    if (term.isEmpty()) {
        countLabel->clear();
        showNoMatch(false);
        return;
    }
    // Typing on from a match keeps it as long as it still matches.
    search(m_memo->textCursor().selectionStart(), Direction::Forward);
}

void FindBar::findNext()
{
    if (findField->text().isEmpty())
        return;
    const QTextCursor cursor = m_memo->textCursor();
    search(selectionIsMatch() ? cursor.selectionEnd() : cursor.position(), Direction::Forward);
}

void FindBar::findPrevious()
{
    if (findField->text().isEmpty())
        return;
    search(m_memo->textCursor().selectionStart() - 1, Direction::Backward);
}

bool FindBar::search(int position, Direction direction)
{
    setNote({});
    const QString term = needle();
    const QString &text = haystack();
    qsizetype at = -1;
    if (direction == Direction::Forward) {
        at = text.indexOf(term, position);
        if (at < 0) {
            at = text.indexOf(term, 0);
            if (at >= 0)
                setNote(tr("Continued from the top"));
        }
    } else {
        at = position >= 0 ? text.lastIndexOf(term, position) : -1;
        if (at < 0) {
            at = text.lastIndexOf(term, -1);
            if (at >= 0)
                setNote(tr("Continued from the end"));
        }
    }
    showNoMatch(at < 0);
    if (at < 0) {
        countLabel->setText(tr("No match"));
        return false;
    }
    select(at);
    showCount(at);
    return true;
}

void FindBar::select(qsizetype at)
{
    QTextCursor cursor = m_memo->textCursor();
    cursor.setPosition(int(at));
    cursor.setPosition(int(at + findField->text().size()), QTextCursor::KeepAnchor);
    m_memo->setTextCursor(cursor);
    m_memo->ensureCursorVisible();
    Q_EMIT matchSelected(cursor.block().blockNumber());
}

void FindBar::showCount(qsizetype at)
{
    const QString term = needle();
    const QString &text = haystack();
    qsizetype total = 0;
    qsizetype rank = 0;
    // One matcher for the whole pass: QString::indexOf would build its tables anew for
    // every match.
    const QStringMatcher matcher(term);
    for (qsizetype i = matcher.indexIn(text, 0); i >= 0; i = matcher.indexIn(text, i + term.size())) {
        ++total;
        if (i <= at)
            rank = total;
    }
    countLabel->setText(tr("%1 of %2").arg(rank).arg(total));
}

void FindBar::setNote(const QString &note)
{
    noteLabel->setText(note);
}

void FindBar::showNoMatch(bool none)
{
    QPalette palette = findField->parentWidget()->palette();
    if (none) {
        // Tinted towards red from the palette's own base, so a dark palette stays dark.
        const QColor base = palette.color(QPalette::Base);
        palette.setColor(QPalette::Base, QColor::fromRgbF(qMin(1.0, base.redF() * 0.6 + 0.4),
                                                          base.greenF() * 0.75, base.blueF() * 0.75));
    }
    findField->setPalette(palette);
}

void FindBar::replace()
{
    if (selectionIsMatch())
        m_memo->replaceSelection(replaceField->text());
    findNext();
}

void FindBar::replaceAll()
{
    const QString term = findField->text();
    if (term.isEmpty())
        return;
    const int replaced = m_memo->replaceAll(term, caseSensitivity(), replaceField->text());
    setNote(replaced == 1 ? tr("1 replaced") : tr("%1 replaced").arg(replaced));
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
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
