#include "textsearch.h"

namespace {

enum Preparation { Raw, Folded, LinesApart };

// Folds each character on its own, so that positions stay as they were. A text folded once
// is searched exactly, which is several times faster than comparing without case at every
// position of every search.
void foldCase(QString &text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x80) {
            if (c.unicode() >= u'A' && c.unicode() <= u'Z')
                c = QChar(char16_t(c.unicode() + (u'a' - u'A')));
        } else if (!c.isSurrogate()) {
            c = c.toCaseFolded();
        }
    }
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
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
            m_error = QStringLiteral("%1 at character %2")
                          .arg(typed.errorString())
                          .arg(typed.patternErrorOffset() + 1);
            return;
        }
        m_pattern = m_options.wholeWords
            ? QRegularExpression(QStringLiteral("(?<!\\w)(?:%1)(?!\\w)").arg(term), flags)
            : typed;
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
        // A pattern's "." and "$" know "\n" as a line break; the text area's paragraph
        // separator would be just another character to them.
        text.replace(QChar::ParagraphSeparator, u'\n');
        break;
    }
    return text;
}

bool TextSearch::isWordStart(QStringView text, qsizetype at) const
{
    const qsizetype end = at + m_folded.size();
    return (at == 0 || !isWordCharacter(text[at - 1]))
           && (end >= text.size() || !isWordCharacter(text[end]));
}

std::optional<TextMatch> TextSearch::matchAt(QStringView text, qsizetype from) const
{
    if (!m_valid || m_term.isEmpty() || from < 0 || from > text.size())
        return std::nullopt;
    if (!m_options.regularExpression) {
        for (qsizetype at = m_matcher.indexIn(text, from); at >= 0; at = m_matcher.indexIn(text, at + 1)) {
            if (!m_options.wholeWords || isWordStart(text, at))
                return TextMatch{at, m_folded.size()};
        }
        return std::nullopt;
    }
    for (qsizetype at = from; at <= text.size();) {
        const QRegularExpressionMatch found = m_pattern.match(text, at);
        if (!found.hasMatch())
            return std::nullopt;
        const TextMatch match{found.capturedStart(), found.capturedLength()};
        if (match.length > 0 && !text.sliced(match.at, match.length).contains(u'\n'))
            return match;
        at = match.at + 1;
    }
    return std::nullopt;
}

std::optional<TextMatch> TextSearch::next(QStringView text, qsizetype from) const
{
    return matchAt(text, from);
}

std::optional<TextMatch> TextSearch::previous(QStringView text, qsizetype from) const
{
    if (!m_valid || m_term.isEmpty() || from < 0)
        return std::nullopt;
    from = std::min(from, text.size());
    if (!m_options.regularExpression) {
        for (qsizetype at = text.lastIndexOf(m_folded, from); at >= 0;
             at = at > 0 ? text.lastIndexOf(m_folded, at - 1) : -1) {
            if (!m_options.wholeWords || isWordStart(text, at))
                return TextMatch{at, m_folded.size()};
        }
        return std::nullopt;
    }
    // A pattern searches forwards only: line by line back from from, the last match of each.
    for (qsizetype lineEnd = from;;) {
        const qsizetype lineStart = lineEnd > 0 ? text.lastIndexOf(u'\n', lineEnd - 1) + 1 : 0;
        std::optional<TextMatch> last;
        qsizetype end = text.indexOf(u'\n', lineStart);
        if (end < 0)
            end = text.size();
        forEachMatch(text.sliced(lineStart, end - lineStart), 0, from - lineStart + 1,
                     [&](const TextMatch &match) { last = TextMatch{match.at + lineStart, match.length}; });
        if (last)
            return last;
        if (lineStart == 0)
            return std::nullopt;
        lineEnd = lineStart - 1;
    }
}

void TextSearch::collect(QStringView text, qsizetype from, qsizetype to, qsizetype offset,
                         std::vector<qsizetype> &starts) const
{
    forEachMatch(text, from, to, [&](const TextMatch &match) { starts.push_back(match.at + offset); });
}

void TextSearch::collect(QStringView text, std::vector<TextMatch> &matches) const
{
    forEachMatch(text, 0, text.size(), [&](const TextMatch &match) { matches.push_back(match); });
}

template <typename Found>
void TextSearch::forEachMatch(QStringView text, qsizetype from, qsizetype to, Found found) const
{
    if (!m_valid || m_term.isEmpty())
        return;
    if (!m_options.regularExpression) {
        for (auto match = matchAt(text, from); match && match->at < to;
             match = matchAt(text, match->at + match->length))
            found(*match);
        return;
    }
    // One global match over the text: each match() of its own would check the whole text
    // for valid UTF-16 again. A match across a line break is dropped, and the search starts
    // again just after its start, where a shorter match may begin.
    for (qsizetype at = from; at < to;) {
        QRegularExpressionMatchIterator it = m_pattern.globalMatch(text, at);
        at = to;
        while (it.hasNext()) {
            const QRegularExpressionMatch next = it.next();
            const TextMatch match{next.capturedStart(), next.capturedLength()};
            if (match.at >= to)
                return;
            if (match.length == 0)
                continue;
            if (text.sliced(match.at, match.length).contains(u'\n')) {
                at = match.at + 1;
                break;
            }
            found(match);
        }
    }
}

QString TextSearch::replacement(QStringView text, const TextMatch &match, const QString &with) const
{
    if (!m_options.regularExpression)
        return with;
    // Matched again in its own line only, which is all a match can see of the text.
    const qsizetype lineStart = match.at > 0 ? text.lastIndexOf(u'\n', match.at - 1) + 1 : 0;
    qsizetype lineEnd = text.indexOf(u'\n', match.at);
    if (lineEnd < 0)
        lineEnd = text.size();
    const QRegularExpressionMatch found =
        m_pattern.match(text.sliced(lineStart, lineEnd - lineStart), match.at - lineStart,
                        QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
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
            result += found.captured(n.unicode() - u'0');
        else if (n == u'\\')
            result += u'\\';
        else
            result += QStringView(with).sliced(i - 1, 2);
    }
    return result;
}
