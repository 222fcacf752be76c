// SPDX-License-Identifier: GPL-3.0-or-later
#include "editedlines.h"

#include "memo.h"
#include "textsearch.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

EditedLines editedParagraphs(const Memo &memo, const TextSearch &search, int position, int added)
{
    const QTextDocument *doc = memo.document();
    const QTextBlock first = doc->findBlock(position);
    QTextBlock last = doc->findBlock(position + added);
    if (!last.isValid())
        last = doc->lastBlock();
    EditedLines edited;
    edited.from = first.position();
    edited.length = last.position() + last.length() - edited.from;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QString line = search.prepared(block.text());
        search.collect(line, 0, line.size(), block.position(), edited.found);
        if (block == last)
            break;
    }
    return edited;
}

EditedLines editedPieces(const Memo &memo, const TextSearch &search, int position, int added)
{
    const QTextDocument *doc = memo.document();
    const SoftCuts &cuts = memo.cuts();
    const int first = memo.lineOfBlock(doc->findBlock(position).blockNumber());
    const QTextBlock lastBlock = doc->findBlock(position + added);
    const int last = lastBlock.isValid() ? memo.lineOfBlock(lastBlock.blockNumber()) : memo.count() - 1;
    EditedLines edited;
    edited.from = qsizetype(cuts.textPosition(std::size_t(memo.lineStart(first).position())));
    qsizetype at = edited.from;
    for (int i = first; i <= last; ++i) {
        const QString line = search.prepared(memo.lineText(i));
        search.collect(line, 0, line.size(), at, edited.found);
        at += line.size() + 1;
    }
    const qsizetype newEnd = last + 1 < memo.count()
        ? qsizetype(cuts.textPosition(std::size_t(memo.lineStart(last + 1).position()))) - 1
        : qsizetype(cuts.textPosition(std::size_t(doc->characterCount() - 1)));
    edited.length = newEnd + 1 - edited.from;
    return edited;
}

} // namespace

EditedLines editedLines(const Memo &memo, const TextSearch &search, int position, int added)
{
    return memo.showsPieces() ? editedPieces(memo, search, position, added)
                              : editedParagraphs(memo, search, position, added);
}
