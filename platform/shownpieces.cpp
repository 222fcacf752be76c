// SPDX-License-Identifier: GPL-3.0-or-later
#include "shownpieces.h"

#include "cutplaces.h"

#include "document/reportededit.h"

#include <QAbstractUndoItem>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr int CutBefore = QTextFormat::UserProperty + 0x6c6c;

QTextBlockFormat cutFormat()
{
    QTextBlockFormat format;
    format.setProperty(CutBefore, true);
    return format;
}

} // namespace

ShownPieces::ShownPieces(QTextDocument &document, PieceLimits limits) : m_document(document), m_limits(limits)
{
}

bool ShownPieces::startsAfterCut(const QTextBlock &block)
{
    return block.blockFormat().boolProperty(CutBefore);
}

void ShownPieces::show(const QString &text)
{
    const std::u16string_view units(reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size()));
    std::vector<std::size_t> textCuts;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (std::size_t(end - start) > m_limits.longest) {
            for (const std::size_t cut : cutPlaces(QStringView(text).sliced(start, end - start), m_limits))
                textCuts.push_back(std::size_t(start) + cut);
        }
        start = end + 1;
    }
    QString display;
    display.reserve(text.size() + qsizetype(textCuts.size()));
    std::size_t from = 0;
    for (const std::size_t cut : textCuts) {
        display += QStringView(text).sliced(qsizetype(from), qsizetype(cut - from));
        display += u'\n';
        from = cut;
    }
    display += QStringView(text).sliced(qsizetype(from));
    m_showing = true;
    m_document.setPlainText(display);
    m_cuts.resetFromText(units, textCuts);
    // Formats set without undo: the text is a new one, which starts with no undo steps. One
    // edit block, so that the text area lays the text out once rather than at every cut.
    m_document.setUndoRedoEnabled(false);
    QTextCursor cursor(&m_document);
    cursor.beginEditBlock();
    for (std::size_t j = 0; j < m_cuts.size(); ++j) {
        cursor.setPosition(int(m_cuts.cut(j).at + 1));
        cursor.setBlockFormat(cutFormat());
    }
    cursor.endEditBlock();
    m_document.setUndoRedoEnabled(true);
    m_showing = false;
    m_runs.reset();
    m_displaySize = std::size_t(m_document.characterCount() - 1);
    m_blockCount = m_document.blockCount();
}

void ShownPieces::adopt()
{
    m_cuts.reset({});
    m_runs.reset();
    m_displaySize = std::size_t(m_document.characterCount() - 1);
    m_blockCount = m_document.blockCount();
}

ShownPieces::Change ShownPieces::follow(int position, int removed, int added)
{
    if (m_showing)
        return {};
    if (!m_inStep)
        m_runs.reset();
    const std::size_t now = std::size_t(m_document.characterCount() - 1);
    const ReportedEdit reported = reportedEdit(m_displaySize, now, position, removed);
    SoftCuts::DisplayEdit edit{reported.from, reported.removed, reported.added, m_document.blockCount() - m_blockCount,
                               {}};
    m_displaySize = now;
    m_blockCount = m_document.blockCount();
    Q_UNUSED(added);
    const int end = int(edit.at + edit.added);
    for (QTextBlock block = m_document.findBlock(int(edit.at)).next(); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (startsAfterCut(block))
            edit.newCuts.push_back({std::size_t(block.position() - 1), block.blockNumber()});
    }
    const SoftCuts::TextEdit text = m_cuts.follow(edit);
    return {text.at, text.removed, textBetween(int(edit.at), end)};
}

QString ShownPieces::textBetween(int from, int to) const
{
    QString text;
    // A long line is read whole after each key: growing the copy a piece at a time would move
    // it over and over.
    text.reserve(std::max(0, to - from));
    for (QTextBlock block = m_document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from)
            text += startsAfterCut(block) ? QString() : QStringLiteral("\n");
        const int start = std::max(from, block.position());
        const int stop = std::min(to, block.position() + block.length() - 1);
        text += block.text().sliced(start - block.position(), std::max(0, stop - start));
    }
    return text;
}

void ShownPieces::insertText(QTextCursor &cursor, const QString &text)
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(u'\n', start);
        cursor.insertText(text.sliced(start, (end < 0 ? text.size() : end) - start));
        if (end < 0)
            return;
        cursor.insertBlock(QTextBlockFormat());
        start = end + 1;
    }
}

bool ShownPieces::cutMustGo(const QTextBlock &block) const
{
    const QTextBlock previous = block.previous();
    if (block.length() <= 1 || previous.length() <= 1)
        return true;
    // From the previous piece's start, where a cluster surely starts, to a little past the cut.
    const QString window = previous.text() + block.text().first(std::min(block.length() - 1, 16));
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, window);
    clusters.setPosition(previous.length() - 1);
    return !clusters.isAtBoundary();
}

void ShownPieces::cutPiece(QTextCursor &cursor, const QTextBlock &block)
{
    const std::vector<std::size_t> cuts = cutPlaces(block.text(), m_limits);
    const int start = block.position();
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
        cursor.setPosition(start + int(*cut));
        cursor.insertBlock(cutFormat());
    }
}

void ShownPieces::recut(int first, int last)
{
    QTextCursor cursor(&m_document);
    // The cut after the last block edited goes if that block emptied; the pieces further on,
    // untouched, may stay as they are however long their line.
    QTextBlock block = m_document.findBlockByNumber(std::clamp(first, 0, m_document.blockCount() - 1));
    const int end = std::min(std::max(last, first) + 1, m_document.blockCount() - 1);
    // Blocks left to look at, this one included.
    int remaining = end - block.blockNumber() + 1;
    while (block.isValid() && remaining > 0) {
        if (startsAfterCut(block) && !block.previous().isValid()) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(QTextBlockFormat());
        } else if (startsAfterCut(block) && cutMustGo(block)) {
            // Qt drops an empty paragraph whole, and the break before it stays with the format of
            // the paragraph after it: the joined piece starts as the one before did.
            const QTextBlockFormat joined = block.previous().blockFormat();
            cursor.setPosition(block.position());
            cursor.deletePreviousChar();
            if (cursor.blockFormat() != joined)
                cursor.setBlockFormat(joined);
            // The joined piece is looked at again.
            block = cursor.block();
            continue;
        }
        if (block.length() - 1 > int(m_limits.longest)) {
            const int before = m_document.blockCount();
            cutPiece(cursor, block);
            block = m_document.findBlockByNumber(block.blockNumber() + m_document.blockCount() - before);
        }
        block = block.next();
        --remaining;
    }
}

void ShownPieces::replaceSelection(QTextCursor &cursor, const QString &text)
{
    cursor.beginEditBlock();
    replaceWithin(cursor, text);
    cursor.endEditBlock();
}

void ShownPieces::replaceWithin(QTextCursor &cursor, const QString &text)
{
    const int start = cursor.selectionStart();
    const QTextBlock first = m_document.findBlock(start);
    // The paragraph the edit starts in starts as it did; Qt would give it the format of the
    // paragraph after the selection when the selection takes all of it.
    const QTextBlockFormat kept = first.blockFormat();
    const int firstNumber = first.blockNumber();
    cursor.removeSelectedText();
    insertText(cursor, text);
    QTextCursor at(&m_document);
    at.setPosition(start);
    if (at.blockFormat() != kept)
        at.setBlockFormat(kept);
    recut(firstNumber, cursor.blockNumber());
}

namespace {

// An undo step's item that changes nothing.
class Mark : public QAbstractUndoItem
{
public:
    void undo() override {}
    void redo() override {}
};

} // namespace

void ShownPieces::openStep(QTextCursor &cursor, bool join, bool removal)
{
    m_inStep = true;
    if (join) {
        cursor.joinPreviousEditBlock();
    } else if (removal) {
        // An undo puts the caret where its step's first item says. A removal's step starts
        // with one that says nothing, opened from 0 where it goes so that no caret is noted
        // before it: the undo of a run of removals puts the caret after all the text it brings
        // back, as Qt's own does, rather than where the run's first key found it.
        QTextCursor(&m_document).beginEditBlock();
        m_document.appendUndoItem(new Mark);
    } else {
        cursor.beginEditBlock();
    }
}

void ShownPieces::closeStep(QTextCursor &cursor)
{
    const auto stepped = qScopeGuard([this] { m_inStep = false; });
    cursor.endEditBlock();
}

void ShownPieces::enter(QTextCursor &cursor, const QString &text, Step step)
{
    // Qt takes typing over a selection, a line break or an input method's commit as a step of
    // its own; typing after one that ended in text joins it.
    const std::size_t from = textAt(cursor.selectionStart());
    const std::size_t to = textAt(cursor.selectionEnd());
    const bool join = step == Step::MayJoin && from == to && !text.contains(u'\n') && m_document.isModified()
                      && m_runs.typingJoins(from);
    openStep(cursor, join);
    if (movesCuts(cursor, text))
        replaceWithin(cursor, text);
    else
        cursor.insertText(text);
    m_runs.replaced(from, to, std::size_t(text.size()), !text.isEmpty() && !text.endsWith(u'\n'));
    closeStep(cursor);
}

namespace {

// Whether the selection of cursor crosses a paragraph break, where Qt may hand the paragraph
// the format of the one after the selection.
bool selectionCrossesBreak(const QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return false;
    const QTextDocument *document = cursor.document();
    return document->findBlock(cursor.selectionStart()) != document->findBlock(cursor.selectionEnd());
}

} // namespace

bool ShownPieces::needsCare(const QTextCursor &cursor, QStringView text) const
{
    return !m_cuts.empty() || movesCuts(cursor, text);
}

bool ShownPieces::movesCuts(const QTextCursor &cursor, QStringView text) const
{
    const QTextBlock block = m_document.findBlock(cursor.selectionStart());
    const int start = cursor.selectionStart() - block.position();
    const int end = cursor.selectionEnd() - block.position();
    if (!m_cuts.empty()) {
        if (selectionCrossesBreak(cursor) || text.contains(u'\n'))
            return true;
        // Next to a cut, anything but ASCII between ASCII may join a cluster across it: a mark,
        // a joiner, a second regional indicator.
        const auto ascii = [](QStringView units) {
            return std::all_of(units.begin(), units.end(), [](QChar c) { return c.unicode() < 0x80; });
        };
        const QTextBlock next = block.next();
        if (start == 0 && startsAfterCut(block)
            && !(ascii(text) && ascii(block.previous().text().right(1)) && ascii(block.text().left(1))))
            return true;
        if (end == block.length() - 1 && startsAfterCut(next)
            && !(ascii(text) && ascii(next.text().left(1)) && ascii(block.text().right(1))))
            return true;
    }
    return qsizetype(block.length() - 1 - (end - start)) + text.size() > qsizetype(m_limits.longest);
}

void ShownPieces::recutAround(const QTextCursor &cursor)
{
    if (cursor.atBlockStart() || cursor.atBlockEnd())
        recut(cursor.blockNumber() - 1, cursor.blockNumber());
}

bool ShownPieces::backspace(QTextCursor &cursor)
{
    if (selectionCrossesBreak(cursor) || (cursor.hasSelection() && !m_cuts.empty())) {
        replaceSelection(cursor, QString());
        return true;
    }
    const QTextBlock block = cursor.block();
    const bool atCut = cursor.atBlockStart() && startsAfterCut(block);
    // At a line's start Qt's own takes the line break: a step that no removal joins.
    if (cursor.hasSelection() || m_cuts.empty() || (cursor.atBlockStart() && !atCut))
        return false;
    // Qt's Backspace takes a character, both halves of a pair.
    const int end = atCut ? block.position() - 1 : cursor.position();
    const bool pair = m_document.characterAt(end - 1).isLowSurrogate() && m_document.characterAt(end - 2).isHighSurrogate();
    const std::size_t to = textAt(cursor.position());
    const std::size_t from = to - (pair ? 2 : 1);
    const bool join = m_document.isModified() && m_runs.removalJoins(from, to);
    openStep(cursor, join, true);
    cursor.setPosition(end);
    cursor.deletePreviousChar();
    recutAround(cursor);
    m_runs.removed(from, to, join);
    closeStep(cursor);
    return true;
}

bool ShownPieces::deleteForward(QTextCursor &cursor)
{
    if (selectionCrossesBreak(cursor) || (cursor.hasSelection() && !m_cuts.empty())) {
        replaceSelection(cursor, QString());
        return true;
    }
    const QTextBlock next = cursor.block().next();
    const bool atCut = cursor.atBlockEnd() && next.isValid() && startsAfterCut(next);
    if (cursor.hasSelection() || m_cuts.empty() || (cursor.atBlockEnd() && !atCut))
        return false;
    // From the piece after the cut before the step opens: an undo puts the caret back after
    // the character it brings back, as Qt's own does.
    if (atCut)
        cursor.setPosition(next.position());
    // Qt's Delete takes a cluster.
    QTextCursor cluster = cursor;
    cluster.movePosition(QTextCursor::NextCharacter);
    const std::size_t from = textAt(cursor.position());
    const std::size_t to = from + std::size_t(cluster.position() - cursor.position());
    const bool join = m_document.isModified() && m_runs.removalJoins(from, to);
    openStep(cursor, join, true);
    cursor.deleteChar();
    recutAround(cursor);
    m_runs.removed(from, to, join);
    closeStep(cursor);
    return true;
}

int ShownPieces::wordTarget(int display, QTextCursor::MoveOperation op) const
{
    // The line's pieces around display, joined as far as a word move in prose could want, and
    // further while the word runs on past them: a move lands where it would in the whole line.
    const bool forward = op == QTextCursor::NextWord || op == QTextCursor::WordRight;
    const QTextBlock block = m_document.findBlock(display);
    for (int reach = 16 * 1024;; reach *= 4) {
        QTextBlock first = block;
        for (int joined = 0; startsAfterCut(first) && joined < reach; joined += first.length() - 1)
            first = first.previous();
        QTextBlock last = block;
        for (int joined = 0; startsAfterCut(last.next()) && joined < reach; joined += last.length() - 1)
            last = last.next();
        const int from = first.position();
        const QString text = textBetween(from, last.position() + last.length() - 1);
        const int fromText = int(m_cuts.textPosition(std::size_t(from)));
        const int at = int(m_cuts.textPosition(std::size_t(display))) - fromText;
        QTextLayout layout(text);
        const int target = forward ? layout.nextCursorPosition(at, QTextLayout::SkipWords)
                                   : layout.previousCursorPosition(at, QTextLayout::SkipWords);
        const bool cutShort = forward ? target == text.size() && startsAfterCut(last.next())
                                      : target == 0 && startsAfterCut(first);
        if (!cutShort)
            return int(m_cuts.displayPosition(std::size_t(fromText + target),
                                              forward ? SoftCuts::Side::Before : SoftCuts::Side::After));
    }
}

void ShownPieces::move(QTextCursor &cursor, QTextCursor::MoveOperation op, QTextCursor::MoveMode mode) const
{
    const bool word = op == QTextCursor::NextWord || op == QTextCursor::WordRight || op == QTextCursor::PreviousWord
                      || op == QTextCursor::WordLeft;
    // Word moves look at the words of the line, not of the piece; at a line's end they go on
    // to the next line as Qt's do.
    const bool forward = op == QTextCursor::NextWord || op == QTextCursor::WordRight;
    const QTextBlock block = cursor.block();
    const bool lineEnd = cursor.atBlockEnd() && !startsAfterCut(block.next());
    const bool lineStart = cursor.atBlockStart() && !startsAfterCut(block);
    if (word && !m_cuts.empty() && !(forward ? lineEnd : lineStart)) {
        cursor.setPosition(wordTarget(cursor.position(), op), mode);
        return;
    }
    // An arrow with a selection only takes it away, leaving the caret at its start or end:
    // that the caret's text position stays is no sign of a cut there.
    if (mode == QTextCursor::MoveAnchor && cursor.hasSelection()) {
        cursor.movePosition(op, mode);
        return;
    }
    const std::size_t before = m_cuts.textPosition(std::size_t(cursor.position()));
    cursor.movePosition(op, mode);
    if (m_cuts.textPosition(std::size_t(cursor.position())) == before)
        cursor.movePosition(op, mode);
}
