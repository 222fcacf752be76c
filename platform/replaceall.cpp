// SPDX-License-Identifier: GPL-3.0-or-later
#include "replaceall.h"

#include "document/exceptions.h"
#include "memo.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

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

// The same for a text that shows long lines in pieces: a match may span a cut, so the lines
// are the text's own, each replaced whole, last first so that the places of the lines before
// it still hold.
void replaceLines(Memo &memo, LineReplacements &lines)
{
    QTextCursor cursor(memo.document());
    cursor.beginEditBlock();
    for (int i = memo.count() - 1; i >= 0; --i) {
        const QString line = memo.shown().lineText(i);
        lines.match(line);
        if (lines.matches.empty())
            continue;
        QString replaced;
        lines.appendReplaced(line, replaced);
        memo.replaceLine(cursor, i, replaced);
    }
    cursor.endEditBlock();
}

// Calls fn with each line of memo's text.
template<typename Fn>
void forEachLine(const Memo &memo, const Fn &fn)
{
    if (memo.shown().showsPieces()) {
        for (int i = 0, n = memo.count(); i < n; ++i)
            fn(memo.shown().lineText(i));
        return;
    }
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
        fn(block.text());
}

} // namespace

int replaceAll(Memo &memo, const TextSearch &search, const QString &with)
{
    if (search.isEmpty() || !search.isValid())
        return 0;
    QTextDocument *doc = memo.document();
    Encoding encoding = memo.textCopy().encoding();
    LineReplacements lines{search, with, encoding, {}, {}};

    // First the room: the matches found line by line, without a copy of the text.
    std::size_t found = 0;
    TextSize removed;
    TextSize added;
    // Whether a line may come out too long to lay out at every key.
    bool grows = false;
    const auto measure = [&] {
        found = 0;
        removed = {};
        added = {};
        grows = false;
        forEachLine(memo, [&](const QString &line) {
            lines.match(line);
            qsizetype replacedSize = line.size();
            for (std::size_t i = 0; i < lines.matches.size(); ++i) {
                ++found;
                const TextMatch &match = lines.matches[i];
                removed.bytes += memo.textCopy().bytesOf(QStringView(line).sliced(match.at, match.length));
                added.bytes += memo.textCopy().bytesOf(lines.replacements[i]);
                added.lines += std::size_t(lines.replacements[i].count(u'\n'));
                memo.wrapAnywhereFor(lines.replacements[i]);
                replacedSize += lines.replacements[i].size() - match.length;
            }
            grows = grows || std::size_t(replacedSize) > PieceLimits{}.longest;
        });
    };
    measure();
    if (found == 0)
        return 0;
    // Asked once there is something to replace; the text may be UTF-8 afterwards.
    if (!memo.confirmCharacters(with))
        throw EAbort();
    if (memo.textCopy().encoding() != encoding) {
        encoding = memo.textCopy().encoding();
        measure();
    }
    memo.textCopy().requireRoom(removed, added);
    // One edit to the user, one undo step: a crash inside it brings back all of it or none.
    const Memo::WholeEdit oneEdit(memo);
    if (grows)
        memo.showInPieces();
    if (memo.shown().showsPieces())
        replaceLines(memo, lines);
    else
        replaceRuns(doc, lines);
    return int(found);
}
