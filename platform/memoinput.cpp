// SPDX-License-Identifier: GPL-3.0-or-later
// What comes into the text area from the user: keys, an input method, the clipboard, a drop,
// Replace and Replace all, each cleaned for the encoding and checked against the capacity.

#include "memo.h"

#include "document/exceptions.h"
#include "dialogs.h"
#include "form.h"
#include "guard.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

bool Memo::confirmCharacters(const QString &text)
{
    const QString lacking = m_encoding.lacking(text);
    if (lacking.isEmpty() || m_lacking == Lacking::QuestionMark)
        return true;
    QStringList named;
    for (qsizetype i = 0; i < lacking.size(); ++i) {
        const bool pair = lacking[i].isHighSurrogate() && i + 1 < lacking.size();
        const QString character = lacking.mid(i, pair ? 2 : 1);
        const char32_t code = pair ? QChar::surrogateToUcs4(lacking[i], lacking[i + 1]) : lacking[i].unicode();
        named << QStringLiteral("%1 (U+%2)").arg(character, QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
        if (pair)
            ++i;
    }
    const QString question =
        tr("This document is Windows-1252, which has no place for %1.\n\n"
           "Use UTF-8 keeps them: the document is UTF-8 from now on, and the next save writes "
           "its other non-ASCII characters as UTF-8 too.\nUse ? puts \"?\" in their place.")
            .arg(named.join(QStringLiteral(", ")));
    switch (Dialogs::current().askChoice(applicationTitle(), question,
                                         {tr("Use UTF-8"), tr("Use ?"), tr("Cancel")})) {
    case 0:
        if (!becomeUtf8())
            return false;
        Q_EMIT utf8Chosen();
        return true;
    case 1:
        m_lacking = Lacking::QuestionMark;
        Q_EMIT questionMarksChosen();
        return true;
    default:
        return false;
    }
}

bool Memo::becomeUtf8()
{
    const Encoding before = m_encoding;
    setEncoding(Encoding::utf8());
    if (byteSize() <= m_capacity)
        return true;
    setEncoding(before);
    showException(EInvalidOperation("Text exceeds memo capacity"));
    return false;
}

std::optional<QString> Memo::admit(QStringView text)
{
    if (!confirmCharacters(text.toString()))
        return std::nullopt;
    return cleaned(text);
}

std::optional<QString> Memo::cleaned(QStringView text)
{
    const QString insertable = m_encoding.toInsertable(text);
    if (!fits(insertable))
        return std::nullopt;
    wrapAnywhereFor(insertable);
    return insertable;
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
        if (fits(QStringLiteral("\n"))) {
            QTextCursor cursor = textCursor();
            cursor.insertBlock();
            setTextCursor(cursor);
            ensureCursorVisible();
        }
        event->accept();
        return;
    }
    if (!typesText(*event)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const std::optional<QString> insertable = admit(event->text());
    if (!insertable) {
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
    const std::optional<QString> insertable = admit(committed);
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
    const std::optional<QString> insertable = admit(source->text());
    if (!insertable || insertable->isEmpty())
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(*insertable);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData *Memo::createMimeDataFromSelection() const
{
    // Qt's own copy turns a no-break space into a space; the byte must survive a copy.
    QString selected = textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n');
    auto *mime = new QMimeData;
    mime->setText(selected);
    return mime;
}

void Memo::replaceSelection(const QString &text)
{
    if (!confirmCharacters(text))
        throw EAbort();
    const std::optional<QString> insertable = cleaned(text);
    if (!insertable)
        throw EInvalidOperation("Text exceeds memo capacity");
    QTextCursor cursor = textCursor();
    cursor.insertText(*insertable);
    setTextCursor(cursor);
    ensureCursorVisible();
}

namespace {

// The matches of one line and what each becomes: a pattern's captures make each replacement
// its own.
struct LineReplacements
{
    const TextSearch &search;
    const QString &with;
    const Encoding &encoding;
    std::vector<TextMatch> matches;
    std::vector<QString> replacements;

    void match(const QString &line)
    {
        search.replacements(search.prepared(line), with, matches, replacements);
        for (QString &replacement : replacements)
            replacement = encoding.toInsertable(replacement);
    }

    // Appends the line as its replacements leave it.
    void appendReplaced(const QString &line, QString &run) const
    {
        qsizetype from = 0;
        for (std::size_t i = 0; i < matches.size(); ++i) {
            run += QStringView(line).sliced(from, matches[i].at - from);
            run += replacements[i];
            from = matches[i].at + matches[i].length;
        }
        run += QStringView(line).sliced(from);
    }
};

// One edit for each run of changed lines, a run no longer than a few hundred kilobytes so
// that what is built beside the document stays small; one edit per match made a long line
// cost its length at every match. One edit block: one undo step and one change event.
void replaceRuns(QTextDocument *doc, LineReplacements &lines)
{
    constexpr qsizetype RunUnits = 256 * 1024;
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    QString run;
    int runStart = -1;
    int runEnd = -1;
    const auto replaceRun = [&] {
        cursor.setPosition(runStart);
        cursor.setPosition(runEnd, QTextCursor::KeepAnchor);
        cursor.insertText(run);
        run.clear();
        runStart = -1;
    };
    for (QTextBlock block = doc->begin(); block.isValid();) {
        const QString line = block.text();
        lines.match(line);
        if (lines.matches.empty()) {
            if (runStart >= 0) {
                replaceRun();
                block = cursor.block();
            }
            block = block.next();
            continue;
        }
        if (runStart < 0)
            runStart = block.position();
        else
            run += u'\n';
        lines.appendReplaced(line, run);
        runEnd = block.position() + block.length() - 1;
        if (run.size() < RunUnits) {
            block = block.next();
            continue;
        }
        // The edit may add blocks: the next line is found after it.
        replaceRun();
        block = cursor.block().next();
    }
    if (runStart >= 0)
        replaceRun();
    cursor.endEditBlock();
}

} // namespace

int Memo::replaceAll(const TextSearch &search, const QString &with)
{
    if (search.isEmpty() || !search.isValid())
        return 0;
    QTextDocument *doc = document();
    LineReplacements lines{search, with, m_encoding, {}, {}};

    // First the room: the matches found line by line, without a copy of the text.
    std::size_t found = 0;
    TextSize removed;
    TextSize added;
    const auto measure = [&] {
        found = 0;
        removed = {};
        added = {};
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const QString line = block.text();
            lines.match(line);
            for (std::size_t i = 0; i < lines.matches.size(); ++i) {
                ++found;
                const TextMatch &match = lines.matches[i];
                removed.bytes += bytesOf(QStringView(line).sliced(match.at, match.length));
                added.bytes += bytesOf(lines.replacements[i]);
                added.lines += std::size_t(lines.replacements[i].count(u'\n'));
                wrapAnywhereFor(lines.replacements[i]);
            }
        }
    };
    measure();
    if (found == 0)
        return 0;
    // Asked once there is something to replace; the text may be UTF-8 afterwards.
    const Encoding before = m_encoding;
    if (!confirmCharacters(with))
        throw EAbort();
    if (m_encoding != before)
        measure();
    requireRoom(removed, added);
    // One edit to the user, one undo step: a crash inside it brings back all of it or none.
    const WholeEdit oneEdit(*this);
    replaceRuns(doc, lines);
    return int(found);
}
