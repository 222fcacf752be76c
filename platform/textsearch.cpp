// SPDX-License-Identifier: GPL-3.0-or-later
#include "textsearch.h"

#include <QCoreApplication>

namespace {

enum Preparation { Raw, Folded, LinesApart };

// Folds each character on its own, so that positions stay as they were. A text folded once
// is searched exactly, which is several times faster than comparing without case at every
// position of every search.
void foldCase(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z')
                text[i] = QChar(char16_t(c + (u'a' - u'A')));
        } else if (!QChar::isSurrogate(c)) {
            text[i] = QChar(c).toCaseFolded();
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // Letters outside the Basic Multilingual Plane fold to letters outside it too.
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            if (QChar::requiresSurrogates(folded)) {
                text[i] = QChar(QChar::highSurrogate(folded));
                text[i + 1] = QChar(QChar::lowSurrogate(folded));
            }
            ++i;
        }
    }
}

// The engine is spared checking each line's UTF-16 again: a lone surrogate becomes the
// replacement character, which no word holds either.
void separateLines(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QChar::ParagraphSeparator)
            text[i] = u'\n';
        else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

// The word rules below and the pattern around a whole-word pattern say the same.
bool isWordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == U'_';
}

// Joined to a letter or digit by one of these, a word is part of a longer name: a host, an
// address, a path, a file name.
bool isJoiner(char32_t c)
{
    return c == U'.' || c == U'/' || c == U'@' || c == U':' || c == U'-' || c == U'_';
}

const QString WordBefore = QStringLiteral("(?<![\\p{L}\\p{N}\\p{M}_])(?<![\\p{L}\\p{N}][./@:_-])");
const QString WordAfter = QStringLiteral("(?![\\p{L}\\p{N}\\p{M}_])(?![./@:_-][\\p{L}\\p{N}])");

// The character ending before at, at moved to its start; 0 at the start of the text.
char32_t characterBefore(QStringView text, qsizetype &at)
{
    if (at <= 0)
        return 0;
    const QChar c = text[--at];
    if (c.isLowSurrogate() && at > 0 && text[at - 1].isHighSurrogate()) {
        --at;
        return QChar::surrogateToUcs4(text[at], c);
    }
    return c.unicode();
}

// The character at at, at moved past it; 0 at the end of the text.
char32_t characterAt(QStringView text, qsizetype &at)
{
    if (at >= text.size())
        return 0;
    const QChar c = text[at++];
    if (c.isHighSurrogate() && at < text.size() && text[at].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[at++]);
    return c.unicode();
}

QString replaced(const QString &with, const QRegularExpressionMatch &captures)
{
    QString result;
    result.reserve(with.size());
    for (qsizetype i = 0; i < with.size(); ++i) {
        const QChar c = with[i];
        if (c != u'\\' || i + 1 == with.size()) {
            result += c;
            continue;
        }
        const QChar n = with[++i];
        if (n.isDigit() && n.unicode() <= u'9')
            result += captures.captured(n.unicode() - u'0');
        else if (n == u'\\')
            result += u'\\';
        else
            result += QStringView(with).sliced(i - 1, 2);
    }
    return result;
}

} // namespace

TextSearch::TextSearch(const QString &term, SearchOptions options)
    : m_term(term), m_options(options)
{
    if (m_options.regularExpression) {
        QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption
                                                   | QRegularExpression::MultilineOption;
        if (m_options.cs == Qt::CaseInsensitive)
            flags |= QRegularExpression::CaseInsensitiveOption;
        // Checked as typed, so that the error's offset is the user's.
        const QRegularExpression typed(term, flags);
        m_valid = typed.isValid();
        if (!m_valid) {
            //: %1 is what is wrong with the regular expression, %2 where.
            m_error = QCoreApplication::translate("TextSearch", "%1 at character %2")
                          .arg(typed.errorString())
                          .arg(typed.patternErrorOffset() + 1);
            return;
        }
        // An empty match is never one, so the engine is told to look on for a longer one
        // instead of stopping at every position where, say, "^" or "\b" holds. "\E" ends a
        // "\Q" the term left open, which would take the word rules as characters to find.
        const QString pattern = m_options.wholeWords
            ? WordBefore + QStringLiteral("(?:") + term + QStringLiteral("\\E)") + WordAfter
            : term;
        // The engine gives up on a start that backtracks this often. Its own limit, a hundred
        // times higher, let one such start in a line of megabytes hold the window for a second,
        // and a search tries every start.
        m_pattern = QRegularExpression(QStringLiteral("(*LIMIT_MATCH=100000)(*NOTEMPTY)") + pattern, flags);
        m_valid = m_pattern.isValid();
        if (!m_valid) {
            m_error = m_pattern.errorString();
            return;
        }
        m_pattern.optimize();
        return;
    }
    m_folded = term;
    if (m_options.cs == Qt::CaseInsensitive)
        foldCase(m_folded);
    m_matcher = QStringMatcher(m_folded, Qt::CaseSensitive);
}

int TextSearch::preparation() const
{
    if (m_options.regularExpression)
        return LinesApart;
    return m_options.cs == Qt::CaseInsensitive ? Folded : Raw;
}

QString TextSearch::prepared(QString text) const
{
    switch (preparation()) {
    case Folded:
        foldCase(text);
        break;
    case LinesApart:
        // A pattern is given one line at a time, told apart by "\n"; the text area's
        // paragraph separator would be just another character to it.
        separateLines(text);
        break;
    }
    return text;
}

QChar TextSearch::lineBreak() const
{
    return preparation() == LinesApart ? QChar(u'\n') : QChar(QChar::ParagraphSeparator);
}

bool TextSearch::isWholeWord(QStringView text, qsizetype at, qsizetype length) const
{
    qsizetype before = at;
    const char32_t b = characterBefore(text, before);
    if (isWordCharacter(b) || (isJoiner(b) && QChar::isLetterOrNumber(characterBefore(text, before))))
        return false;
    qsizetype after = at + length;
    const char32_t a = characterAt(text, after);
    return !isWordCharacter(a) && !(isJoiner(a) && QChar::isLetterOrNumber(characterAt(text, after)));
}

qsizetype TextSearch::nextPlain(QStringView text, qsizetype from, qsizetype to) const
{
    const qsizetype length = m_folded.size();
    // Looked for only where a match starting before to can be, so that a search in pieces
    // does not read on to the next match at every piece; the word rules see the whole text.
    const QStringView area = text.first(std::min(text.size(), to + length - 1));
    for (qsizetype at = m_matcher.indexIn(area, from); at >= 0 && at < to; at = m_matcher.indexIn(area, at + 1)) {
        if (!m_options.wholeWords || isWholeWord(text, at, length))
            return at;
    }
    return -1;
}

template <typename Found>
void TextSearch::forEachInLine(QStringView line, qsizetype from, qsizetype to, qsizetype offset,
                               Found found) const
{
    if (!m_options.regularExpression) {
        const qsizetype length = m_folded.size();
        for (qsizetype at = nextPlain(line, from, to); at >= 0; at = nextPlain(line, at + length, to)) {
            if (!found(TextMatch{at + offset, length}, nullptr))
                return;
        }
        return;
    }
    // Each line's text was made valid UTF-16 by prepared(): checking it at every call would
    // cost the line's length for every match in it.
    for (qsizetype at = from; at < to && at <= line.size();) {
        const QRegularExpressionMatch match = m_pattern.match(
            line, at, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!match.isValid())
            throw EPatternTooComplex();
        if (!match.hasMatch() || match.capturedStart() >= to)
            return;
        if (match.capturedLength() <= 0) {
            // Only "\K" can still make one empty.
            at = std::max(at + 1, match.capturedEnd());
            continue;
        }
        if (!found(TextMatch{match.capturedStart() + offset, match.capturedLength()}, &match))
            return;
        at = match.capturedEnd();
    }
}

template <typename Found>
void TextSearch::forEachMatch(QStringView text, qsizetype from, qsizetype to, Found found) const
{
    if (!m_valid || m_term.isEmpty() || from < 0)
        return;
    to = std::min(to, text.size());
    if (!m_options.regularExpression) {
        forEachInLine(text, from, to, 0, found);
        return;
    }
    bool goOn = true;
    const auto inLine = [&](const TextMatch &match, const QRegularExpressionMatch *captures) {
        goOn = found(match, captures);
        return goOn;
    };
    for (qsizetype lineStart = from > 0 ? text.lastIndexOf(u'\n', from - 1) + 1 : 0; goOn && lineStart <= to;) {
        qsizetype lineEnd = text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = text.size();
        forEachInLine(text.sliced(lineStart, lineEnd - lineStart), std::max(from, lineStart) - lineStart,
                      to - lineStart, lineStart, inLine);
        lineStart = lineEnd + 1;
    }
}

std::optional<TextMatch> TextSearch::next(QStringView text, qsizetype from) const
{
    std::optional<TextMatch> first;
    if (from <= text.size()) {
        forEachMatch(text, from, text.size(), [&](const TextMatch &match, const QRegularExpressionMatch *) {
            first = match;
            return false;
        });
    }
    return first;
}

std::optional<TextMatch> TextSearch::previous(QStringView text, qsizetype from) const
{
    if (!m_valid || m_term.isEmpty() || from < 0)
        return std::nullopt;
    from = std::min(from, text.size());
    if (!m_options.regularExpression) {
        for (qsizetype at = text.lastIndexOf(m_folded, from); at >= 0;
             at = at > 0 ? text.lastIndexOf(m_folded, at - 1) : -1) {
            if (!m_options.wholeWords || isWholeWord(text, at, m_folded.size()))
                return TextMatch{at, m_folded.size()};
        }
        return std::nullopt;
    }
    // A pattern searches forwards only: line by line back from from, the last match of each.
    for (qsizetype lineEnd = from;;) {
        const qsizetype lineStart = lineEnd > 0 ? text.lastIndexOf(u'\n', lineEnd - 1) + 1 : 0;
        std::optional<TextMatch> last;
        forEachMatch(text, lineStart, from + 1, [&](const TextMatch &match, const QRegularExpressionMatch *) {
            last = match;
            return true;
        });
        if (last)
            return last;
        if (lineStart == 0)
            return std::nullopt;
        lineEnd = lineStart - 1;
        from = lineEnd;
    }
}

void TextSearch::collect(QStringView text, qsizetype from, qsizetype to, qsizetype offset,
                         std::vector<qsizetype> &starts) const
{
    forEachMatch(text, from, to, [&](const TextMatch &match, const QRegularExpressionMatch *) {
        starts.push_back(match.at + offset);
        return true;
    });
}

void TextSearch::collect(QStringView text, std::vector<TextMatch> &matches) const
{
    forEachMatch(text, 0, text.size(), [&](const TextMatch &match, const QRegularExpressionMatch *) {
        matches.push_back(match);
        return true;
    });
}

std::optional<TextMatch> TextSearch::nextInLine(QStringView text, SearchPlace &place, qsizetype to) const
{
    if (place.lineEnd < place.lineStart) {
        place.lineEnd = text.indexOf(u'\n', place.lineStart);
        if (place.lineEnd < 0)
            place.lineEnd = text.size();
    }
    std::optional<TextMatch> first;
    forEachInLine(text.sliced(place.lineStart, place.lineEnd - place.lineStart), place.at - place.lineStart,
                  to - place.lineStart, place.lineStart, [&](const TextMatch &match, const QRegularExpressionMatch *) {
                      first = match;
                      return false;
                  });
    if (!first) {
        place.lineStart = place.lineEnd + 1;
        place.lineEnd = -1;
    }
    return first;
}

void TextSearch::collectUntil(QStringView text, SearchPlace &place, qsizetype to, QDeadlineTimer deadline,
                              std::vector<TextMatch> &matches) const
{
    // A look at the clock costs about what a plain match does.
    constexpr int StepsPerLook = 32;
    to = std::min(to, text.size());
    if (!m_valid || m_term.isEmpty())
        place.at = std::max(place.at, to);
    for (int steps = 1; place.at < to; ++steps) {
        if (steps % StepsPerLook == 0 && deadline.hasExpired())
            return;
        TextMatch match;
        if (m_options.regularExpression) {
            const std::optional<TextMatch> inLine = nextInLine(text, place, to);
            if (!inLine) {
                place.at = std::min(place.lineStart, to);
                continue;
            }
            match = *inLine;
        } else {
            match.at = nextPlain(text, place.at, to);
            match.length = m_folded.size();
            if (match.at < 0) {
                place.at = to;
                return;
            }
        }
        matches.push_back(match);
        place.at = match.at + match.length;
    }
}

void TextSearch::replacements(QStringView line, const QString &with, std::vector<TextMatch> &matches,
                              std::vector<QString> &replacedBy) const
{
    matches.clear();
    replacedBy.clear();
    forEachMatch(line, 0, line.size(), [&](const TextMatch &match, const QRegularExpressionMatch *captures) {
        matches.push_back(match);
        replacedBy.push_back(captures ? replaced(with, *captures) : with);
        return true;
    });
}

template <typename Found>
bool TextSearch::forMatchAt(QStringView line, qsizetype at, Found found) const
{
    if (!m_valid || m_term.isEmpty() || at < 0 || at >= line.size())
        return false;
    if (!m_options.regularExpression) {
        if (nextPlain(line, at, at + 1) != at)
            return false;
        found(TextMatch{at, m_folded.size()}, nullptr);
        return true;
    }
    // Anchored, since a search from at that finds nothing there reads on to the line's end. A
    // match starting at at is the one tried there: "\K" only moves a start on.
    const QRegularExpressionMatch match = m_pattern.match(
        line, at, QRegularExpression::NormalMatch,
        QRegularExpression::AnchorAtOffsetMatchOption | QRegularExpression::DontCheckSubjectStringMatchOption);
    if (!match.isValid())
        throw EPatternTooComplex();
    if (!match.hasMatch() || match.capturedStart() != at || match.capturedLength() <= 0)
        return false;
    found(TextMatch{at, match.capturedLength()}, &match);
    return true;
}

std::optional<TextMatch> TextSearch::matchAt(QStringView line, qsizetype at) const
{
    std::optional<TextMatch> result;
    forMatchAt(line, at, [&](const TextMatch &found, const QRegularExpressionMatch *) { result = found; });
    return result;
}

std::optional<QString> TextSearch::replacement(QStringView line, const TextMatch &match, const QString &with) const
{
    std::optional<QString> result;
    forMatchAt(line, match.at, [&](const TextMatch &found, const QRegularExpressionMatch *captures) {
        if (found == match)
            result = captures ? replaced(with, *captures) : with;
    });
    return result;
}

std::optional<TextMatch> TextSearch::next(QStringView text, SearchPlace place) const
{
    if (!m_valid || m_term.isEmpty() || place.at > text.size())
        return std::nullopt;
    if (!m_options.regularExpression) {
        const qsizetype at = nextPlain(text, place.at, text.size());
        return at < 0 ? std::nullopt : std::optional(TextMatch{at, m_folded.size()});
    }
    while (place.lineStart <= text.size()) {
        if (const std::optional<TextMatch> match = nextInLine(text, place, text.size()))
            return match;
        place.at = place.lineStart;
    }
    return std::nullopt;
}

std::optional<TextMatch> TextSearch::previous(QStringView text, SearchPlace place) const
{
    if (!m_options.regularExpression || place.lineEnd < place.lineStart || place.at < place.lineStart)
        return previous(text, place.at);
    std::optional<TextMatch> last;
    if (m_valid && !m_term.isEmpty()) {
        forEachInLine(text.sliced(place.lineStart, place.lineEnd - place.lineStart), 0, place.at - place.lineStart + 1,
                      place.lineStart, [&](const TextMatch &match, const QRegularExpressionMatch *) {
                          last = match;
                          return true;
                      });
    }
    if (last || place.lineStart == 0)
        return last;
    return previous(text, place.lineStart - 1);
}
