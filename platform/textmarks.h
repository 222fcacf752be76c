#pragma once

#include "document/linekind.h"

#include <QObject>
#include <QString>
#include <QTextEdit>

class QPainter;
class Memo;
class QPoint;
class QRect;
class QTextBlock;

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

class TextMarks : public QObject
{
    Q_OBJECT

public:
    TextMarks(Memo *edit, MarkScope scope);

    MarkScope scope() const { return m_scope; }
    void setScope(MarkScope scope);

    // Matches of term in view are tinted; an empty term tints nothing.
    void setFindTerm(const QString &term, Qt::CaseSensitivity cs);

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
    // Paints the rules and the bold lines in view; called after the text is painted.
    void paint(QPainter &painter, const QRect &exposed) const;
    // What the line under a viewport point lacks, or an empty string.
    QString noteAt(const QPoint &viewportPos) const;

    // The marks as extra selections, for tests: a near miss has a wavy underline, a divider
    // a foreground only. The tints of matches are painted, not selections.
    QList<QTextEdit::ExtraSelection> selections() const { return m_selections; }

private:
    void refresh();
    void markLine(const QTextBlock &block, QList<QTextEdit::ExtraSelection> &out) const;
    bool isHeading(const QTextBlock &block) const;

    QRectF boxOf(const QTextBlock &block) const;

    Memo *m_edit;
    MarkScope m_scope;
    QString m_findTerm;
    Qt::CaseSensitivity m_findCase = Qt::CaseInsensitive;
    QList<QTextEdit::ExtraSelection> m_selections;
    bool m_refreshing = false;
};

// A text area's line classified by the characters it shows: nothing outside ASCII is ever
// structure, in either encoding, so such a line needs no converting.
LineClass classifyBlock(const QTextBlock &block);
