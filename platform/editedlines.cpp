// SPDX-License-Identifier: GPL-3.0-or-later
#include "editedlines.h"

#include "memo.h"
#include "textsearch.h"

#include <QTextBlock>
#include <QTextDocument>

#include <optional>

namespace {

// Each paragraph is one shown line here. The edit's first and last paragraphs bound the area, and
// every paragraph between them is searched whole, with its matches shifted by the paragraph's
// position so that found holds positions in the whole text.
EditedLines editedParagraphs(const Memo &memo, const TextSearch &search, int position, int added)
{
    const QTextDocument *doc = memo.document();
    const QTextBlock first = doc->findBlock(position);
    QTextBlock last = doc->findBlock(position + added);
    // An edit that reaches the document's end has no valid block at position plus added, so the
    // last paragraph stands in.
    if (!last.isValid())
        last = doc->lastBlock();
    EditedLines edited;
    edited.from = first.position();
    // QTextBlock::length counts the paragraph's separator, so the length runs up to and with the
    // break after the last paragraph: a first block at 10 and a last at 30 of length 6 give 26.
    edited.length = last.position() + last.length() - edited.from;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QString line = search.prepared(block.text());
        search.collect(line, 0, line.size(), block.position(), edited.found);
        if (block == last)
            break;
    }
    return edited;
}

// A term without a pattern matches as many characters as it has, and whether it stands as a
// whole word turns on a few characters either side: in a line of a megabyte only so far around
// an edit inside it can a match have come or gone, and only that much is searched again.
std::optional<EditedLines> editedAround(const Memo &memo, const TextSearch &search, int position, int added)
{
    // What the whole-word check reads past a match: a joiner and a surrogate pair each side.
    constexpr qsizetype Context = 8;
    const QTextDocument *doc = memo.document();
    const QTextBlock block = doc->findBlock(position);
    const QTextBlock endBlock = doc->findBlock(position + added);
    // A pattern's matches have no fixed length, and an edit running over more than one shown line
    // may join or split lines; either falls back to searching the whole lines.
    if (search.options().regularExpression || !endBlock.isValid()
        || memo.shown().lineOfBlock(block.blockNumber()) != memo.shown().lineOfBlock(endBlock.blockNumber()))
        return std::nullopt;
    const SoftCuts &cuts = memo.shown().cuts();
    // Area positions hold the soft cuts as characters; textPosition maps them to the text's own
    // positions, which leave the cuts out.
    const auto at = qsizetype(cuts.textPosition(std::size_t(position)));
    const auto end = qsizetype(cuts.textPosition(std::size_t(position + added)));
    // A match that overlaps the edit starts at most the term's length before it. With a term of 3,
    // reach is 11.
    const qsizetype reach = search.term().size() + Context;
    // characterCount counts a final separator, and each cut adds one character, so both are taken
    // off to give the text's own length.
    const qsizetype textSize = doc->characterCount() - 1 - qsizetype(cuts.size());
    // The span read is wider than the range searched by another Context and term so the whole-word
    // check has its characters either side. With at 100, end 105 and a term of 3, text positions
    // 81 to 127 are read and 89 to 116 searched.
    const int from = memo.shown().shownAt(std::max<qsizetype>(0, at - reach - Context), SoftCuts::Side::After);
    const int to = memo.shown().shownAt(std::min(textSize, end + reach + search.term().size() + Context),
                                        SoftCuts::Side::Before);
    const ShownLines::LineSpan span = memo.shown().lineSpan(block, from - block.position(), to - block.position());
    EditedLines edited;
    edited.from = std::max(span.textFrom, at - reach);
    const qsizetype until = std::min(span.textFrom + span.text.size(), end + reach);
    edited.length = until - edited.from;
    // Bounds and offset are relative to the span's text, so found comes back in text positions.
    search.collect(search.prepared(span.text), edited.from - span.textFrom, until - span.textFrom, span.textFrom,
                   edited.found);
    return edited;
}

// The fallback searches every touched shown line whole, as the text holds it, and adds one for the
// line break between lines.
EditedLines editedPieces(const Memo &memo, const TextSearch &search, int position, int added)
{
    if (std::optional<EditedLines> around = editedAround(memo, search, position, added))
        return *std::move(around);
    const QTextDocument *doc = memo.document();
    const SoftCuts &cuts = memo.shown().cuts();
    const int first = memo.shown().lineOfBlock(doc->findBlock(position).blockNumber());
    const QTextBlock lastBlock = doc->findBlock(position + added);
    // Past the document's end the edit touches the last shown line.
    const int last = lastBlock.isValid() ? memo.shown().lineOfBlock(lastBlock.blockNumber()) : memo.count() - 1;
    EditedLines edited;
    edited.from = qsizetype(cuts.textPosition(std::size_t(memo.shown().lineStart(first).position())));
    qsizetype at = edited.from;
    for (int i = first; i <= last; ++i) {
        const QString line = search.prepared(memo.shown().lineText(i));
        search.collect(line, 0, line.size(), at, edited.found);
        at += line.size() + 1;
    }
    // newEnd is the position of the break after the last touched line: one before the next line's
    // start, else the text's end. With from at 50 and a next line at 80, newEnd is 79 and length
    // 30.
    const qsizetype newEnd = last + 1 < memo.count()
        ? qsizetype(cuts.textPosition(std::size_t(memo.shown().lineStart(last + 1).position()))) - 1
        : qsizetype(cuts.textPosition(std::size_t(doc->characterCount() - 1)));
    edited.length = newEnd + 1 - edited.from;
    return edited;
}

} // namespace

// The same edit is measured in shown lines when lines are cut into pieces, else in paragraphs.
EditedLines editedLines(const Memo &memo, const TextSearch &search, int position, int added)
{
    return memo.shown().showsPieces() ? editedPieces(memo, search, position, added)
                              : editedParagraphs(memo, search, position, added);
}
