// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/linekind.h"
#include "textsearch.h"

#include <QObject>
#include <QPainterPath>
#include <QString>
#include <QTextEdit>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class Memo;
class QPoint;
class QRect;
class QTextBlock;
class QTextLayout;

// What a text area shows of the structure, over the lines in view only, so that no
// keystroke or scroll costs a pass over the whole text. Nothing here edits the document:
// tints and underlines are extra selections, the rest is painted over the text.
enum class MarkScope
{
    None,
    // The FAQ text: separators as rules, dimmed dividers, the title and headings bold,
    // near misses underlined.
    Structure,
    // The question and answer editor: a line that writing the block would turn into a
    // separator.
    Separators,
};

// What a line shows of the structure, by its own characters and the line before it.
struct LineMark
{
    // In the editor only a separator is marked, as a problem.
    LineKind kind = LineKind::Ordinary;
    // Drawn bold: the title, or the line after a block separator.
    bool heading = false;
    // Underlined, with a note.
    bool problem = false;

    friend bool operator==(const LineMark &, const LineMark &) = default;
};

class TextMarks : public QObject
{
    Q_OBJECT

public:
    TextMarks(Memo *edit, MarkScope scope);

    void setScope(MarkScope scope);

    // Matches in view are tinted; an empty search tints nothing.
    void setFindTerm(const TextSearch &search);

    // A match of the find term, or the part of it on one display line: its line, where it
    // starts in the line, its length, and the box it covers in the viewport.
    struct Tint
    {
        int block;
        int start;
        int length;
        QRectF box;
    };
    // The tints over the display lines that meet area, from one pass over those lines'
    // characters: painting costs what is in view, however long the line that holds it.
    QList<Tint> tints(const QRect &area) const;

    // Paints the tints of the matches that meet the exposed area; called before the text is
    // painted, so that the text stays on top.
    void paintTints(QPainter &painter, const QRect &exposed) const;

    // Paints the rules, the bold lines and the problems' underlines in view, then the
    // overlay; called after the text is painted.
    void paint(QPainter &painter, const QRect &exposed) const;
    // More marks drawn over the text in view, as the spelling's are.
    using Overlay = std::function<void(QPainter &painter, const QRect &exposed)>;
    void setOverlay(Overlay overlay) { m_overlay = std::move(overlay); }
    // The mark of a line as the text now stands.
    LineMark markOf(const QTextBlock &block) const;
    // Whether a line of this mark is a problem worth a note.
    bool isProblem(const LineMark &mark) const { return mark.problem; }
    // The marks last shown, from the first line in view on, so that an edit repaints every
    // line whose mark it changed, in view or not.
    int firstMarkedLine() const { return m_firstMarkedLine; }
    const std::vector<LineMark> &shownMarks() const { return m_shown; }
    // What the line under a viewport point lacks, or an empty string.
    QString noteAt(const QPoint &viewportPos) const;
    // What a line lacks, or an empty string.
    QString noteOf(const QTextBlock &block) const;

    // The marks as extra selections, for tests: a divider has a foreground only. The tints
    // of matches and the underlines of problems are painted, not selections.
    QList<QTextEdit::ExtraSelection> selections() const { return m_selections; }

private:
    // From the event loop, once: an edit asks while the document is still finishing it, and
    // the marks' cursors must not come or go then (doing so corrupted the heap).
    void scheduleRefresh();
    void refresh();
    void markLine(const QTextBlock &block, QList<QTextEdit::ExtraSelection> &out) const;
    struct Pens;
    void paintLine(QPainter &painter, const QRect &exposed, const Pens &pens, const QTextBlock &block,
                   const QRectF &box) const;

    Memo *m_edit;
    MarkScope m_scope;
    TextSearch m_search;
    Overlay m_overlay;
    QList<QTextEdit::ExtraSelection> m_selections;
    int m_firstMarkedLine = 0;
    std::vector<LineMark> m_shown;
    bool m_refreshing = false;
    bool m_refreshPending = false;
};

// Where a wavy line stops: a step past its right end, or at it.
enum class WaveEnd { PastRight, AtRight };
// A wavy line along y from x to right, rising and falling by amplitude every amplitude.
QPainterPath wavyLine(qreal x, qreal right, qreal y, qreal amplitude, WaveEnd end);

// The underline of a problem: a red that stands out from the palette's base at 3:1 at least.
QColor problemColour(const QPalette &palette);

// The first and last of a block's display lines that meet area, the block's top being at top;
// nothing when none does.
std::optional<std::pair<int, int>> displayLinesIn(const QTextLayout &layout, qreal top, const QRect &area);

// A text area's line classified by the characters it shows: nothing outside ASCII is ever
// structure, in either encoding, so such a line needs no converting.
LineClass classifyBlock(const QTextBlock &block);
