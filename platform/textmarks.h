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

    // Paints the rules and the bold lines in view; called after the text is painted.
    void paint(QPainter &painter, const QRect &exposed) const;
    // What the line under a viewport point lacks, or an empty string.
    QString noteAt(const QPoint &viewportPos) const;

    // The marks as extra selections, for tests: the tint of a match has a background, a
    // near miss a wavy underline, a divider a foreground only.
    QList<QTextEdit::ExtraSelection> selections() const { return m_selections; }

private:
    void refresh();
    void markLine(const QTextBlock &block, QList<QTextEdit::ExtraSelection> &out) const;
    void tintMatches(const QTextBlock &block, QList<QTextEdit::ExtraSelection> &out) const;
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
