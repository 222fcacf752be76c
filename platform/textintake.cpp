// SPDX-License-Identifier: GPL-3.0-or-later
#include "textintake.h"

#include "document/exceptions.h"
#include "dialogs.h"
#include "guard.h"
#include "memo.h"

#include <QStringList>

TextIntake::TextIntake(Memo &memo) : m_memo(memo)
{
}

// Answers Fits, asking nothing, when the encoding lacks none of the characters or the memo already
// puts "?" in their place. Otherwise each lacking character is named once with its code point in
// upper-case hex, padded to four digits: é gives "é (U+00E9)", and a surrogate pair is read as one
// character, as in "U+1F600".
TextIntake::Choice TextIntake::ask(const QString &text)
{
    const QString lacking = m_memo.textCopy().encoding().lacking(text);
    if (lacking.isEmpty() || m_memo.lacking() == Memo::Lacking::QuestionMark)
        return Choice::Fits;
    QStringList named;
    for (qsizetype i = 0; i < lacking.size(); ++i) {
        // A high surrogate at the very end has no partner and is named alone.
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
        // On a failed switch the error box has already been shown, so the caller only needs
        // Cancel.
        return becomeUtf8() ? Choice::Utf8 : Choice::Cancel;
    case 1:
        // Stored on the memo, so every later ask returns Fits without a dialog.
        m_memo.setLacking(Memo::Lacking::QuestionMark);
        return Choice::QuestionMarks;
    default:
        return Choice::Cancel;
    }
}

bool TextIntake::becomeUtf8()
{
    // Kept so that a text too large as UTF-8 goes back to its old encoding. setEncoding drops the
    // ledger's count, so the empty requireRoom measures the whole current text by the UTF-8 rule.
    const Encoding before = m_memo.textCopy().encoding();
    m_memo.textCopy().setEncoding(Encoding::utf8());
    try {
        m_memo.textCopy().requireRoom({}, {});
        return true;
    } catch (const EInvalidOperation &error) {
        m_memo.textCopy().setEncoding(before);
        showException(error);
        return false;
    }
}

std::optional<QString> TextIntake::admit(QStringView text)
{
    if (!m_memo.confirmCharacters(text.toString()))
        return std::nullopt;
    return cleaned(text);
}

std::optional<QString> TextIntake::cleaned(QStringView text)
{
    const QString insertable = m_memo.textCopy().encoding().toInsertable(text);
    // The check uses the converted text, since the conversion can change its byte count; the memo
    // is only adjusted once it fits.
    if (!fits(insertable))
        return std::nullopt;
    m_memo.wrapAnywhereFor(insertable);
    return insertable;
}

bool TextIntake::fits(const QString &text)
{
    // The selection is what the insertion replaces, so it counts as removed. Lines are paragraph
    // separators plus LFs.
    const QString replaced = m_memo.shown().selectedText(m_memo.textCursor());
    const auto sizeOf = [this](const QString &s) {
        return TextSize{m_memo.textCopy().bytesOf(s), std::size_t(s.count(QChar::ParagraphSeparator) + s.count(QChar(u'\n')))};
    };
    try {
        m_memo.textCopy().requireRoom(sizeOf(replaced), sizeOf(text));
        return true;
    } catch (const EInvalidOperation &) {
        return false;
    }
}
