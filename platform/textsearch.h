#pragma once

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

struct SearchOptions
{
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    bool wholeWords = false;
    bool regularExpression = false;

    friend bool operator==(const SearchOptions &, const SearchOptions &) = default;
};

// A term to find, as the find bar's options read it. A match never spans a line break and
// never is empty, so that lines can be searched one at a time and every match selects
// something.
//
// Texts are searched as prepared(): the same characters at the same positions, case folded
// for a term that ignores case, line breaks as "\n" for a pattern.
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

    // The first match at or after from, or the last that starts at or before from, in a
    // prepared text.
    std::optional<TextMatch> next(QStringView text, qsizetype from) const;
    std::optional<TextMatch> previous(QStringView text, qsizetype from) const;
    // Every match starting in [from, to) of a prepared text, in order, each start added
    // offset.
    void collect(QStringView text, qsizetype from, qsizetype to, qsizetype offset,
                 std::vector<qsizetype> &starts) const;
    void collect(QStringView text, std::vector<TextMatch> &matches) const;

    // What a match becomes: for a pattern, \1 to \9 are its captures, \0 the whole match and
    // \\ a backslash; a plain term's replacement is taken as it is.
    QString replacement(QStringView text, const TextMatch &match, const QString &with) const;

private:
    std::optional<TextMatch> matchAt(QStringView text, qsizetype from) const;
    // Calls found with each match starting in [from, to), in order.
    template <typename Found>
    void forEachMatch(QStringView text, qsizetype from, qsizetype to, Found found) const;
    bool isWordStart(QStringView text, qsizetype at) const;

    QString m_term;
    QString m_folded;
    SearchOptions m_options;
    QStringMatcher m_matcher;
    QRegularExpression m_pattern;
    bool m_valid = true;
    QString m_error;
};
