// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo.h"

#include "document/exceptions.h"
#include "document/longline.h"
#include "storage/faqfile.h"
#include "dialogs.h"
#include "form.h"
#include "guard.h"
#include "piecedediting.h"
#include "replaceall.h"
#include "textcopy.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

Memo::Memo(QWidget *parent, std::size_t capacity, std::size_t lineCapacity)
    : QPlainTextEdit(parent), m_copy(std::make_unique<TextCopy>(*document(), capacity, lineCapacity))
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int charsRemoved, int charsAdded) noexcept {
                runGuarded([&] { onContentsChange(position, charsRemoved, charsAdded); });
            });
}

Memo::~Memo() = default;

std::string Memo::line(int i) const
{
    if (i < 0 || i >= count())
        return {};
    return m_copy->encoding().encodeLine(m_shown.lineText(i));
}

Lines::Head Memo::lineHead(int i, std::size_t limit) const
{
    if (!m_shown.showsPieces() || i < 0 || i >= count())
        return Lines::lineHead(i, limit);
    return m_shown.lineHead(i, limit, m_copy->encoding());
}

void Memo::insert(int i, std::string_view s)
{
    if (i < 0 || i > document()->blockCount() - (m_shown.showsPieces() ? int(m_shown.cuts().size()) : 0))
        return;
    wrapAnywhereFor(s);
    m_editing.insertLine(i, m_copy->encoding().decodeLine(s));
}

int Memo::replaceAll(const TextSearch &search, const QString &with)
{
    return ::replaceAll(*this, search, with);
}

void Memo::replaceSilently(const QString &text)
{
    m_silent = true;
    {
        const TextCopy::Replacing replacing(*m_copy, text);
        m_shown.setPieced(hasLineLongerThan(text, PieceLimits{}.longest));
        m_copy->setCuts(m_shown.showsPieces() ? &m_shown.cuts() : nullptr);
        if (m_shown.showsPieces()) {
            m_shown.pieces().show(text);
            m_copy->followChange(0, std::size_t(-1), text);
            setTextCursor(QTextCursor(document()));
        } else {
            setPlainText(text);
            // The cuts of the text before go with it.
            m_shown.pieces().adopt();
        }
    }
    m_silent = false;
    m_shown.recount();
}

void Memo::setWrapAnywhere(bool anywhere)
{
    if (anywhere == m_wrapAnywhere)
        return;
    m_wrapAnywhere = anywhere;
    setWordWrapMode(anywhere ? QTextOption::WrapAnywhere
                             : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void Memo::wrapAnywhereFor(std::string_view bytes)
{
    if (!m_wrapAnywhere && hasUnbreakableRun(bytes))
        setWrapAnywhere(true);
}

void Memo::wrapAnywhereFor(const QString &text)
{
    if (!m_wrapAnywhere && std::size_t(text.size()) > LongestWrappedRun)
        wrapAnywhereFor(m_copy->encoding().encodeText(text));
}

void Memo::clear()
{
    setWrapAnywhere(false);
    replaceSilently(QString());
    m_index.rebuild(std::string_view());
    m_nearMisses.rebuild(std::string_view());
    m_modified = false;
    m_copy->forgetFile();
    m_copy->setEncoding(Encoding::utf8());
    m_lacking = Lacking::Ask;
}

void Memo::setIgnoredProblems(std::set<std::string> texts)
{
    if (texts == m_nearMisses.ignored())
        return;
    m_nearMisses.setIgnored(std::move(texts));
    // One pass over the text's copy rather than a line at a time through the document.
    m_nearMisses.rebuild(m_copy->text());
    viewport()->update();
}

void Memo::recover(const QString &text, Encoding encoding)
{
    const std::string bytes = encoding.encodeText(text);
    m_copy->requireRoom(TextSize::everything(), {bytes.size(), hardLineCount(bytes)});
    m_copy->takeEncoding(encoding);
    m_lacking = Lacking::Ask;
    setWrapAnywhere(hasUnbreakableRun(bytes));
    replaceSilently(text);
    m_index.rebuild(bytes);
    m_nearMisses.rebuild(bytes);
    m_copy->forgetFile();
    m_modified = true;
    Q_EMIT changed();
}

LoadedPart Memo::load(const std::string &fileName)
{
    std::string bytes = readFaqFile(fileName, m_copy->capacity());
    // Opened again, the document asks again about characters its encoding lacks.
    m_lacking = Lacking::Ask;
    // A file with a NUL never equals the text, which holds none, so it always loads.
    if (m_copy->holds(bytes)) {
        m_copy->stampLoaded(fileName, bytes);
        // Another document all the same: no undo may reach into the one before. A text that
        // is replaced loses its undo steps with it.
        document()->clearUndoRedoStacks();
        return LoadedPart::Whole;
    }
    const std::size_t whole = bytes.size();
    bytes.resize(beforeFirstNul(bytes).size());
    m_copy->requireRoom(TextSize::everything(), {bytes.size(), hardLineCount(bytes)});
    m_copy->stampLoaded(fileName, bytes);
    m_copy->takeEncoding(Encoding::detect(bytes));
    setWrapAnywhere(hasUnbreakableRun(bytes));
    replaceSilently(m_copy->encoding().decodeText(bytes));
    m_index.rebuild(bytes);
    m_nearMisses.rebuild(bytes);
    m_modified = false;
    Q_EMIT changed();
    return bytes.size() == whole ? LoadedPart::Whole : LoadedPart::BeforeNul;
}

Memo::WholeEdit::WholeEdit(Memo &memo) : m_memo(memo)
{
    m_memo.m_copy->openWhole();
}

Memo::WholeEdit::~WholeEdit()
{
    m_memo.m_copy->closeWhole();
}

Memo::UndoStep::UndoStep(Memo &memo) : m_memo(memo), m_whole(memo)
{
    m_memo.m_editing.openStep();
}

Memo::UndoStep::~UndoStep()
{
    m_memo.m_editing.closeStep();
}

void Memo::showBlock(int k)
{
    int top = 0;
    if (k != 0) {
        const std::optional<int> separator = m_index.separatorLine(k);
        if (!separator)
            return;
        top = *separator;
    }
    QTextDocument *doc = document();
    const QTextBlock topBlock = doc->findBlockByNumber(m_shown.firstBlockOf(top));
    const QTextBlock after = doc->findBlockByNumber(m_shown.firstBlockOf(top + 1));
    const QTextBlock heading = k == 0 ? topBlock : (after.blockNumber() > topBlock.blockNumber() ? after : QTextBlock());
    // The scroll bar of a plain text area counts display lines. Scrolling first leaves the
    // caret in view, so that placing it scrolls no more.
    verticalScrollBar()->setValue(topBlock.firstLineNumber());
    QTextCursor cursor(doc);
    // A separator that ends the text has no line after it: the caret goes to the end.
    cursor.setPosition(heading.isValid() ? heading.position() : doc->characterCount() - 1);
    setTextCursor(cursor);
}

void Memo::centreCaretNearEdge()
{
    const QRect caret = cursorRect();
    if (nearViewEdge(caret.top(), caret.bottom(), viewport()->height()))
        centerCursor();
}

bool nearViewEdge(int top, int bottom, int height)
{
    return top < height / 6 || bottom > height - height / 4;
}

void Memo::onContentsChange(int position, int charsRemoved, int charsAdded)
{
    if (m_shown.showsPieces())
        return followPieces(position, charsRemoved, charsAdded);
    // Before anything else: a handler of the change may save or read the text.
    m_copy->followEdit(position, charsRemoved);
    if (m_silent || m_composing)
        return;
    const ShownLines::LineChange lines = m_shown.follow(position, charsAdded, 0);
    // Typing grows a run a character at a time, so the touched lines are looked at after it.
    for (QTextBlock block = document()->findBlockByNumber(lines.first);
         !m_wrapAnywhere && block.isValid() && block.blockNumber() < lines.first + lines.added;
         block = block.next())
        wrapAnywhereFor(block.text());
    linesChanged(lines);
}

void Memo::linesChanged(const ShownLines::LineChange &lines)
{
    m_index.update(*this, lines.first, lines.removed, lines.added);
    m_nearMisses.update(*this, m_index, lines.first, lines.removed, lines.added);
    m_modified = true;
    Q_EMIT changed();
}

void Memo::showInPieces()
{
    if (m_shown.showsPieces())
        return;
    m_shown.pieces().adopt();
    m_shown.setPieced(true);
    m_copy->setCuts(&m_shown.cuts());
    // Edits since the load may have added or joined lines; from here on a change counts them
    // from this.
    m_shown.recount();
}

void Memo::followPieces(int position, int charsRemoved, int charsAdded)
{
    // Before anything else: a handler of the change may save or read the text.
    const ShownPieces::Change change = m_shown.pieces().follow(position, charsRemoved, charsAdded);
    m_copy->followChange(change.at, change.removed, change.added);
    if (m_silent || m_composing)
        return;
    const ShownLines::LineChange lines = m_shown.follow(position, charsAdded, change.added.count(u'\n'));
    if (!m_wrapAnywhere) {
        const QTextDocument *doc = document();
        // A run past the limit that the edit made runs through it: what lies that far either
        // side is all there is to look at, however long the line.
        const SoftCuts &cuts = m_shown.cuts();
        const std::size_t reach = LongestWrappedRun + 1;
        const std::size_t at = change.at;
        const std::size_t end = std::min(std::size_t(doc->characterCount() - 1) - cuts.size(), at + std::size_t(change.added.size()) + reach);
        wrapAnywhereFor(m_shown.pieces().textBetween(int(cuts.displayPosition(at - std::min(at, reach))),
                                             int(cuts.displayPosition(end))));
    }
    linesChanged(lines);
}

void Memo::paintEvent(QPaintEvent *event)
{
    {
        // Beneath the text: the viewport's background is already filled.
        QPainter under(viewport());
        m_marks->paintTints(under, event->rect());
    }
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    m_marks->paint(painter, event->rect());
}

bool Memo::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QPlainTextEdit::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString note = m_marks->noteAt(help->pos());
    if (note.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), note, viewport());
    return true;
}

bool Memo::confirmCharacters(const QString &text)
{
    switch (m_intake.ask(text)) {
    case TextIntake::Choice::Fits:
        return true;
    case TextIntake::Choice::Utf8:
        Q_EMIT utf8Chosen();
        return true;
    case TextIntake::Choice::QuestionMarks:
        Q_EMIT questionMarksChosen();
        return true;
    default:
        return false;
    }
}

namespace {

// Whether the text area inserts what the key types, by the same rule as Qt's own: format
// characters (zero-width joiners, marks of direction), printable and private-use characters,
// characters outside the basic plane and a tab; nothing typed with Ctrl alone or Ctrl+Shift,
// which are commands.
bool typesText(const QKeyEvent &event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse || c == u'\t'
           || (c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

} // namespace

void Memo::keyPressEvent(QKeyEvent *event)
{
    if (isContextMenuKey(*event)) {
        // Below the caret, clear of the word it is on.
        const QRect caret = cursorRect();
        requestContextMenu(*this, viewport()->mapTo(this, QPoint(caret.left(), caret.bottom())));
        event->accept();
        return;
    }
    // Shift+Enter would insert a soft line separator, which the file format cannot hold:
    // every line break typed is a hard one.
    if (event->matches(QKeySequence::InsertParagraphSeparator)
        || event->matches(QKeySequence::InsertLineSeparator)) {
        if (m_intake.fits(QStringLiteral("\n"))) {
            QTextCursor cursor = textCursor();
            if (m_shown.showsPieces())
                m_shown.pieces().replaceSelection(cursor, QStringLiteral("\n"));
            else
                cursor.insertBlock();
            setTextCursor(cursor);
            ensureCursorVisible();
        }
        event->accept();
        return;
    }
    const bool toEnd = event->matches(QKeySequence::MoveToEndOfDocument);
    if (m_textEnd == TextEnd::LastLine && (toEnd || event->matches(QKeySequence::SelectEndOfDocument))) {
        QTextCursor cursor = textCursor();
        cursor.setPosition(lastLineEnd(), toEnd ? QTextCursor::MoveAnchor : QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    if (!typesText(*event)) {
        if (m_shown.showsPieces() && m_editing.key(*event))
            return;
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const std::optional<QString> insertable = m_intake.admit(event->text());
    if (!insertable) {
        event->accept();
        return;
    }
    m_editing.piecesFor(textCursor(), *insertable);
    if (m_shown.showsPieces() && m_shown.pieces().needsCare(textCursor(), *insertable)) {
        QTextCursor cursor = textCursor();
        m_editing.insertAt(cursor, *insertable);
        event->accept();
        return;
    }
    if (*insertable == event->text()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), *insertable,
                       event->isAutoRepeat(), ushort(event->count()));
    QPlainTextEdit::keyPressEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
}

int Memo::lastLineEnd() const
{
    const QTextBlock last = document()->lastBlock();
    const int end = document()->characterCount() - 1;
    return last.length() <= 1 && last.previous().isValid() ? end - 1 : end;
}

void Memo::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    // Qt reports a composition in progress as a change of the document, though the text
    // stays as it is until the composition is committed.
    if (committed.isEmpty() && event->replacementLength() == 0 && !textCursor().hasSelection()) {
        m_composing = true;
        QPlainTextEdit::inputMethodEvent(event);
        m_composing = false;
        return;
    }
    const std::optional<QString> insertable = m_intake.admit(committed);
    if (insertable && event->preeditString().isEmpty() && event->replacementLength() == 0)
        m_editing.piecesFor(textCursor(), *insertable);
    if (m_shown.showsPieces() && insertable && m_editing.commit(*event, *insertable)) {
        if (!event->preeditString().isEmpty()) {
            QInputMethodEvent composing(event->preeditString(), event->attributes());
            m_composing = true;
            QPlainTextEdit::inputMethodEvent(&composing);
            m_composing = false;
        }
        event->accept();
        return;
    }
    if (m_shown.showsPieces() && insertable && event->preeditString().isEmpty() && event->replacementLength() == 0
        && m_shown.pieces().needsCare(textCursor(), *insertable)) {
        QTextCursor cursor = textCursor();
        m_editing.insertAt(cursor, *insertable, ShownPieces::Step::Own);
        event->accept();
        return;
    }
    if (insertable == committed) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent replaced(event->preeditString(), event->attributes());
    replaced.setCommitString(insertable.value_or(QString()), event->replacementStart(),
                             event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&replaced);
}

void Memo::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText())
        return;
    const std::optional<QString> insertable = m_intake.admit(source->text());
    if (!insertable || insertable->isEmpty())
        return;
    QTextCursor cursor = textCursor();
    m_editing.insertAt(cursor, *insertable);
}

void Memo::moveSelection(int to)
{
    if (textCursor().hasSelection())
        m_editing.moveSelection(to, m_shown.selectedText(textCursor()));
}

void Memo::dropEvent(QDropEvent *event)
{
    Memo *from = event->source() ? qobject_cast<Memo *>(event->source()->parent()) : nullptr;
    const bool moving = from && from->m_shown.showsPieces() && event->dropAction() == Qt::MoveAction
                        && from->textCursor().hasSelection() && event->mimeData()->hasText();
    if (!moving) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    if (from != this) {
        // Qt's drag would take the text out of the text area it came from paragraph by
        // paragraph: here it counts as a copy, and that text area takes it out through its
        // pieces.
        QPlainTextEdit::dropEvent(event);
        if (event->isAccepted()) {
            event->setDropAction(Qt::CopyAction);
            from->deleteSelection();
        }
        return;
    }
    moveSelection(cursorForPosition(event->position().toPoint()).position());
    // Qt still ends its drag, given nothing to put in; the drag, dropped here, removes nothing.
    const QMimeData nothing;
    QDropEvent ended(event->position(), event->possibleActions(), &nothing, event->buttons(), event->modifiers());
    QPlainTextEdit::dropEvent(&ended);
    event->acceptProposedAction();
}

void Memo::mousePressEvent(QMouseEvent *event)
{
    m_dragFrom.reset();
    const QTextCursor cursor = textCursor();
    if (m_shown.showsPieces() && event->button() == Qt::LeftButton && cursor.hasSelection()) {
        const int at = cursorForPosition(event->position().toPoint()).position();
        if (at >= cursor.selectionStart() && at <= cursor.selectionEnd())
            m_dragFrom = event->position().toPoint();
    }
    QPlainTextEdit::mousePressEvent(event);
}

void Memo::mouseMoveEvent(QMouseEvent *event)
{
    // Qt's own drag of the selection, moved elsewhere, takes the text out paragraph by
    // paragraph: with cuts, the drag is ours, and a move takes it out through the pieces.
    if (!m_dragFrom || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - *m_dragFrom).manhattanLength() < QApplication::startDragDistance()) {
        QPlainTextEdit::mouseMoveEvent(event);
        return;
    }
    m_dragFrom.reset();
    auto *drag = new QDrag(viewport());
    drag->setMimeData(createMimeDataFromSelection());
    if (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction) == Qt::MoveAction && drag->target() != viewport())
        deleteSelection();
}

QMenu *Memo::standardMenu()
{
    QMenu *menu = createStandardContextMenu();
    // Qt names the menu's actions. Of those that edit, Paste already comes through
    // insertFromMimeData(), and Undo and Redo bring back the cuts with the paragraphs.
    const auto takeOver = [&](const char *name, void (Memo::*handler)()) {
        QAction *action = menu->findChild<QAction *>(QString::fromLatin1(name));
        if (!action)
            return;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this,
                [this, handler]() noexcept { runGuarded([&] { (this->*handler)(); }); });
    };
    takeOver("edit-cut", &Memo::cutSelection);
    takeOver("edit-delete", &Memo::deleteSelection);
    return menu;
}

void Memo::contextMenuEvent(QContextMenuEvent *event)
{
    popUpContextMenu(standardMenu(), *this, event->globalPos(), openedBy(*event));
}

void Memo::cutSelection()
{
    if (!textCursor().hasSelection())
        return;
    copy();
    deleteSelection();
}

QMimeData *Memo::createMimeDataFromSelection() const
{
    // Qt's own copy turns a no-break space into a space; the byte must survive a copy.
    auto *mime = new QMimeData;
    mime->setText(m_shown.selectedText(textCursor()));
    return mime;
}

void Memo::replaceSelection(const QString &text)
{
    if (!confirmCharacters(text))
        throw EAbort();
    const std::optional<QString> insertable = m_intake.cleaned(text);
    if (!insertable)
        throw EInvalidOperation("Text exceeds memo capacity");
    QTextCursor cursor = textCursor();
    m_editing.insertAt(cursor, *insertable);
}
