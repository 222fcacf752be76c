// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo.h"

#include "document/exceptions.h"
#include "document/longline.h"
#include "storage/faqfile.h"
#include "dialogs.h"
#include "guard.h"
#include "replaceall.h"
#include "textcopy.h"

#include <QScrollBar>
#include <QPainter>
#include <QToolTip>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

bool hasLineLongerThan(const QString &text, std::size_t longest)
{
    qsizetype start = 0;
    for (qsizetype end = text.indexOf(u'\n'); end >= 0; end = text.indexOf(u'\n', start)) {
        if (std::size_t(end - start) > longest)
            return true;
        start = end + 1;
    }
    return std::size_t(text.size() - start) > longest;
}

} // namespace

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

int Memo::count() const
{
    const QTextDocument *doc = document();
    const bool emptyLast = doc->lastBlock().length() <= 1;
    const int cuts = m_shown.showsPieces() ? int(m_shown.cuts().size()) : 0;
    return doc->blockCount() - cuts - (emptyLast ? 1 : 0);
}

std::string Memo::line(int i) const
{
    if (i < 0 || i >= count())
        return {};
    return encoding().encodeLine(m_shown.lineText(i));
}

Lines::Head Memo::lineHead(int i, std::size_t limit) const
{
    if (!m_shown.showsPieces() || i < 0 || i >= count())
        return Lines::lineHead(i, limit);
    // Characters of one encoding become bytes one by one, so the first pieces' bytes begin
    // the line's: the pieces are read until they hold limit bytes or the line ends.
    Head head;
    QTextBlock piece = m_shown.lineStart(i);
    for (;;) {
        head.bytes += encoding().encodeLine(piece.text());
        piece = piece.next();
        const bool more = ShownPieces::startsAfterCut(piece);
        if (head.bytes.size() > limit || !more) {
            head.whole = !more && head.bytes.size() <= limit;
            break;
        }
    }
    head.bytes.resize(std::min(head.bytes.size(), limit));
    return head;
}

void Memo::insert(int i, std::string_view s)
{
    QTextDocument *doc = document();
    const int blocks = doc->blockCount() - (m_shown.showsPieces() ? int(m_shown.cuts().size()) : 0);
    if (i < 0 || i > blocks)
        return;
    wrapAnywhereFor(s);
    const QString line = encoding().decodeLine(s);
    QTextCursor cursor(doc);
    if (i < blocks) {
        cursor.setPosition(doc->findBlockByNumber(m_shown.firstBlockOf(i)).position());
        piecesFor(cursor, line);
        beginLineEdit(cursor);
        cursor.insertText(line);
        // A break of the text's own: never the format of a piece after a cut.
        cursor.insertBlock(QTextBlockFormat());
        if (m_shown.showsPieces())
            m_shown.pieces().recut(cursor.blockNumber() - 1, cursor.blockNumber() - 1);
        cursor.endEditBlock();
    } else {
        // Past the last line only when it is not empty: the new line goes at the end.
        if (doc->lastBlock().length() <= 1)
            return;
        cursor.movePosition(QTextCursor::End);
        piecesFor(cursor, line);
        beginLineEdit(cursor);
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText(line);
        if (m_shown.showsPieces())
            m_shown.pieces().recut(cursor.blockNumber(), cursor.blockNumber());
        cursor.endEditBlock();
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

void Memo::remove(int i)
{
    QTextDocument *doc = document();
    if (i < 0 || i >= doc->blockCount() - (m_shown.showsPieces() ? int(m_shown.cuts().size()) : 0))
        return;
    const QTextBlock block = doc->findBlockByNumber(m_shown.firstBlockOf(i));
    const QTextBlock next = doc->findBlockByNumber(m_shown.firstBlockOf(i + 1));
    QTextCursor cursor(doc);
    cursor.setPosition(block.position());
    if (next.isValid() && next.blockNumber() > block.blockNumber()) {
        cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
    } else {
        // The last line loses its characters only; the break in front of it stays.
        if (doc->characterCount() - 1 == block.position())
            return;
        cursor.setPosition(doc->characterCount() - 1, QTextCursor::KeepAnchor);
    }
    beginLineEdit(cursor);
    cursor.removeSelectedText();
    // Qt drops the paragraph the removal emptied, and the one left may keep the format of the
    // last piece removed: a line's start is never after a cut.
    if (m_shown.showsPieces() && ShownPieces::startsAfterCut(cursor.block()))
        cursor.setBlockFormat(QTextBlockFormat());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

Encoding Memo::encoding() const
{
    return m_copy->encoding();
}

void Memo::setEncoding(Encoding encoding)
{
    m_copy->setEncoding(encoding);
}

std::string Memo::text() const
{
    return m_copy->text();
}

void Memo::save(const std::string &fileName)
{
    m_copy->save(fileName);
}

bool Memo::holdsFile(const std::string &fileName) const
{
    return m_copy->holdsFile(fileName);
}

TextSnapshot Memo::snapshot() const
{
    return m_copy->snapshot();
}

const std::optional<FileStamp> &Memo::fileStamp() const
{
    return m_copy->fileStamp();
}

bool Memo::changedOnDisk(const std::string &fileName) const
{
    return m_copy->changedOnDisk(fileName);
}

void Memo::requireRoom(TextSize removed, TextSize added)
{
    m_copy->requireRoom(removed, added);
}

std::size_t Memo::bytesOf(QStringView text) const
{
    return m_copy->bytesOf(text);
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
    m_blockCount = document()->blockCount();
    m_lineCount = m_blockCount - int(m_shown.showsPieces() ? m_shown.cuts().size() : 0);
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
        wrapAnywhereFor(encoding().encodeText(text));
}

void Memo::clear()
{
    setWrapAnywhere(false);
    replaceSilently(QString());
    m_index.rebuild(std::string_view());
    m_nearMisses.rebuild(std::string_view());
    m_modified = false;
    m_copy->forgetFile();
    setEncoding(Encoding::utf8());
    m_lacking = Lacking::Ask;
}

void Memo::setIgnoredProblems(std::set<std::string> texts)
{
    if (texts == m_nearMisses.ignored())
        return;
    m_nearMisses.setIgnored(std::move(texts));
    // One pass over the text's copy rather than a line at a time through the document.
    m_nearMisses.rebuild(text());
    viewport()->update();
}

void Memo::setEditRecorder(StoreEdit recorder, std::function<void(Encoding)> encodingChanged)
{
    m_copy->setRecorder(std::move(recorder), std::move(encodingChanged));
}

void Memo::recover(const QString &text, Encoding encoding)
{
    const std::string bytes = encoding.encodeText(text);
    requireRoom(TextSize::everything(), {bytes.size(), hardLineCount(bytes)});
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
    requireRoom(TextSize::everything(), {bytes.size(), hardLineCount(bytes)});
    m_copy->stampLoaded(fileName, bytes);
    m_copy->takeEncoding(Encoding::detect(bytes));
    setWrapAnywhere(hasUnbreakableRun(bytes));
    replaceSilently(encoding().decodeText(bytes));
    m_index.rebuild(bytes);
    m_nearMisses.rebuild(bytes);
    m_modified = false;
    Q_EMIT changed();
    return bytes.size() == whole ? LoadedPart::Whole : LoadedPart::BeforeNul;
}

void Memo::beginLineEdit(QTextCursor &cursor)
{
    // Qt raises a document's change only when its outermost edit block ends: a step made of
    // joined blocks, rather than one block around them all, keeps one change event per line
    // operation.
    if (m_undoSteps > 0 && m_stepEdited) {
        cursor.joinPreviousEditBlock();
        return;
    }
    cursor.beginEditBlock();
    m_stepEdited = m_undoSteps > 0;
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
    if (m_memo.m_undoSteps++ == 0)
        m_memo.m_stepEdited = false;
}

Memo::UndoStep::~UndoStep()
{
    --m_memo.m_undoSteps;
}

void Memo::replaceLine(QTextCursor &cursor, int i, const QString &text)
{
    QTextDocument *doc = document();
    QTextBlock last = doc->findBlockByNumber(m_shown.firstBlockOf(i));
    cursor.setPosition(last.position());
    while (ShownPieces::startsAfterCut(last.next()))
        last = last.next();
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    if (m_shown.showsPieces())
        m_shown.pieces().replaceSelection(cursor, text);
    else
        ShownPieces::insertText(cursor, text);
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
    const QTextDocument *doc = document();
    const int blocks = doc->blockCount();
    const int first = doc->findBlock(position).blockNumber();
    QTextBlock lastTouched = doc->findBlock(position + charsAdded);
    if (!lastTouched.isValid())
        lastTouched = doc->lastBlock();
    const int added = lastTouched.blockNumber() - first + 1;
    const int removed = added - (blocks - m_blockCount);
    m_blockCount = blocks;
    // Typing grows a run a character at a time, so the touched lines are looked at after it.
    const int lastNumber = lastTouched.blockNumber();
    for (QTextBlock block = doc->findBlockByNumber(first);
         !m_wrapAnywhere && block.isValid() && block.blockNumber() <= lastNumber;
         block = block.next())
        wrapAnywhereFor(block.text());
    m_index.update(*this, first, removed, added);
    m_nearMisses.update(*this, m_index, first, removed, added);
    m_modified = true;
    Q_EMIT changed();
}

void Memo::piecesFor(const QTextCursor &cursor, const QString &text)
{
    if (m_shown.showsPieces())
        return;
    const QTextDocument *doc = document();
    const QTextBlock first = doc->findBlock(cursor.selectionStart());
    const QTextBlock last = doc->findBlock(cursor.selectionEnd());
    const qsizetype before = cursor.selectionStart() - first.position();
    const qsizetype after = last.position() + last.length() - 1 - cursor.selectionEnd();
    const auto longest = qsizetype(PieceLimits{}.longest);
    const qsizetype firstBreak = text.indexOf(u'\n');
    const bool tooLong = firstBreak < 0 ? before + text.size() + after > longest
                                        : before + firstBreak > longest
                                              || text.size() - text.lastIndexOf(u'\n') - 1 + after > longest
                                              || hasLineLongerThan(text, std::size_t(longest));
    if (tooLong)
        showInPieces();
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
    m_lineCount = document()->blockCount();
}

void Memo::followPieces(int position, int charsRemoved, int charsAdded)
{
    // Before anything else: a handler of the change may save or read the text.
    const ShownPieces::Change change = m_shown.pieces().follow(position, charsRemoved, charsAdded);
    m_copy->followChange(change.at, change.removed, change.added);
    if (m_silent || m_composing)
        return;
    const QTextDocument *doc = document();
    m_blockCount = doc->blockCount();
    const int lines = m_blockCount - int(m_shown.cuts().size());
    const int first = m_shown.cuts().lineOf(doc->findBlock(position).blockNumber());
    const int added = int(change.added.count(u'\n')) + 1;
    const int removed = added - (lines - m_lineCount);
    m_lineCount = lines;
    if (!m_wrapAnywhere) {
        // A run past the limit that the edit made runs through it: what lies that far either
        // side is all there is to look at, however long the line.
        const SoftCuts &cuts = m_shown.cuts();
        const std::size_t reach = LongestWrappedRun + 1;
        const std::size_t at = change.at;
        const std::size_t end = std::min(std::size_t(doc->characterCount() - 1) - cuts.size(), at + std::size_t(change.added.size()) + reach);
        wrapAnywhereFor(m_shown.pieces().textBetween(int(cuts.displayPosition(at - std::min(at, reach))),
                                             int(cuts.displayPosition(end))));
    }
    m_index.update(*this, first, removed, added);
    m_nearMisses.update(*this, m_index, first, removed, added);
    m_modified = true;
    Q_EMIT changed();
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
