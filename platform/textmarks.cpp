#include "textmarks.h"

#include "document/linekind.h"
#include "memo.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QStringMatcher>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

const char EditorSeparatorNote[] =
    "80 hyphens: a block separator, so Ok would start a new block at this line";

QTextEdit::ExtraSelection selectionOver(const QTextBlock &block, int from, int length,
                                        const QTextCharFormat &format)
{
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + from);
    cursor.setPosition(block.position() + from + length, QTextCursor::KeepAnchor);
    return {cursor, format};
}

bool sameSelections(const QList<QTextEdit::ExtraSelection> &a,
                    const QList<QTextEdit::ExtraSelection> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].cursor != b[i].cursor || a[i].cursor.anchor() != b[i].cursor.anchor()
            || a[i].format != b[i].format)
            return false;
    }
    return true;
}

} // namespace

LineClass classifyBlock(const QTextBlock &block)
{
    const QString text = block.text();
    if (text.size() > qsizetype(LongestMarkedLine))
        return {};
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return {};
        bytes += char(c.unicode());
    }
    return classifyLine(bytes);
}

TextMarks::TextMarks(Memo *edit, MarkScope scope)
    : QObject(edit), m_edit(edit), m_scope(scope)
{
    // Every scroll, resize and edit asks for a repaint through updateRequest, and only the
    // lines then in view are marked. Queued: an edit asks for it while the document is still
    // finishing the edit and walking its cursors, and the marks' cursors must not come or go
    // then (doing so corrupted the heap).
    connect(edit, &QPlainTextEdit::updateRequest, this, &TextMarks::refresh,
            Qt::QueuedConnection);
}

void TextMarks::setScope(MarkScope scope)
{
    m_scope = scope;
    refresh();
    m_edit->viewport()->update();
}

void TextMarks::setFindTerm(const QString &term, Qt::CaseSensitivity cs)
{
    if (term == m_findTerm && cs == m_findCase)
        return;
    m_findTerm = term;
    m_findCase = cs;
    m_edit->viewport()->update();
}

QRectF TextMarks::boxOf(const QTextBlock &block) const
{
    return m_edit->blockBoundingGeometry(block).translated(m_edit->contentOffset());
}

bool TextMarks::isHeading(const QTextBlock &block) const
{
    const QTextBlock previous = block.previous();
    return !previous.isValid() || classifyBlock(previous).kind == LineKind::Separator;
}

void TextMarks::markLine(const QTextBlock &block, QList<QTextEdit::ExtraSelection> &out) const
{
    if (m_scope == MarkScope::None)
        return;
    const LineClass line = classifyBlock(block);
    const int length = block.length() - 1;
    const QPalette palette = m_edit->palette();
    // In the editor only a real separator matters: Ok would start a new block there.
    const bool flagged = m_scope == MarkScope::Structure
        ? line.kind == LineKind::NearSeparator || line.kind == LineKind::NearDivider
        : line.kind == LineKind::Separator;
    QTextCharFormat format;
    if (flagged) {
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        format.setUnderlineColor(QColor(Qt::red));
    } else if (m_scope == MarkScope::Structure && line.kind == LineKind::Divider) {
        format.setForeground(palette.color(QPalette::Disabled, QPalette::Text));
    } else {
        return;
    }
    out.append(selectionOver(block, 0, length, format));
}

QList<TextMarks::Tint> TextMarks::tints(const QRect &area) const
{
    QList<Tint> found;
    if (m_findTerm.isEmpty())
        return found;
    const QStringMatcher matcher(m_findTerm, m_findCase);
    const int length = int(m_findTerm.size());
    for (QTextBlock block = m_edit->firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = boxOf(block);
        if (box.top() > area.bottom())
            break;
        if (box.bottom() < area.top())
            continue;
        const QTextLayout *layout = block.layout();
        const int lineCount = layout->lineCount();
        // The display lines in the area, found by halving: a line of megabytes wraps into
        // a hundred thousand of them.
        const auto firstBelow = [&](qreal y) {
            int low = 0;
            int high = lineCount;
            while (low < high) {
                const int middle = (low + high) / 2;
                if (box.top() + layout->lineAt(middle).rect().bottom() < y)
                    low = middle + 1;
                else
                    high = middle;
            }
            return low;
        };
        const int first = firstBelow(area.top());
        int last = firstBelow(area.bottom());
        last = std::min(last, lineCount - 1);
        if (first > last)
            continue;
        const auto lineEnd = [&](int i) {
            const QTextLine line = layout->lineAt(i);
            return line.textStart() + line.textLength();
        };
        // Only the characters of those lines, and of a match that may begin on the line
        // before the first and end in it.
        const int from = std::max(0, layout->lineAt(first).textStart() - (length - 1));
        const int to = std::min(block.length() - 1, lineEnd(last) + (length - 1));
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + from);
        cursor.setPosition(block.position() + to, QTextCursor::KeepAnchor);
        const QString range = cursor.selectedText();
        int line = first;
        for (qsizetype at = matcher.indexIn(range, 0); at >= 0;
             at = matcher.indexIn(range, at + length)) {
            const int start = from + int(at);
            const int end = start + length;
            while (line <= last && lineEnd(line) <= start)
                ++line;
            for (int i = line; i <= last && layout->lineAt(i).textStart() < end; ++i) {
                const QTextLine piece = layout->lineAt(i);
                const int pieceStart = std::max(start, piece.textStart());
                const int pieceEnd = std::min(end, lineEnd(i));
                const qreal x1 = piece.cursorToX(pieceStart);
                const qreal x2 = piece.cursorToX(pieceEnd);
                const QRectF rect(QPointF(box.left() + std::min(x1, x2), box.top() + piece.y()),
                                  QSizeF(std::abs(x2 - x1), piece.height()));
                found.append({block.blockNumber(), pieceStart, pieceEnd - pieceStart, rect});
            }
        }
    }
    return found;
}

void TextMarks::paintTints(QPainter &painter, const QRect &exposed) const
{
    if (m_findTerm.isEmpty())
        return;
    QColor tint = m_edit->palette().color(QPalette::Highlight);
    tint.setAlpha(70);
    for (const Tint &match : tints(exposed))
        painter.fillRect(match.box, tint);
}

void TextMarks::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    QList<QTextEdit::ExtraSelection> marks;
    const int height = m_edit->viewport()->height();
    for (QTextBlock block = m_edit->firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = boxOf(block);
        if (box.top() > height)
            break;
        markLine(block, marks);
    }
    // Setting the same selections again would ask for a repaint, which asks for this again.
    if (!sameSelections(marks, m_selections)) {
        m_selections = marks;
        m_edit->setExtraSelections(marks);
    }
    m_refreshing = false;
}

void TextMarks::paint(QPainter &painter, const QRect &exposed) const
{
    if (m_scope != MarkScope::Structure)
        return;
    const QPalette palette = m_edit->palette();
    QColor rule = palette.color(QPalette::Text);
    rule.setAlpha(110);
    const int width = m_edit->viewport()->width();
    const QTextCursor cursor = m_edit->textCursor();
    for (QTextBlock block = m_edit->firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = boxOf(block);
        if (box.top() > exposed.bottom())
            break;
        if (box.bottom() < exposed.top())
            continue;
        QTextLayout *text = block.layout();
        if (classifyBlock(block).kind == LineKind::Separator) {
            painter.setPen(QPen(rule, 2));
            for (int i = 0; i < text->lineCount(); ++i) {
                const qreal y = box.top() + text->lineAt(i).rect().center().y();
                painter.drawLine(QPointF(0, y), QPointF(width, y));
            }
        } else if (isHeading(block) && block.length() > 1) {
            // Drawn once more a pixel to the right: a bold font would be wider and wrap
            // the line elsewhere than the caret and every line operation expect.
            QList<QTextLayout::FormatRange> selected;
            const int start = cursor.selectionStart() - block.position();
            const int end = cursor.selectionEnd() - block.position();
            if (end > 0 && start < block.length() && cursor.hasSelection()) {
                QTextLayout::FormatRange range;
                range.start = qMax(0, start);
                range.length = qMin(end, block.length()) - range.start;
                range.format.setForeground(palette.color(QPalette::HighlightedText));
                selected.append(range);
            }
            painter.setPen(palette.color(QPalette::Text));
            text->draw(&painter, box.topLeft() + QPointF(1, 0), selected, exposed);
        }
    }
}

QString TextMarks::noteAt(const QPoint &viewportPos) const
{
    if (m_scope == MarkScope::None)
        return {};
    const QTextBlock block = m_edit->cursorForPosition(viewportPos).block();
    if (!boxOf(block).contains(viewportPos))
        return {};
    const LineClass line = classifyBlock(block);
    if (m_scope == MarkScope::Separators)
        return line.kind == LineKind::Separator ? tr(EditorSeparatorNote) : QString();
    return QString::fromStdString(line.note);
}
