// SPDX-License-Identifier: GPL-3.0-or-later
#include "textmarks.h"

#include "document/linekind.h"
#include "form.h"
#include "memo.h"
#include "problemnote.h"

#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

const char *const EditorSeparatorNote = QT_TRANSLATE_NOOP(
    "TextMarks", "80 hyphens: a block separator, so Ok would start a new block at this line");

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
    if (text.size() > qsizetype(LongestMarkedLine)) {
        // A rule of hyphens is a problem however long; any other long line ends this at
        // its first character or soon after.
        if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c != u'-'; }))
            return {};
        return classifyLine(std::string(std::size_t(text.size()), '-'));
    }
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return {};
        bytes += char(c.unicode());
    }
    return classifyLine(bytes);
}

QColor problemColour(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor dark(0xb0, 0x00, 0x00);
    const QColor light(0xff, 0x60, 0x60);
    return contrastRatio(dark, base) >= contrastRatio(light, base) ? dark : light;
}

TextMarks::TextMarks(Memo *edit, MarkScope scope)
    : QObject(edit), m_edit(edit), m_scope(scope)
{
    // Every scroll, resize and edit asks for a repaint through updateRequest; an edit out of
    // view may still change the mark of the first line in view.
    connect(edit, &QPlainTextEdit::updateRequest, this, &TextMarks::scheduleRefresh);
    connect(edit->document(), &QTextDocument::contentsChange, this, &TextMarks::scheduleRefresh);
}

void TextMarks::setScope(MarkScope scope)
{
    m_scope = scope;
    refresh();
    m_edit->viewport()->update();
}

void TextMarks::setFindTerm(const TextSearch &search)
{
    if (search.isEmpty() && m_search.isEmpty())
        return;
    m_search = search;
    m_edit->viewport()->update();
}

LineMark TextMarks::markOf(const QTextBlock &block) const
{
    if (m_scope == MarkScope::None)
        return {};
    // A piece of a long line has the line's kind, whatever its own characters.
    const LineKind kind = m_edit->shown().classOfLine(block).kind;
    // In the editor only a real separator matters: Ok would start a new block there.
    if (m_scope == MarkScope::Separators) {
        const bool separator = kind == LineKind::Separator;
        return {separator ? LineKind::Separator : LineKind::Ordinary, false, separator};
    }
    const QTextBlock previous = m_edit->shown().lineStartOf(block).previous();
    const bool heading = kind != LineKind::Separator && block.length() > 1
        && (!previous.isValid() || m_edit->shown().classOfLine(previous).kind == LineKind::Separator);
    return {kind, heading, m_edit->nearMisses().contains(m_edit->shown().lineOfBlock(block.blockNumber()))};
}

void TextMarks::markLine(const QTextBlock &block, QList<QTextEdit::ExtraSelection> &out) const
{
    if (m_scope != MarkScope::Structure || m_edit->shown().classOfLine(block).kind != LineKind::Divider)
        return;
    QTextCharFormat format;
    format.setForeground(m_edit->palette().color(QPalette::Disabled, QPalette::Text));
    out.append(selectionOver(block, 0, block.length() - 1, format));
}

std::optional<std::pair<int, int>> displayLinesIn(const QTextLayout &layout, qreal top, const QRect &area)
{
    // Found by halving: a line of megabytes wraps into a hundred thousand display lines.
    const int lineCount = layout.lineCount();
    const auto firstBelow = [&](qreal y) {
        int low = 0;
        int high = lineCount;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (top + layout.lineAt(middle).rect().bottom() < y)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    };
    const int first = firstBelow(area.top());
    const int last = std::min(firstBelow(area.bottom()), lineCount - 1);
    if (first > last)
        return std::nullopt;
    return std::pair{first, last};
}

QList<TextMarks::Tint> TextMarks::tints(const QRect &area) const
{
    QList<Tint> found;
    if (m_search.isEmpty() || !m_search.isValid())
        return found;
    // How far before and after the lines in view a match in them may begin or end, and a
    // whole word's neighbours be (a joiner and a letter beyond it); a pattern's matches are
    // taken from a long line's lines in view and this much around them.
    const int reach = m_search.options().regularExpression ? 256 : int(m_search.term().size()) + 3;
    m_edit->shown().forEachLineInView(area, [&](const QTextBlock &block, const QRectF &box) {
        const QTextLayout *layout = block.layout();
        const std::optional<std::pair<int, int>> lines = displayLinesIn(*layout, box.top(), area);
        if (!lines)
            return true;
        const auto [first, last] = *lines;
        const auto lineEnd = [&](int i) {
            const QTextLine line = layout->lineAt(i);
            return line.textStart() + line.textLength();
        };
        // Only the characters of those lines, and of a match that may begin on the line
        // before the first and end in it, or run across a cut into the piece beside.
        const ShownLines::LineSpan span
            = m_edit->shown().lineSpan(block, layout->lineAt(first).textStart() - reach, lineEnd(last) + reach);
        std::vector<TextMatch> matches;
        const QString range = m_search.prepared(span.text);
        try {
            m_search.collect(range, matches);
        } catch (const EPatternTooComplex &) {
            // The find bar says so; the painting goes on without more tints.
            return false;
        }
        int line = first;
        for (const TextMatch &match : matches) {
            // A match at a cut end of the range may be part of a longer word.
            if ((!span.startsLine && match.at == 0) || (!span.endsLine && match.at + match.length == range.size()))
                continue;
            const auto [start, end] = m_edit->shown().shownIn(block, span.textFrom + match.at, match.length);
            if (start >= end)
                continue;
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
        return true;
    });
    return found;
}

void TextMarks::paintTints(QPainter &painter, const QRect &exposed) const
{
    if (m_search.isEmpty() || !m_search.isValid())
        return;
    QColor tint = m_edit->palette().color(QPalette::Highlight);
    tint.setAlpha(70);
    for (const Tint &match : tints(exposed))
        painter.fillRect(match.box, tint);
}

void TextMarks::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_refreshPending = false;
        refresh();
    }, Qt::QueuedConnection);
}

void TextMarks::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    QList<QTextEdit::ExtraSelection> marks;
    std::vector<LineMark> shown;
    const int firstLine = m_edit->shown().firstLineInView();
    const QRect view(QPoint(0, 0), QPoint(m_edit->viewport()->width(), m_edit->viewport()->height()));
    m_edit->shown().forEachLineInView(view, [&](const QTextBlock &block, const QRectF &box) {
        const LineMark mark = markOf(block);
        // Qt repaints what an edit changed, not the line after it, whose mark may depend on it.
        const int i = block.blockNumber() - m_firstMarkedLine;
        if (i < 0 || i >= int(m_shown.size()) || m_shown[std::size_t(i)] != mark)
            m_edit->viewport()->update(box.toAlignedRect());
        shown.push_back(mark);
        markLine(block, marks);
        return true;
    });
    m_firstMarkedLine = firstLine;
    m_shown = std::move(shown);
    // Setting the same selections again would ask for a repaint, which asks for this again.
    if (!sameSelections(marks, m_selections)) {
        m_selections = marks;
        m_edit->setExtraSelections(marks);
    }
    m_refreshing = false;
}

QPainterPath wavyLine(qreal x, qreal right, qreal y, qreal amplitude, WaveEnd end)
{
    QPainterPath wave(QPointF(x, y));
    bool up = true;
    for (qreal at = x + amplitude; at < right + amplitude; at += amplitude) {
        wave.lineTo(end == WaveEnd::AtRight ? std::min(at, right) : at, up ? y - amplitude / 2 : y + amplitude / 2);
        up = !up;
    }
    return wave;
}

// What painting the marks of the lines in view needs, worked out once a paint.
struct TextMarks::Pens
{
    QColor rule;
    QColor problem;
    qreal waveSize;
    int width;
    QTextCursor cursor;
};

void TextMarks::paint(QPainter &painter, const QRect &exposed) const
{
    if (m_overlay)
        m_overlay(painter, exposed);
    if (m_scope == MarkScope::None)
        return;
    QColor rule = m_edit->palette().color(QPalette::Text);
    rule.setAlpha(110);
    const Pens pens{rule, problemColour(m_edit->palette()), qMax(3.0, m_edit->fontMetrics().height() / 5.0),
                    m_edit->viewport()->width(), m_edit->textCursor()};
    painter.setRenderHint(QPainter::Antialiasing, false);
    m_edit->shown().forEachLineInView(exposed, [&](const QTextBlock &block, const QRectF &box) {
        paintLine(painter, exposed, pens, block, box);
        return true;
    });
}

void TextMarks::paintLine(QPainter &painter, const QRect &exposed, const Pens &pens, const QTextBlock &block,
                          const QRectF &box) const
{
    QTextLayout *text = block.layout();
    const LineMark mark = markOf(block);
    if (isProblem(mark)) {
        // Thick and tall enough to be seen under three characters.
        painter.setPen(QPen(pens.problem, qMax(2.0, pens.waveSize / 2), Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            const qreal y = box.top() + line.y() + line.ascent() + line.descent() - pens.waveSize / 2;
            // At least a few characters wide, so that a short "--" does not shrink it to dots.
            const qreal x = box.left() + line.x();
            painter.drawPath(wavyLine(x, x + qMax(line.naturalTextWidth(), 3 * pens.waveSize), y, pens.waveSize,
                                      WaveEnd::PastRight));
        }
    }
    if (m_scope != MarkScope::Structure)
        return;
    if (mark.kind == LineKind::Separator) {
        painter.setPen(QPen(pens.rule, 2));
        for (int i = 0; i < text->lineCount(); ++i) {
            const qreal y = box.top() + text->lineAt(i).rect().center().y();
            painter.drawLine(QPointF(0, y), QPointF(pens.width, y));
        }
    } else if (mark.heading) {
        // Drawn once more a pixel to the right: a bold font would be wider and wrap
        // the line elsewhere than the caret and every line operation expect.
        const QPalette palette = m_edit->palette();
        QList<QTextLayout::FormatRange> selected;
        const int start = pens.cursor.selectionStart() - block.position();
        const int end = pens.cursor.selectionEnd() - block.position();
        if (end > 0 && start < block.length() && pens.cursor.hasSelection()) {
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

QString TextMarks::noteAt(const QPoint &viewportPos) const
{
    if (m_scope == MarkScope::None)
        return {};
    const QTextBlock block = m_edit->cursorForPosition(viewportPos).block();
    if (!m_edit->shown().lineBox(block).contains(viewportPos))
        return {};
    return noteOf(block);
}

QString TextMarks::noteOf(const QTextBlock &block) const
{
    if (m_scope == MarkScope::None)
        return {};
    if (m_scope == MarkScope::Separators)
        return m_edit->shown().classOfLine(block).kind == LineKind::Separator ? tr(EditorSeparatorNote) : QString();
    return problemNote(m_edit->nearMisses().problemOf(*m_edit, m_edit->shown().lineOfBlock(block.blockNumber())));
}
