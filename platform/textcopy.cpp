// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcopy.h"

#include "document/exceptions.h"
#include "document/reportededit.h"
#include "storage/faqfile.h"
#include "storage/journalfile.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>

namespace {

ByteRule byteRule(Encoding encoding)
{
    return encoding == Encoding::utf8() ? ByteRule::Utf8 : ByteRule::SingleByte;
}

std::u16string_view unitsOf(QStringView text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}

} // namespace

TextCopy::TextCopy(QTextDocument &document, std::size_t capacity, std::size_t lineCapacity)
    : m_document(document), m_capacity(capacity), m_lineCapacity(lineCapacity)
{
}

TextCopy::Replacing::Replacing(TextCopy &copy, const QString &text) : m_copy(copy)
{
    m_copy.m_replacing = &text;
}

TextCopy::Replacing::~Replacing()
{
    m_copy.m_replacing = nullptr;
}

void TextCopy::setEncoding(Encoding encoding)
{
    if (encoding == m_encoding)
        return;
    takeEncoding(encoding);
    if (m_encodingRecorder)
        m_encodingRecorder(encoding);
}

void TextCopy::takeEncoding(Encoding encoding)
{
    m_encoding = encoding;
    m_ledger.forget();
}

std::string TextCopy::text() const
{
    std::string bytes;
    writeText([&bytes](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

std::size_t TextCopy::bytesOf(QStringView text) const
{
    return savedBytes(unitsOf(text), byteRule(m_encoding));
}

std::size_t TextCopy::byteSize()
{
    // Counted when first asked for, then kept in step with every edit, so that a keystroke in a
    // large text never counts it all again.
    if (!m_ledger.known() || m_ledger.rule() != byteRule(m_encoding))
        m_ledger.recount(m_store, byteRule(m_encoding));
    return m_ledger.bytes();
}

void TextCopy::requireRoom(TextSize removed, TextSize added)
{
    const std::size_t lines = shownLines();
    if (lines - std::min(lines, removed.lines) + added.lines > m_lineCapacity)
        throw EInvalidOperation("Text exceeds memo capacity");
    // No character takes more than three bytes (in Windows-1252 one) and a line break two: while
    // that fits, the text need not be counted.
    const std::size_t most = (m_encoding == Encoding::utf8() ? 3 : 2) * shownSize();
    if (most - std::min(most, removed.bytes) + added.bytes <= m_capacity)
        return;
    const std::size_t now = byteSize();
    if (now - std::min(now, removed.bytes) + added.bytes > m_capacity)
        throw EInvalidOperation("Text exceeds memo capacity");
}

void TextCopy::save(const std::string &fileName)
{
    JournalChecksum saved;
    saveFaqFile(fileName, [this, &saved](const TextSink &sink) {
        saved = {};
        writeText([&](std::string_view piece) {
            saved.add(piece);
            return sink(piece);
        });
    });
    m_fileStamp = fileStampOf(fileName, saved.value());
    if (!inStep()) {
        // Whole again from here on, so that later edits and saves find it right.
        const QString raw = shownText();
        const std::size_t before = m_store.size();
        m_store.replace(0, before, unitsOf(raw));
        recordEdit(0, before, unitsOf(raw), true);
        m_ledger.forget();
    }
}

void TextCopy::stampLoaded(const std::string &fileName, std::string_view bytes)
{
    m_fileStamp = fileStampOf(fileName, journalChecksum(bytes));
}

bool TextCopy::changedOnDisk(const std::string &fileName) const
{
    return m_fileStamp && ::changedOnDisk(fileName, *m_fileStamp, m_capacity);
}

bool TextCopy::holdsFile(const std::string &fileName) const
{
    try {
        return holds(readFaqFile(fileName, m_capacity));
    } catch (const std::exception &) {
        return false;
    }
}

bool TextCopy::inStep() const
{
    return m_store.size() == shownSize();
}

void TextCopy::writeText(const TextSink &sink) const
{
    Encoder encoder(m_encoding, sink);
    if (inStep()) {
        const auto encode = [&encoder](const textstore::HeldPiece &piece) {
            return piece.units.empty() ? encoder.addLatin1(piece.latin1) : encoder.add(QStringView(piece.units));
        };
        if (m_store.walkHeld(encode))
            encoder.finish();
        return;
    }
    // Never happens while the copy follows every edit; if it ever does, the disk still gets the
    // text the user sees.
    std::fprintf(stderr, "nobrex: the text's copy holds %zu characters, the text area %zu; writing the text area's own\n",
                 m_store.size(), shownSize());
    if (encoder.add(shownText()))
        encoder.finish();
}

void TextCopy::followEdit(int position, int charsRemoved)
{
    const std::size_t before = m_store.size();
    const auto [from, removed, added] =
        reportedEdit(before, std::size_t(m_document.characterCount() - 1), position, charsRemoved);
    // A whole new text is counted when the capacity is next asked about, if ever.
    const bool counted = m_ledger.known() && (from > 0 || removed < before);
    const std::size_t out = counted ? m_ledger.around(m_store, from, removed) : 0;
    readInto(from, removed, added);
    if (counted)
        m_ledger.update(out, m_ledger.around(m_store, from, added));
    else
        m_ledger.forget();
}

void TextCopy::followChange(std::size_t at, std::size_t removed, QStringView added)
{
    const std::size_t before = m_store.size();
    at = std::min(at, before);
    removed = std::min(removed, before - at);
    std::u16string units(unitsOf(added));
    std::replace(units.begin(), units.end(), u'\n', u'\u2029');
    const bool counted = m_ledger.known() && (at > 0 || removed < before);
    const std::size_t out = counted ? m_ledger.around(m_store, at, removed) : 0;
    m_store.replace(at, removed, units);
    if (removed > 0 || !units.empty())
        recordEdit(at, removed, units, true);
    if (counted)
        m_ledger.update(out, m_ledger.around(m_store, at, units.size()));
    else
        m_ledger.forget();
}

std::size_t TextCopy::shownSize() const
{
    return std::size_t(m_document.characterCount() - 1) - cutCount();
}

std::size_t TextCopy::shownLines() const
{
    return std::size_t(m_document.blockCount()) - cutCount();
}

QString TextCopy::shownText() const
{
    QString raw = m_document.toRawText();
    // Last first, so that the display positions of the ones before still hold.
    for (std::size_t j = cutCount(); j-- > 0;)
        raw.remove(qsizetype(m_cuts->cut(j).at), 1);
    return raw;
}

void TextCopy::setRecorder(StoreEdit recorder, std::function<void(Encoding)> encodingChanged)
{
    m_recorder = std::move(recorder);
    m_encodingRecorder = std::move(encodingChanged);
}

void TextCopy::closeWhole()
{
    // Its last record closes it: an empty one, as the last piece was recorded as one of many.
    if (--m_wholeEdits == 0 && std::exchange(m_pieceRecorded, false) && m_recorder)
        m_recorder(0, 0, {}, EditPiece::Last);
}

void TextCopy::recordEdit(std::size_t position, std::size_t removed, std::u16string_view added, bool last)
{
    // A load or a clear is a new document, whose journal starts afresh.
    if (!m_recorder || m_replacing)
        return;
    const bool whole = last && m_wholeEdits == 0;
    m_pieceRecorded = !whole;
    m_recorder(position, removed, added, whole ? EditPiece::Last : EditPiece::More);
}

void TextCopy::readInto(std::size_t from, std::size_t removed, std::size_t added)
{
    if (added == 1) {
        const char16_t c = m_document.characterAt(int(from)).unicode();
        m_store.replace(from, removed, std::u16string_view(&c, 1));
        recordEdit(from, removed, std::u16string_view(&c, 1), true);
        return;
    }
    m_store.replace(from, removed, {});
    if (removed > 0)
        recordEdit(from, removed, {}, added == 0);
    // A piece at a time, so that a load never holds a second copy of the whole text.
    constexpr std::size_t Piece = 64 * 1024;
    if (m_replacing && from == 0 && added == std::size_t(m_replacing->size())) {
        // The document holds the text given, a paragraph separator for each "\n": a load need
        // not read it back through cursors, a walk of Qt's fragments over the whole text.
        const QStringView text(*m_replacing);
        std::u16string piece;
        for (std::size_t done = 0; done < added; done += Piece) {
            const std::size_t part = std::min(Piece, added - done);
            piece.assign(unitsOf(text.mid(qsizetype(done), qsizetype(part))));
            std::replace(piece.begin(), piece.end(), u'\n', u'\u2029');
            m_store.replace(done, 0, piece);
            recordEdit(done, 0, piece, done + part == added);
        }
        return;
    }
    QTextCursor cursor(&m_document);
    for (std::size_t done = 0; done < added; done += Piece) {
        const std::size_t part = std::min(Piece, added - done);
        cursor.setPosition(int(from + done));
        cursor.setPosition(int(from + done + part), QTextCursor::KeepAnchor);
        const QString piece = cursor.selectedText();
        m_store.replace(from + done, 0, unitsOf(piece));
        recordEdit(from + done, 0, unitsOf(piece), done + part == added);
    }
}

bool TextCopy::holds(std::string_view bytes) const
{
    // The size rules most texts out without encoding anything: at least one byte per
    // character and two per line break, at most three per character in UTF-8.
    const std::size_t least = shownSize() + shownLines() - 1;
    const std::size_t most = m_encoding == Encoding::utf8() ? 3 * shownSize() : least;
    if (bytes.size() < least || bytes.size() > most)
        return false;
    // Piece by piece, stopping at the first difference, without the text's bytes whole.
    std::size_t at = 0;
    bool same = true;
    writeText([&](std::string_view piece) {
        same = bytes.substr(at, piece.size()) == piece;
        at += piece.size();
        return same;
    });
    return same && at == bytes.size();
}
