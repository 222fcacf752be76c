// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling.h"

#include "document/spellwords.h"
#include "document/textstore.h"
#include "codelinereader.h"
#include "form.h"
#include "guard.h"
#include "memo.h"
#include "misspeltcount.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>

namespace {

// How far beyond the characters in view a word may reach and still be read whole.
constexpr int Reach = 64;
// A pause in typing this long before the whole text is counted again.
constexpr int CountDelayMs = 400;

// A view over the string's UTF-16 units without a copy; it is valid only while text lives
// unchanged, so each caller keeps the QString in scope while its words are read.
std::u16string_view unitsOf(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}

// start and length may run past the block's end into the pieces beside it, as for a word across a
// cut; the selection then spans blocks and selectedText marks each block break with a paragraph
// separator.
QString wordText(const QTextBlock &block, int start, int length)
{
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + start);
    cursor.setPosition(block.position() + start + length, QTextCursor::KeepAnchor);
    // A word never holds a line break: a break in it is a cut.
    return cursor.selectedText().remove(QChar::ParagraphSeparator);
}

} // namespace

// Whichever blue contrastRatio rates higher against the palette's base is used; a tie goes to the
// darker one.
QColor misspeltColour(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Base);
    const QColor dark(0x00, 0x40, 0xd0);
    const QColor light(0x70, 0xa8, 0xff);
    return contrastRatio(dark, base) >= contrastRatio(light, base) ? dark : light;
}

// The timer is single-shot and restarted by each edit, so the count starts only once 400 ms pass
// with no further edit. Both the memo and its viewport are filtered: a keyboard menu request
// reaches the memo and a mouse one its viewport.
SpellMarks::SpellMarks(Memo *memo, Spelling &spelling, TextShape shape)
    : QObject(memo), m_memo(memo), m_spelling(spelling), m_shape(shape), m_countTimer(new QTimer(this))
{
    m_countTimer->setSingleShot(true);
    m_countTimer->setInterval(CountDelayMs);
    connect(m_countTimer, &QTimer::timeout, this, guarded(this, &SpellMarks::startCount));
    connect(memo, &Memo::changed, this, guarded(this, &SpellMarks::scheduleCount));
    // The repaint happens first so that marks follow a new language or word even if scheduling the
    // count throws.
    connect(&spelling, &Spelling::changed, this, [this]() noexcept {
        m_memo->viewport()->update();
        runGuarded([this] { scheduleCount(); });
    });
    memo->marks().setOverlay([this](QPainter &painter, const QRect &exposed) { paint(painter, exposed); });
    memo->installEventFilter(this);
    memo->viewport()->installEventFilter(this);
}

SpellMarks::~SpellMarks()
{
    // Before anything the count's thread reaches goes: it posts its end to this object.
    stopCount();
    // Stopping first and then releasing the count ends its thread while this object and the memo
    // still exist.
    m_countThread.reset();
}

// Reads each visible block that is neither empty nor code, takes the display lines meeting area,
// and checks the words of a span of the whole line widened by Reach. Each misspelt word then gets
// one box on each of those display lines it covers.
QList<SpellMarks::Miss> SpellMarks::misses(const QRect &area) const
{
    QList<Miss> found;
    if (!m_spelling.isChecking())
        return found;
    // A word across a cut is one miss, underlined in both pieces: by its text position.
    std::map<qsizetype, qsizetype> missAt;
    CodeLineReader code(*m_memo, m_shape);
    m_memo->shown().forEachLineInView(area, [&](const QTextBlock &block, const QRectF &box) {
        // A length of 1 is the block's terminator alone, so there is nothing to read.
        if (block.length() <= 1 || code.isCode(m_memo->shown().lineOfBlock(block.blockNumber())))
            return true;
        const QTextLayout *layout = block.layout();
        const std::optional<std::pair<int, int>> lines = displayLinesIn(*layout, box.top(), area);
        if (!lines)
            return true;
        const auto [first, last] = *lines;
        const auto lineEnd = [&](int i) {
            const QTextLine line = layout->lineAt(i);
            return line.textStart() + line.textLength();
        };
        const int from = layout->lineAt(first).textStart();
        const int to = lineEnd(last);
        // Words are read from the line, so that a cut never splits one.
        const ShownLines::LineSpan span = m_memo->shown().lineSpan(block, from - Reach, to + Reach);
        for (const SpellWord &word : spellWords(unitsOf(span.text))) {
            // A word at an end of the span may run on past it.
            if ((!span.startsLine && word.start == 0)
                || (!span.endsLine && word.start + word.length == span.text.size()))
                continue;
            const auto [start, end] = m_memo->shown().shownIn(block, span.textFrom + word.start, word.length);
            // Kept only when its part in this block overlaps the visible characters [from, to). A
            // word whose characters all lie in another piece maps to an empty range here.
            if (end <= from || start >= to || start >= end)
                continue;
            if (m_spelling.isCorrect(span.text.mid(word.start, word.length)))
                continue;
            // Keyed by the word's text position. When the block holding the word's other piece is
            // read, the Miss already found is reused and only gets more boxes. Its block and start
            // stay those of the first piece met.
            const auto [it, isNew] = missAt.try_emplace(span.textFrom + word.start, found.size());
            if (isNew)
                found.append(Miss{block.blockNumber(), start, end - start, {}});
            Miss &miss = found[it->second];
            // cursorToX can run right to left in mixed-direction text, so each box takes the
            // smaller x and the absolute width.
            for (int i = first; i <= last; ++i) {
                const QTextLine piece = layout->lineAt(i);
                const int pieceStart = std::max(start, piece.textStart());
                const int pieceEnd = std::min(end, lineEnd(i));
                if (pieceStart >= pieceEnd)
                    continue;
                const qreal x1 = piece.cursorToX(pieceStart);
                const qreal x2 = piece.cursorToX(pieceEnd);
                miss.boxes.append(QRectF(QPointF(box.left() + std::min(x1, x2), box.top() + piece.y()),
                                         QSizeF(std::abs(x2 - x1), piece.height())));
            }
        }
        return true;
    });
    return found;
}

void SpellMarks::paint(QPainter &painter, const QRect &exposed) const
{
    const QList<Miss> found = misses(exposed);
    if (found.isEmpty())
        return;
    const qreal amplitude = std::max(2.0, m_memo->fontMetrics().height() / 6.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(misspeltColour(m_memo->palette()), 1.2));
    for (const Miss &miss : found)
        for (const QRectF &box : miss.boxes)
            // Lower and thinner than a problem line's.
            painter.drawPath(wavyLine(box.left(), box.right(), box.bottom() - amplitude / 2 - 0.5, amplitude,
                                      WaveEnd::AtRight));
    painter.restore();
}

// The word containing position, both ends included, so a caret just after a word still finds it.
// start is relative to block and may be negative, or length may run past the block, when the word
// crosses a cut.
std::optional<SpellMarks::Word> SpellMarks::wordAt(int position) const
{
    const QTextBlock block = m_memo->document()->findBlock(position);
    if (CodeLineReader(*m_memo, m_shape).isCode(m_memo->shown().lineOfBlock(block.blockNumber())))
        return std::nullopt;
    const int at = position - block.position();
    // Read from the line, so that a word across a cut is taken whole; its ends may then lie
    // in the pieces beside block.
    const ShownLines::LineSpan span = m_memo->shown().lineSpan(block, at - Reach, at + Reach);
    for (const SpellWord &word : spellWords(unitsOf(span.text))) {
        if ((!span.startsLine && word.start == 0) || (!span.endsLine && word.start + word.length == span.text.size()))
            continue;
        const int start = m_memo->shown().shownAt(span.textFrom + word.start, SoftCuts::Side::After) - block.position();
        const int end = m_memo->shown().shownAt(span.textFrom + word.start + word.length, SoftCuts::Side::Before)
                        - block.position();
        if (start <= at && at <= end)
            return Word{block.blockNumber(), start, end - start};
    }
    return std::nullopt;
}

// Each item is inserted before the standard menu's first action, so the spelling items come on top
// in the order added. waitForLoad holds up the GUI thread until the dictionary is ready or failed.
QMenu *SpellMarks::contextMenu(int position)
{
    // Asked for, the words are worth the wait for a dictionary still loading.
    m_spelling.waitForLoad();
    QMenu *menu = m_memo->standardMenu();
    QAction *before = menu->actions().value(0);
    const auto add = [&](const QString &caption) {
        auto *action = new QAction(caption, menu);
        menu->insertAction(before, action);
        return action;
    };
    if (!m_spelling.isAvailable()) {
        add(tr("No spelling: no dictionary installed (hunspell-en-us or another hunspell-* package)"))
            ->setEnabled(false);
        menu->insertSeparator(before);
        return menu;
    }
    const std::optional<Word> word = m_spelling.isChecking() ? wordAt(position) : std::nullopt;
    const QTextBlock block = word ? m_memo->document()->findBlockByNumber(word->block) : QTextBlock();
    // The text is read back from the document, not from the span, so it covers every piece of a
    // word across a cut.
    const QString text = word ? wordText(block, word->start, word->length) : QString();
    if (word && !m_spelling.isCorrect(text)) {
        const QStringList suggestions = m_spelling.suggestions(text);
        for (const QString &suggestion : suggestions) {
            QString caption = suggestion;
            // The '&' is doubled only in the caption, where Qt would otherwise take it as a
            // shortcut mark. The suggestion used for the replacement keeps its single '&'.
            connect(add(caption.replace(u'&', QStringLiteral("&&"))), &QAction::triggered, this,
                    [this, word = *word, suggestion]() noexcept {
                        runGuarded([&] { replaceWord(word, suggestion); });
                    });
        }
        if (suggestions.isEmpty())
            add(tr("No suggestions"))->setEnabled(false);
        menu->insertSeparator(before);
        connect(add(tr("Add to dictionary")), &QAction::triggered, this, [this, text]() noexcept {
            runGuarded([&] { m_spelling.addToPersonal(text); });
        });
        connect(add(tr("Ignore")), &QAction::triggered, this,
                [this, text]() noexcept { runGuarded([&] { m_spelling.ignore(text); }); });
        menu->insertSeparator(before);
    }
    // Offered whenever a dictionary is installed, so checking can be turned back on from here.
    QAction *check = add(tr("Check spelling"));
    check->setCheckable(true);
    check->setChecked(m_spelling.isEnabled());
    connect(check, &QAction::toggled, this,
            [this](bool on) noexcept { runGuarded([&] { m_spelling.setEnabled(on); }); });
    auto *languages = new QMenu(tr("Language"), menu);
    // A QActionGroup is exclusive by default, so only one language shows checked.
    auto *group = new QActionGroup(languages);
    for (const QString &language : m_spelling.languages()) {
        QAction *choice = languages->addAction(language);
        choice->setCheckable(true);
        choice->setChecked(language == m_spelling.language());
        group->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, language]() noexcept {
            runGuarded([&] { m_spelling.setLanguage(language); });
        });
    }
    menu->insertMenu(before, languages);
    menu->insertSeparator(before);
    return menu;
}

void SpellMarks::replaceWord(const Word &word, const QString &with)
{
    select(word);
    m_memo->replaceSelection(with);
}

void SpellMarks::select(const Word &word)
{
    const QTextBlock block = m_memo->document()->findBlockByNumber(word.block);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + word.start);
    cursor.setPosition(block.position() + word.start + word.length, QTextCursor::KeepAnchor);
    m_memo->setTextCursor(cursor);
}

// Walks from the caret's block to the end, round to the start, and back to the caret's block:
// count + 1 passes. With 3 blocks, forward from block 1, it reads 1 (past the caret), 2, 0, then 1
// whole. Code blocks are read as empty text and so have no words.
std::optional<SpellMarks::Word> SpellMarks::misspeltFrom(const QTextBlock &start, int at, bool forward) const
{
    if (!m_spelling.isChecking())
        return std::nullopt;
    if (m_memo->shown().showsPieces())
        return misspeltInLinesFrom(start, at, forward);
    QTextDocument *document = m_memo->document();
    QTextBlock block = start;
    const int count = document->blockCount();
    CodeLineReader code(*m_memo, m_shape);
    // Round the end and back to the starting line, whose words on the other side of the
    // caret come last.
    for (int i = 0; i <= count; ++i) {
        const QString text = code.isCode(block.blockNumber()) ? QString() : block.text();
        std::vector<SpellWord> words = spellWords(unitsOf(text));
        if (!forward)
            std::reverse(words.begin(), words.end());
        for (const SpellWord &word : words) {
            // Forward skips any word starting before the caret, so one the caret is inside is
            // passed over. Backward skips those starting at or after it.
            if (i == 0 && (forward ? word.start < at : word.start >= at))
                continue;
            if (!m_spelling.isCorrect(text.mid(word.start, word.length)))
                return Word{block.blockNumber(), word.start, word.length};
        }
        block = forward ? block.next() : block.previous();
        if (!block.isValid())
            block = forward ? document->firstBlock() : document->lastBlock();
    }
    return std::nullopt;
}

// Works on whole lines through text positions, so a word across a cut is read whole. from is the
// caret's offset in its line's text: a line starting at text position 500 with the caret at 512
// gives 12. The result is relative to the line's first block and may run into the following
// pieces.
std::optional<SpellMarks::Word> SpellMarks::misspeltInLinesFrom(const QTextBlock &start, int at, bool forward) const
{
    const SoftCuts &cuts = m_memo->shown().cuts();
    const int first = m_memo->shown().lineOfBlock(start.blockNumber());
    const auto textAt = [&](int display) { return qsizetype(cuts.textPosition(std::size_t(display))); };
    const qsizetype from = textAt(start.position() + at) - textAt(m_memo->shown().lineStart(first).position());
    const int count = m_memo->count();
    CodeLineReader code(*m_memo, m_shape);
    int i = first;
    for (int n = 0; n <= count; ++n) {
        const QString text = code.isCode(i) ? QString() : m_memo->shown().lineText(i);
        std::vector<SpellWord> words = spellWords(unitsOf(text));
        if (!forward)
            std::reverse(words.begin(), words.end());
        for (const SpellWord &word : words) {
            if (n == 0 && (forward ? word.start < from : word.start >= from))
                continue;
            if (m_spelling.isCorrect(text.mid(word.start, word.length)))
                continue;
            const QTextBlock block = m_memo->shown().lineStart(i);
            const qsizetype lineAt = textAt(block.position()) + word.start;
            const int wordStart = m_memo->shown().shownAt(lineAt, SoftCuts::Side::After);
            const int wordEnd = m_memo->shown().shownAt(lineAt + word.length, SoftCuts::Side::Before);
            return Word{block.blockNumber(), wordStart - block.position(), wordEnd - wordStart};
        }
        i = forward ? (i + 1) % count : (i + count - 1) % count;
    }
    return std::nullopt;
}

bool SpellMarks::goToNext()
{
    m_spelling.waitForLoad();
    const QTextCursor cursor = m_memo->textCursor();
    const QTextBlock block = m_memo->document()->findBlock(cursor.selectionEnd());
    // The search starts from the selection's end, so a misspelt word already selected is not found
    // again; goToPrevious starts from its start for the same reason.
    const std::optional<Word> word = misspeltFrom(block, cursor.selectionEnd() - block.position(), true);
    if (word)
        select(*word);
    return word.has_value();
}

bool SpellMarks::goToPrevious()
{
    m_spelling.waitForLoad();
    const QTextCursor cursor = m_memo->textCursor();
    const QTextBlock block = m_memo->document()->findBlock(cursor.selectionStart());
    const std::optional<Word> word = misspeltFrom(block, cursor.selectionStart() - block.position(), false);
    if (word)
        select(*word);
    return word.has_value();
}

// Turning off stops any count but keeps m_count while it still holds, so turning on again can give
// it at once. Turning on while not checking calls startCount, which gives -1.
void SpellMarks::setCounting(bool counting)
{
    if (counting == m_counting)
        return;
    m_counting = counting;
    if (!counting) {
        m_countTimer->stop();
        stopCount();
        if (!m_countHolds)
            m_count.reset();
        return;
    }
    if (!m_spelling.isChecking()) {
        startCount();
    } else if (m_countHolds && m_count) {
        Q_EMIT counted(*m_count);
    } else {
        // A key that breaks a separator shows the problem bar and the next may hide it again:
        // the count waits for a pause, as it does after any edit, instead of starting a thread
        // at every such key.
        m_countTimer->start();
    }
}

// Any edit or spelling change makes the count stale. Restarting the single-shot timer moves its
// timeout to 400 ms after this latest call.
void SpellMarks::scheduleCount()
{
    m_countHolds = false;
    if (!m_counting) {
        m_count.reset();
        return;
    }
    // A count of a text that is no more is of no use: the next pause counts again.
    stopCount();
    m_countTimer->start();
}

// Bumping the generation makes countEnded drop the result the stopped thread posts. Clearing
// m_restart cancels a count queued behind it. m_countThread stays until that thread posts its end.
void SpellMarks::stopCount()
{
    if (m_countThread)
        m_countThread->stop();
    m_restart = false;
    ++m_generation;
}

// A stopped count gives no value and emits nothing. Only the latest generation's result is kept
// and emitted. A count asked for while this one was ending starts now.
void SpellMarks::countEnded(int generation, std::optional<std::size_t> count)
{
    // The thread has posted this as its last act; joining it waits for nothing more.
    m_countThread.reset();
    if (count && generation == m_generation) {
        m_count = int(*count);
        m_countHolds = true;
        Q_EMIT counted(int(*count));
    }
    if (m_restart)
        startCount();
}

void SpellMarks::startCount()
{
    stopCount();
    if (!m_spelling.isChecking()) {
        m_count.reset();
        Q_EMIT counted(-1);
        return;
    }
    // One count's thread at a time: while one is still ending, the next waits for it, and the
    // GUI thread never waits for a count, not even one it called off.
    if (m_countThread) {
        m_restart = true;
        return;
    }
    // The generation is captured before the thread starts. Its end is posted as a queued call, so
    // countEnded always runs on this object's thread. The thread reads a snapshot of the text,
    // which later edits leave as it is.
    const int generation = m_generation;
    m_countThread = std::make_unique<MisspeltCount>(
        m_spelling, m_memo->textCopy().snapshot(), m_shape, [this, generation](std::optional<std::size_t> count) {
            QMetaObject::invokeMethod(this, [this, generation, count]() noexcept {
                runGuarded([&] { countEnded(generation, count); });
            }, Qt::QueuedConnection);
        });
}

void SpellMarks::countNow()
{
    if (!m_counting)
        return;
    m_countTimer->stop();
    startCount();
}

// Only this object's posted meta-calls are delivered, among them countEnded. That call clears
// m_countThread or starts a queued count, which the loop then waits for too. The deadline covers
// the whole wait.
void SpellMarks::waitForCount(std::chrono::milliseconds deadline)
{
    if (m_countTimer->isActive())
        countNow();
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (m_countThread) {
        if (std::chrono::steady_clock::now() > until)
            qFatal("The spelling count did not end within %lld ms", static_cast<long long>(deadline.count()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

// Returning true for every context menu event keeps the memo's own menu from also opening.
bool SpellMarks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ContextMenu)
        return false;
    const auto *request = static_cast<QContextMenuEvent *>(event);
    // The word under the pointer, or from the keyboard the word at the caret.
    const int position = request->reason() == QContextMenuEvent::Mouse && watched == m_memo->viewport()
        ? m_memo->cursorForPosition(request->pos()).position()
        : m_memo->textCursor().position();
    runGuarded([&] {
        popUpContextMenu(contextMenu(position), *m_memo, request->globalPos(),
                         openedBy(*request));
    });
    return true;
}
