#include "memo.h"

#include "document/exceptions.h"
#include "document/longline.h"
#include "dialogs.h"
#include "guard.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QPainter>
#include <QToolTip>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <vector>

Memo::Memo(QWidget *parent, std::size_t capacity, std::size_t lineCapacity)
    : QPlainTextEdit(parent), m_capacity(capacity), m_lineCapacity(lineCapacity)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int charsRemoved, int charsAdded) noexcept {
                runGuarded([&] { onContentsChange(position, charsRemoved, charsAdded); });
            });
}

int Memo::count() const
{
    const QTextDocument *doc = document();
    const bool emptyLast = doc->lastBlock().length() <= 1;
    return doc->blockCount() - (emptyLast ? 1 : 0);
}

std::string Memo::line(int i) const
{
    if (i < 0 || i >= count())
        return {};
    return m_encoding.encodeLine(document()->findBlockByNumber(i).text());
}

QString Memo::lineText(int i) const
{
    if (i < 0 || i >= count())
        return {};
    return document()->findBlockByNumber(i).text();
}

void Memo::insert(int i, std::string_view s)
{
    QTextDocument *doc = document();
    const int blocks = doc->blockCount();
    if (i < 0 || i > blocks)
        return;
    wrapAnywhereFor(s);
    QTextCursor cursor(doc);
    if (i < blocks) {
        cursor.setPosition(doc->findBlockByNumber(i).position());
        beginLineEdit(cursor);
        cursor.insertText(m_encoding.decodeLine(s));
        cursor.insertBlock();
        cursor.endEditBlock();
    } else {
        // Past the last line only when it is not empty: the new line goes at the end.
        if (doc->lastBlock().length() <= 1)
            return;
        cursor.movePosition(QTextCursor::End);
        beginLineEdit(cursor);
        cursor.insertBlock();
        cursor.insertText(m_encoding.decodeLine(s));
        cursor.endEditBlock();
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

void Memo::remove(int i)
{
    QTextDocument *doc = document();
    if (i < 0 || i >= doc->blockCount())
        return;
    const QTextBlock block = doc->findBlockByNumber(i);
    QTextCursor cursor(doc);
    cursor.setPosition(block.position());
    if (block.next().isValid()) {
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else {
        // The last line loses its characters only; the break in front of it stays.
        if (block.length() <= 1)
            return;
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    }
    beginLineEdit(cursor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

std::string Memo::text() const
{
    std::string bytes;
    writeText([&bytes](std::string_view piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

bool Memo::confirmCharacters(const QString &text)
{
    const QString lacking = m_encoding.lacking(text);
    if (lacking.isEmpty())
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

void Memo::setEncoding(Encoding encoding)
{
    if (encoding == m_encoding)
        return;
    m_encoding = encoding;
    m_ledger.forget();
}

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

std::size_t Memo::bytesOf(QStringView text) const
{
    return savedBytes(unitsOf(text), byteRule(m_encoding));
}

std::size_t Memo::byteSize()
{
    // Counted when first asked for, then kept in step with every edit, so that a keystroke in a
    // large text never counts it all again.
    if (!m_ledger.known() || m_ledger.rule() != byteRule(m_encoding))
        m_ledger.recount(m_store, byteRule(m_encoding));
    return m_ledger.bytes();
}

std::size_t Memo::lineSize() const
{
    return std::size_t(document()->blockCount());
}

bool Memo::roomFor(std::size_t removed, std::size_t added)
{
    // No character takes more than three bytes (in Windows-1252 one) and a line break two: while
    // that fits, the text need not be counted.
    const std::size_t most = (m_encoding == Encoding::utf8() ? 3 : 2) * std::size_t(document()->characterCount() - 1);
    if (most - std::min(most, removed) + added <= m_capacity)
        return true;
    const std::size_t now = byteSize();
    return now - std::min(now, removed) + added <= m_capacity;
}

void Memo::requireRoom(TextSize removed, TextSize added)
{
    const std::size_t lines = lineSize();
    if (!roomFor(removed.bytes, added.bytes) || lines - std::min(lines, removed.lines) + added.lines > m_lineCapacity)
        throw EInvalidOperation("Text exceeds memo capacity");
}

void Memo::replaceSilently(const QString &text)
{
    m_silent = true;
    setPlainText(text);
    m_silent = false;
    m_blockCount = document()->blockCount();
}

void Memo::setWrapAnywhere(bool anywhere)
{
    if (anywhere == m_wrapAnywhere)
        return;
    m_wrapAnywhere = anywhere;
    setWordWrapMode(anywhere ? QTextOption::WrapAnywhere
                             : QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void Memo::wrapAnywhereFor(std::string_view bytes)
{
    if (!m_wrapAnywhere && hasUnbreakableRun(bytes))
        setWrapAnywhere(true);
}

void Memo::wrapAnywhereFor(const QString &text)
{
    if (!m_wrapAnywhere && std::size_t(text.size()) > LongestWrappedRun)
        wrapAnywhereFor(m_encoding.encodeText(text));
}

void Memo::clear()
{
    setWrapAnywhere(false);
    replaceSilently(QString());
    m_index.rebuild(std::string_view());
    m_nearMisses.rebuild(std::string_view());
    m_modified = false;
    setEncoding(Encoding::utf8());
}

LoadedPart Memo::load(const std::string &fileName)
{
    std::string bytes = readFaqFile(fileName, m_capacity);
    // A file with a NUL never equals the text, which holds none, so it always loads.
    if (holds(bytes)) {
        // Another document all the same: no undo may reach into the one before. A text that
        // is replaced loses its undo steps with it.
        document()->clearUndoRedoStacks();
        return LoadedPart::Whole;
    }
    const std::size_t whole = bytes.size();
    bytes.resize(beforeFirstNul(bytes).size());
    if (bytes.size() > m_capacity || hardLineCount(bytes) > m_lineCapacity)
        throw EInvalidOperation("Text exceeds memo capacity");
    m_encoding = Encoding::detect(bytes);
    setWrapAnywhere(hasUnbreakableRun(bytes));
    replaceSilently(m_encoding.decodeText(bytes));
    m_index.rebuild(bytes);
    m_nearMisses.rebuild(bytes);
    m_modified = false;
    Q_EMIT changed();
    return bytes.size() == whole ? LoadedPart::Whole : LoadedPart::BeforeNul;
}

void Memo::save(const std::string &fileName)
{
    saveFaqFile(fileName, [this](const TextSink &sink) { writeText(sink); });
    if (!storeInStep()) {
        // Whole again from here on, so that later edits and saves find it right.
        const QString raw = document()->toRawText();
        m_store.replace(0, m_store.size(), unitsOf(raw));
        m_ledger.forget();
    }
}

bool Memo::storeInStep() const
{
    return m_store.size() == std::size_t(document()->characterCount() - 1);
}

void Memo::writeText(const TextSink &sink) const
{
    Encoder encoder(m_encoding, sink);
    if (storeInStep()) {
        const auto encode = [&encoder](const textstore::HeldPiece &piece) {
            return piece.units.empty() ? encoder.addLatin1(piece.latin1) : encoder.add(QStringView(piece.units));
        };
        if (m_store.walkHeld(encode))
            encoder.finish();
        return;
    }
    // Never happens while the copy follows every edit; if it ever does, the disk still gets the
    // text the user sees.
    std::fprintf(stderr, "nobrex: the text's copy holds %zu characters, the text area %d; writing the text area's own\n",
                 m_store.size(), document()->characterCount() - 1);
    if (encoder.add(document()->toRawText()))
        encoder.finish();
}

void Memo::beginLineEdit(QTextCursor &cursor)
{
    // Qt raises a document's change only when its outermost edit block ends: a step made of
    // joined blocks, rather than one block around them all, keeps one change event per line
    // operation.
    if (m_undoSteps > 0 && m_stepEdited) {
        cursor.joinPreviousEditBlock();
        return;
    }
    cursor.beginEditBlock();
    m_stepEdited = m_undoSteps > 0;
}

Memo::UndoStep::UndoStep(Memo &memo) : m_memo(memo)
{
    if (m_memo.m_undoSteps++ == 0)
        m_memo.m_stepEdited = false;
}

Memo::UndoStep::~UndoStep()
{
    --m_memo.m_undoSteps;
}

void Memo::showBlock(int k)
{
    int top = 0;
    if (k != 0) {
        const std::optional<int> separator = m_index.separatorLine(k);
        if (!separator)
            return;
        top = *separator;
    }
    QTextDocument *doc = document();
    const QTextBlock topBlock = doc->findBlockByNumber(top);
    const QTextBlock heading = k == 0 ? topBlock : topBlock.next();
    // The scroll bar of a plain text area counts display lines. Scrolling first leaves the
    // caret in view, so that placing it scrolls no more.
    verticalScrollBar()->setValue(topBlock.firstLineNumber());
    QTextCursor cursor(doc);
    // A separator that ends the text has no line after it: the caret goes to the end.
    cursor.setPosition(heading.isValid() ? heading.position() : doc->characterCount() - 1);
    setTextCursor(cursor);
}

void Memo::followEdit(int position, int charsRemoved, int charsAdded)
{
    const std::size_t before = m_store.size();
    const std::size_t now = std::size_t(document()->characterCount() - 1);
    std::size_t from = std::min(std::size_t(std::max(position, 0)), before);
    // A whole new text (setPlainText, clear) is reported with the document's last paragraph
    // separator counted in, which is no part of the text: what the edit kept after it, and the
    // lengths, say what it added.
    std::size_t kept = before - from - std::min(std::size_t(std::max(charsRemoved, 0)), before - from);
    if (now < from + kept) {
        from = 0;
        kept = 0;
    }
    const std::size_t removed = before - from - kept;
    const std::size_t added = now - from - kept;
    Q_UNUSED(charsAdded);
    // A whole new text is counted when the capacity is next asked about, if ever.
    const bool counted = m_ledger.known() && (from > 0 || kept > 0);
    const std::size_t out = counted ? m_ledger.around(m_store, from, removed) : 0;
    readInto(from, removed, added);
    if (counted)
        m_ledger.update(out, m_ledger.around(m_store, from, added));
    else
        m_ledger.forget();
}

void Memo::readInto(std::size_t from, std::size_t removed, std::size_t added)
{
    if (added == 1) {
        const char16_t c = document()->characterAt(int(from)).unicode();
        m_store.replace(from, removed, std::u16string_view(&c, 1));
        return;
    }
    m_store.replace(from, removed, {});
    // A piece at a time, so that a load never holds a second copy of the whole text.
    constexpr std::size_t Piece = 64 * 1024;
    QTextCursor cursor(document());
    for (std::size_t done = 0; done < added; done += Piece) {
        const std::size_t part = std::min(Piece, added - done);
        cursor.setPosition(int(from + done));
        cursor.setPosition(int(from + done + part), QTextCursor::KeepAnchor);
        m_store.replace(from + done, 0, unitsOf(cursor.selectedText()));
    }
}

void Memo::onContentsChange(int position, int charsRemoved, int charsAdded)
{
    // Before anything else: a handler of the change may save or read the text.
    followEdit(position, charsRemoved, charsAdded);
    if (m_silent || m_composing)
        return;
    const QTextDocument *doc = document();
    const int blocks = doc->blockCount();
    const int first = doc->findBlock(position).blockNumber();
    QTextBlock lastTouched = doc->findBlock(position + charsAdded);
    if (!lastTouched.isValid())
        lastTouched = doc->lastBlock();
    const int added = lastTouched.blockNumber() - first + 1;
    const int removed = added - (blocks - m_blockCount);
    m_blockCount = blocks;
    // Typing grows a run a character at a time, so the touched lines are looked at after it.
    const int lastNumber = lastTouched.blockNumber();
    for (QTextBlock block = doc->findBlockByNumber(first);
         !m_wrapAnywhere && block.isValid() && block.blockNumber() <= lastNumber;
         block = block.next())
        wrapAnywhereFor(block.text());
    m_index.update(*this, first, removed, added);
    m_nearMisses.update(*this, first, removed, added);
    m_modified = true;
    Q_EMIT changed();
}

bool Memo::holds(std::string_view bytes) const
{
    // The size rules most texts out without encoding anything: at least one byte per
    // character and two per line break, at most three per character in UTF-8.
    const QTextDocument *doc = document();
    const std::size_t least = std::size_t(doc->characterCount() - 1) + std::size_t(doc->blockCount() - 1);
    const std::size_t most = m_encoding == Encoding::utf8() ? 3 * std::size_t(doc->characterCount() - 1) : least;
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

bool Memo::fits(const QString &text)
{
    const QString replacedText = textCursor().selectedText();
    const auto breaks = [](const QString &s) {
        return std::size_t(s.count(QChar::ParagraphSeparator) + s.count(QChar(u'\n')));
    };
    if (lineSize() - breaks(replacedText) + breaks(text) > m_lineCapacity)
        return false;
    return roomFor(bytesOf(replacedText), bytesOf(text));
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

void Memo::paintEvent(QPaintEvent *event)
{
    {
        // Beneath the text: the viewport's background is already filled.
        QPainter under(viewport());
        m_marks->paintTints(under, event->rect());
    }
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    m_marks->paint(painter, event->rect());
}

bool Memo::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QPlainTextEdit::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString note = m_marks->noteAt(help->pos());
    if (note.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), note, viewport());
    return true;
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

int Memo::replaceAll(const TextSearch &search, const QString &with)
{
    if (search.isEmpty() || !search.isValid())
        return 0;
    QTextDocument *doc = document();
    // The matches of a line, and what each becomes: a pattern's captures make each
    // replacement its own.
    std::vector<TextMatch> matches;
    std::vector<QString> replacements;
    const auto matchLine = [&](const QString &line) {
        const QString prepared = search.prepared(line);
        matches.clear();
        replacements.clear();
        search.collect(prepared, matches);
        for (const TextMatch &match : matches)
            replacements.push_back(m_encoding.toInsertable(search.replacement(prepared, match, with)));
    };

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
            matchLine(line);
            for (std::size_t i = 0; i < matches.size(); ++i) {
                ++found;
                const QStringView matched = QStringView(line).sliced(matches[i].at, matches[i].length);
                removed.bytes += bytesOf(matched);
                added.bytes += bytesOf(replacements[i]);
                added.lines += std::size_t(replacements[i].count(u'\n'));
                wrapAnywhereFor(replacements[i]);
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

    // Then one edit for each run of changed lines, a run no longer than a few hundred
    // kilobytes so that what is built beside the document stays small; one edit per match
    // made a long line cost its length at every match. One edit block: one undo step and
    // one change event.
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
        matchLine(line);
        if (matches.empty()) {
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
        qsizetype from = 0;
        for (std::size_t i = 0; i < matches.size(); ++i) {
            run += QStringView(line).sliced(from, matches[i].at - from);
            run += replacements[i];
            from = matches[i].at + matches[i].length;
        }
        run += QStringView(line).sliced(from);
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
    return int(found);
}
