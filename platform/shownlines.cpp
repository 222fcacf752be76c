// SPDX-License-Identifier: GPL-3.0-or-later
#include "shownlines.h"

#include "encoding.h"
#include "memo.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <string>

namespace {

bool allHyphens(const QTextBlock &block)
{
    const QString text = block.text();
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'-'; });
}

} // namespace

// The pieces are built over the memo's own document; the text starts out not pieced, with one
// paragraph and one line as the follow() baselines.
ShownLines::ShownLines(const Memo &memo) : m_memo(memo), m_pieces(*memo.document())
{
}

int ShownLines::lineCount() const
{
    const QTextDocument *doc = m_memo.document();
    // A block's length counts its closing separator, so length 1 or less is an empty last
    // paragraph left by a final break: "a\n" has two blocks but one line.
    const bool emptyLast = doc->lastBlock().length() <= 1;
    const int cuts = m_pieced ? int(m_pieces.cuts().size()) : 0;
    // Each cut adds one paragraph to its line, so with 5 blocks, 2 cuts and a non-empty last block
    // there are 3 lines.
    return doc->blockCount() - cuts - (emptyLast ? 1 : 0);
}

QString ShownLines::lineText(int i) const
{
    if (i < 0 || i >= lineCount())
        return {};
    const QTextBlock first = lineStart(i);
    if (!m_pieced)
        return first.text();
    QTextBlock last = first;
    // Gathers the following pieces of the same line, stopping at the first block that does not
    // start after a cut.
    while (ShownPieces::startsAfterCut(last.next()))
        last = last.next();
    // The end is the position of the last piece's final character, before its separator;
    // textBetween leaves out the breaks at cuts.
    return m_pieces.textBetween(first.position(), last.position() + last.length() - 1);
}

QString ShownLines::textWithoutCuts() const
{
    // toRawText keeps U+2029 between paragraphs, and each cut is one of them at the cut's display
    // position, which is skipped: "ab", U+2029, "cd" with a cut at 2 gives "abcd".
    const QString shown = m_memo.document()->toRawText();
    if (!m_pieced)
        return shown;
    const SoftCuts &cuts = m_pieces.cuts();
    QString text;
    text.reserve(shown.size() - qsizetype(cuts.size()));
    qsizetype from = 0;
    for (std::size_t j = 0; j < cuts.size(); ++j) {
        const auto at = qsizetype(cuts.cut(j).at);
        text += QStringView(shown).sliced(from, at - from);
        from = at + 1;
    }
    text += QStringView(shown).sliced(from);
    return text;
}

Lines::Head ShownLines::lineHead(int i, std::size_t limit, const Encoding &encoding) const
{
    // Characters of one encoding become bytes one by one, so the first pieces' bytes begin
    // the line's: the pieces are read until they hold limit bytes or the line ends.
    Lines::Head head;
    QTextBlock piece = lineStart(i);
    // With limit 10 and two pieces of 6 bytes each, the first leaves 6 bytes with more to come;
    // the second makes 12, so the loop ends with whole false and the head is cut to 10 bytes.
    for (;;) {
        head.bytes += encoding.encodeLine(piece.text());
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

QString ShownLines::textBetween(int from, int to) const
{
    return m_pieces.textBetween(from, to);
}

QString ShownLines::selectedText(const QTextCursor &cursor) const
{
    // Selection positions are display positions here; without pieces, Qt's selectedText puts
    // U+2029 between paragraphs, turned into LF below.
    if (m_pieced)
        return m_pieces.textBetween(cursor.selectionStart(), cursor.selectionEnd());
    QString selected = cursor.selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n');
    return selected;
}

QTextBlock ShownLines::lineStart(int i) const
{
    return m_memo.document()->findBlockByNumber(firstBlockOf(i));
}

QTextBlock ShownLines::lineStartOf(const QTextBlock &block) const
{
    return m_pieced ? m_memo.document()->findBlockByNumber(m_pieces.cuts().firstBlock(lineOfBlock(block.blockNumber())))
                    : block;
}

ShownLines::LineSpan ShownLines::lineSpan(const QTextBlock &block, int from, int to) const
{
    LineSpan span;
    const int at = block.position();
    QTextBlock first = block;
    // Steps back only while the span's start lies before the current piece and that piece
    // continues a line; the loop below steps forward the same way.
    while (m_pieced && at + from < first.position() && ShownPieces::startsAfterCut(first))
        first = first.previous();
    QTextBlock last = block;
    const auto endOf = [](const QTextBlock &b) { return b.position() + b.length() - 1; };
    while (m_pieced && at + to > endOf(last) && ShownPieces::startsAfterCut(last.next()))
        last = last.next();
    // Both ends are kept within the gathered pieces, and end is never before start, so the span is
    // never inverted.
    const int start = std::clamp(at + from, first.position(), endOf(last));
    const int end = std::clamp(at + to, start, endOf(last));
    span.from = start - at;
    span.to = end - at;
    // A first block that still starts after a cut means the span began inside the line, not at its
    // start.
    span.startsLine = start == first.position() && !(m_pieced && ShownPieces::startsAfterCut(first));
    span.endsLine = end == endOf(last) && !(m_pieced && ShownPieces::startsAfterCut(last.next()));
    if (m_pieced) {
        span.textFrom = qsizetype(m_pieces.cuts().textPosition(std::size_t(start)));
        span.text = m_pieces.textBetween(start, end);
    } else {
        span.textFrom = start;
        span.text = block.text().sliced(span.from, span.to - span.from);
    }
    return span;
}

int ShownLines::shownAt(qsizetype at, SoftCuts::Side side) const
{
    return m_pieced ? int(m_pieces.cuts().displayPosition(std::size_t(at), side)) : int(at);
}

std::pair<int, int> ShownLines::shownIn(const QTextBlock &block, qsizetype at, qsizetype length) const
{
    // A range starting at a cut shows at the start of the piece after it, and one ending at a cut
    // shows at the end of the piece before it; a range wholly outside block clamps to an empty
    // pair.
    int start = shownAt(at, SoftCuts::Side::After);
    int end = shownAt(at + length, SoftCuts::Side::Before);
    const int last = block.length() - 1;
    start = std::clamp(start - block.position(), 0, last);
    end = std::clamp(end - block.position(), start, last);
    return {start, end};
}

LineClass ShownLines::classOfLine(const QTextBlock &block) const
{
    // A block that is the whole of its line is classified as it stands.
    if (!m_pieced || (!ShownPieces::startsAfterCut(block) && !ShownPieces::startsAfterCut(block.next())))
        return classifyBlock(block);
    // A line in pieces is longer than any line with a kind of its own; only a rule of hyphens
    // is read, as a problem however long.
    if (!allHyphens(block))
        return {};
    QTextBlock piece = lineStartOf(block);
    std::size_t length = 0;
    // Every piece must be all hyphens; their lengths add up, so pieces of 5000 and 3000 hyphens
    // are classified as one line of 8000.
    for (bool more = true; more; piece = piece.next()) {
        if (!allHyphens(piece))
            return {};
        length += std::size_t(piece.length() - 1);
        more = ShownPieces::startsAfterCut(piece.next());
    }
    return classifyLine(std::string(length, '-'));
}

ShownLines::LineChange ShownLines::follow(int position, int charsAdded, qsizetype addedBreaks)
{
    const QTextDocument *doc = m_memo.document();
    const int blocks = doc->blockCount();
    LineChange change;
    if (m_pieced) {
        // With addedBreaks 1 the change brings 2 lines; if the count went from 10 to 11, it
        // removed 1.
        const int lines = blocks - int(m_pieces.cuts().size());
        change.first = m_pieces.cuts().lineOf(doc->findBlock(position).blockNumber());
        change.added = int(addedBreaks) + 1;
        change.removed = change.added - (lines - m_lineCount);
        m_lineCount = lines;
    } else {
        change.first = doc->findBlock(position).blockNumber();
        // A change reaching past the end finds no block, so the last one is taken.
        QTextBlock lastTouched = doc->findBlock(position + charsAdded);
        if (!lastTouched.isValid())
            lastTouched = doc->lastBlock();
        change.added = lastTouched.blockNumber() - change.first + 1;
        change.removed = change.added - (blocks - m_blockCount);
    }
    // Only the pieced branch updates m_lineCount; m_blockCount is updated in both.
    m_blockCount = blocks;
    return change;
}

void ShownLines::recount()
{
    m_blockCount = m_memo.document()->blockCount();
    m_lineCount = m_blockCount - int(m_pieced ? m_pieces.cuts().size() : 0);
}

int ShownLines::firstLineInView() const
{
    return lineOfBlock(m_memo.firstVisibleBlock().blockNumber());
}

QRectF ShownLines::lineBox(const QTextBlock &block) const
{
    // Block geometry is in document coordinates; the content offset moves it into the viewport's.
    return m_memo.blockBoundingGeometry(block).translated(m_memo.contentOffset());
}

void ShownLines::forEachLineInView(const QRect &area,
                                   const std::function<bool(const QTextBlock &block, const QRectF &box)> &fn) const
{
    for (QTextBlock block = m_memo.firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = lineBox(block);
        // Boxes are visited top down, so the first one below the area ends the walk; boxes above
        // it are skipped without calling fn.
        if (box.top() > area.bottom())
            return;
        if (box.bottom() >= area.top() && !fn(block, box))
            return;
    }
}
