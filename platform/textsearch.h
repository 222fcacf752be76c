// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/exceptions.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QString>
#include <QStringMatcher>

#include <optional>
#include <vector>

// A match in a text: where it starts and how many characters it takes.
struct TextMatch
{
    qsizetype at = 0;
    qsizetype length = 0;

    friend bool operator==(const TextMatch &, const TextMatch &) = default;
};

// Where a search that goes on in slices stands: a place the search of the whole text comes to,
// and the line it is in, its end found once for a line of megabytes.
struct SearchPlace
{
    qsizetype at = 0;
    qsizetype lineStart = 0;
    // -1 until it is looked for.
    qsizetype lineEnd = -1;
};

struct SearchOptions
{
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    bool wholeWords = false;
    bool regularExpression = false;

    friend bool operator==(const SearchOptions &, const SearchOptions &) = default;
};

// The regular expression engine gave up on a line: too much backtracking. Nothing found
// before it can be trusted to be all there is.
class EPatternTooComplex : public Exception
{
public:
    EPatternTooComplex() : Exception("Pattern too complex") {}
};

// A term to find, as the find bar's options read it. A match never spans a line break and
// never is empty, so that lines can be searched one at a time and every match selects
// something. A pattern sees one line at a time, whatever text it is given, so every search
// of a line finds what any other finds there.
//
// Texts are searched as prepared(): the same characters at the same positions, case folded
// for a term that ignores case, line breaks as "\n" for a pattern. The searches throw
// EPatternTooComplex.
class TextSearch
{
public:
    TextSearch() = default;
    TextSearch(const QString &term, SearchOptions options);

    QString term() const { return m_term; }
    bool isEmpty() const { return m_term.isEmpty(); }
    // False for a pattern that does not compile; errorString() then says why.
    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }
    SearchOptions options() const { return m_options; }

    // Which preparation a text needs; texts prepared alike may be shared between searches.
    int preparation() const;
    QString prepared(QString text) const;
    // What ends a line in a prepared text.
    QChar lineBreak() const;

    // The first match at or after from, or the last that starts at or before from, in a
    // prepared text.
    std::optional<TextMatch> next(QStringView text, qsizetype from) const;
    std::optional<TextMatch> previous(QStringView text, qsizetype from) const;
    // Every match starting in [from, to) of a prepared text, in order, each start added
    // offset.
    void collect(QStringView text, qsizetype from, qsizetype to, qsizetype offset,
                 std::vector<qsizetype> &starts) const;
    void collect(QStringView text, std::vector<TextMatch> &matches) const;
    // The matches from place on that start before to, until the deadline passes, the deadline
    // read between matches, so that a slice may end inside a line; place is left where the
    // search goes on, at to once it is done. A place starts at a line's start.
    void collectUntil(QStringView text, SearchPlace &place, qsizetype to, QDeadlineTimer deadline,
                      std::vector<TextMatch> &matches) const;

    // The matches of one prepared line and what each becomes. For a pattern, \1 to \9 are
    // the captures of the very match replaced, \0 the whole match and \\ a backslash; a plain
    // term's replacement is taken as it is.
    void replacements(QStringView line, const QString &with, std::vector<TextMatch> &matches,
                      std::vector<QString> &replacedBy) const;
    // The match a search from at finds at at in a prepared line, if there is one; what the
    // match becomes, if it is that match. Neither reads the line past the match.
    std::optional<TextMatch> matchAt(QStringView line, qsizetype at) const;
    std::optional<QString> replacement(QStringView line, const TextMatch &match, const QString &with) const;
    // The first match from place.at on, or the last that starts at or before it, in a prepared
    // text, place's line known.
    std::optional<TextMatch> next(QStringView text, SearchPlace place) const;
    std::optional<TextMatch> previous(QStringView text, SearchPlace place) const;

private:
    // Calls found(match, captures) with each match starting in [from, to), in order; captures
    // is null for a plain term.
    template <typename Found>
    void forEachMatch(QStringView text, qsizetype from, qsizetype to, Found found) const;
    template <typename Found>
    void forEachInLine(QStringView line, qsizetype from, qsizetype to, qsizetype offset, Found found) const;
    template <typename Found>
    bool forMatchAt(QStringView line, qsizetype at, Found found) const;
    bool isWholeWord(QStringView text, qsizetype at, qsizetype length) const;
    // The first plain match starting in [from, to), or -1.
    qsizetype nextPlain(QStringView text, qsizetype from, qsizetype to) const;
    // The pattern's first match in place's line from place.at, starting before to; without one,
    // place moves to the next line.
    std::optional<TextMatch> nextInLine(QStringView text, SearchPlace &place, qsizetype to) const;

    QString m_term;
    QString m_folded;
    SearchOptions m_options;
    QStringMatcher m_matcher;
    QRegularExpression m_pattern;
    bool m_valid = true;
    QString m_error;
};
