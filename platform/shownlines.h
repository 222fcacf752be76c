// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/linekind.h"
#include "document/lines.h"
#include "document/softcuts.h"
#include "shownpieces.h"

#include <QRectF>
#include <QString>
#include <QTextBlock>

#include <functional>
#include <utility>

class Encoding;
class Memo;
class QRect;

// The mapping between the lines of a Memo's text as held and the paragraphs its text area
// shows. A text with a long line shows that line in pieces (see SoftCuts), so a display
// paragraph is not always a line and a position in the text area counts one more at each cut
// before it; a text without shows a line a paragraph and costs nothing here. The marks, the
// find tints and the spelling read the lines in view through this, so that a line shown in
// pieces is read whole and nothing is found or marked at a cut that the line lacks.
class ShownLines
{
public:
    explicit ShownLines(const Memo &memo);

    // Whether a long line is shown in pieces: then a display paragraph is not always a line.
    bool showsPieces() const { return m_pieced; }
    // The cuts of the long lines shown in pieces; none while showsPieces() is false.
    const SoftCuts &cuts() const { return m_pieces.cuts(); }

    // The number of lines: a final line break ends the last line rather than begin one.
    int lineCount() const;
    // The characters of line i as shown; "" for i out of range.
    QString lineText(int i) const;
    // The whole text as it is held, U+2029 between lines and no break at a cut: positions in
    // it are the text's own, mapped to the text area's through cuts().
    QString textWithoutCuts() const;
    // The first bytes of line i, at most limit of them, in encoding, read from its first pieces
    // only; i is a line of a text shown in pieces.
    Lines::Head lineHead(int i, std::size_t limit, const Encoding &encoding) const;
    // The text shown between two display positions, LF between lines, without the cuts.
    QString textBetween(int from, int to) const;
    // The text of cursor's selection, LF between lines, without the cuts.
    QString selectedText(const QTextCursor &cursor) const;
    // The line that display paragraph block shows, or shows a piece of.
    int lineOfBlock(int block) const { return m_pieced ? m_pieces.cuts().lineOf(block) : block; }
    // The number of the display paragraph that shows the start of line i.
    int firstBlockOf(int i) const { return m_pieced ? m_pieces.cuts().firstBlock(i) : i; }
    // The display paragraph that shows the start of line i.
    QTextBlock lineStart(int i) const;
    // The display paragraph that shows the start of block's line.
    QTextBlock lineStartOf(const QTextBlock &block) const;
    // The kind of block's line, read from the whole line when block is a piece of it.
    LineClass classOfLine(const QTextBlock &block) const;

    // The characters of block's line between offsets from and to of block, which may reach
    // into the pieces on either side of it, kept within the line, as the text holds them.
    struct LineSpan
    {
        // Offsets from block's start, in the text area.
        int from = 0;
        int to = 0;
        // The text's position of from, and the characters.
        qsizetype textFrom = 0;
        QString text;
        // Whether the span begins at the line's start, or ends at its end.
        bool startsLine = false;
        bool endsLine = false;
    };
    LineSpan lineSpan(const QTextBlock &block, int from, int to) const;
    // The text area's position that shows text position `at`; at a cut, on the given side.
    int shownAt(qsizetype at, SoftCuts::Side side) const;
    // Where characters of the text at position `at`, `length` of them, show in block: offsets
    // from its start, kept within it; empty when none of them shows there.
    std::pair<int, int> shownIn(const QTextBlock &block, qsizetype at, qsizetype length) const;

    // The lines a change of the text area touched: the first, how many went and how many came.
    struct LineChange
    {
        int first = 0;
        int removed = 0;
        int added = 0;
    };
    // Follows a change that contentsChange reported at position, charsAdded long, in the count
    // of paragraphs and lines; addedBreaks: the line breaks it put into a text in pieces.
    LineChange follow(int position, int charsAdded, qsizetype addedBreaks);
    // Counts the paragraphs and lines as they stand, after the whole text changed or came to be
    // shown in pieces.
    void recount();

    // The line at the top of the view.
    int firstLineInView() const;
    // The box a line takes in the viewport.
    QRectF lineBox(const QTextBlock &block) const;
    // Calls fn with each line that meets area of the viewport and its box, top down, until fn
    // returns false: what painting the area costs is what is in view.
    void forEachLineInView(const QRect &area,
                           const std::function<bool(const QTextBlock &block, const QRectF &box)> &fn) const;

    // The text area's own: the pieces its edits go through, and whether it shows them. Out of
    // reach of callers, which only get a const ShownLines.
    ShownPieces &pieces() { return m_pieces; }
    void setPieced(bool pieced) { m_pieced = pieced; }

private:
    const Memo &m_memo;
    ShownPieces m_pieces;
    bool m_pieced = false;
    // As last followed: a change's count of lines removed is told by how many more there are.
    int m_blockCount = 1;
    int m_lineCount = 1;
};
