// SPDX-License-Identifier: GPL-3.0-or-later
#include "importcsv.h"

#include "document/asciitext.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace {

// One parsed row; line is the 1-based source line where the row starts, kept even when quoted
// fields run over later lines.
struct Row
{
    std::vector<std::string> fields;
    std::size_t line = 0;
};

// The delimiter the first row uses most outside quotes, commas when it uses none.
char delimiterOf(std::string_view text)
{
    // Counts are taken for ',', ';' and tab in that order, and max_element returns the first
    // largest. On a tie the earlier one wins: "a;b,c" counts 1, 1, 0 and gives ','.
    std::array<std::size_t, 3> counts{};
    constexpr std::string_view Candidates = ",;\t";
    bool quoted = false;
    for (const char c : text) {
        // A quote toggles the quoted state, so delimiters and line breaks inside quotes neither
        // count nor end the first row.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && Candidates.find(c) != std::string_view::npos)
            ++counts[Candidates.find(c)];
    }
    const auto most = std::max_element(counts.begin(), counts.end());
    return *most == 0 ? ',' : Candidates[std::size_t(most - counts.begin())];
}

class Parser
{
public:
    Parser(std::string_view text, char delimiter) : m_text(text), m_delimiter(delimiter) {}

    // Returns false only once the whole text has been read. An empty line still yields a row with
    // one empty field, which readCsv skips because its question is empty.
    bool next(Row &row)
    {
        if (m_at >= m_text.size())
            return false;
        row.fields.assign(1, {});
        row.line = m_line;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            // A quote opens a quoted field only at the field's start and only if no quoted field
            // has just closed in it. So "ab"cd gives abcd, and any later quote in that field is
            // kept as a plain character.
            if (c == '"' && row.fields.back().empty() && !m_quotedDone) {
                quoted(row.fields.back());
            } else if (c == m_delimiter) {
                row.fields.emplace_back();
                m_quotedDone = false;
                ++m_at;
            } else if (c == '\r' || c == '\n') {
                // A line break outside quotes ends the row; "\r\n" counts as one break.
                lineBreak();
                break;
            } else {
                row.fields.back() += c;
                ++m_at;
            }
        }
        // Reset so that the next row's first field may open with a quote.
        m_quotedDone = false;
        return true;
    }

    const std::optional<ImportedFaq::SourceNote> &unclosed() const { return m_unclosed; }
    std::vector<ImportedFaq::SourceNote> takeDoubts() { return std::move(m_doubts); }

private:
    void lineBreak()
    {
        m_at += m_text.compare(m_at, 2, "\r\n") == 0 ? 2 : 1;
        ++m_line;
    }

    // A quoted field: up to the lone closing quote, "" as one quote, every line break kept as
    // '\n'. One that never closes, or closes many lines on, is noted: a quote gone astray
    // would otherwise take the rest of the file into one field.
    void quoted(std::string &field)
    {
        const std::size_t opened = m_line;
        ++m_at;
        bool closed = false;
        while (m_at < m_text.size() && !closed) {
            const char c = m_text[m_at];
            if (c == '"') {
                // A quote followed by another is an escaped quote, and both are consumed. Any
                // other quote closes the field. Example: "say ""hi""" reads as say "hi".
                closed = m_text.compare(m_at, 2, "\"\"") != 0;
                if (!closed)
                    field += '"';
                m_at += closed ? 1 : 2;
            } else if (c == '\r' || c == '\n') {
                field += '\n';
                lineBreak();
            } else {
                field += c;
                ++m_at;
            }
        }
        m_quotedDone = true;
        const std::size_t lines = m_line - opened + 1;
        // An unclosed field has consumed the rest of the text, so at most one such note can arise.
        if (!closed)
            m_unclosed = ImportedFaq::SourceNote{opened, "a quoted field opens here and is never closed"};
        else if (lines > LongQuotedLines)
            m_doubts.push_back({opened, "a quoted field spans " + std::to_string(lines) + " lines: a quote may be astray"});
    }

    // More lines than an answer written in one cell plausibly holds.
    static constexpr std::size_t LongQuotedLines = 100;

    std::string_view m_text;
    char m_delimiter;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
    bool m_quotedDone = false;
    std::optional<ImportedFaq::SourceNote> m_unclosed;
    std::vector<ImportedFaq::SourceNote> m_doubts;
};

// The field is trimmed and ASCII-lowered before it is compared, so " Question " matches
// "question".
bool names(const std::string &field, std::initializer_list<std::string_view> words)
{
    const std::string lowered = asciiLowered(trimmedOf(field, isSpaceOrBreak));
    return std::find(words.begin(), words.end(), lowered) != words.end();
}

bool isHeader(const Row &row)
{
    // Both of the first two fields must name their columns. Any other fields in the row are not
    // checked.
    return row.fields.size() >= 2 && names(row.fields[0], {"question", "questions", "q", "frage", "pregunta"})
        && names(row.fields[1], {"answer", "answers", "a", "antwort", "respuesta", "réponse"});
}

} // namespace

ImportedFaq readCsv(std::string_view utf8)
{
    // The UTF-8 byte order mark is dropped before the delimiter is guessed, so it never joins the
    // first field.
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    ImportedFaq faq;
    Parser parser(utf8, delimiterOf(utf8));
    Row row;
    // Only the very first row is tested as a header. A later row that reads "Question,Answer" is
    // imported as an entry.
    for (bool first = true; parser.next(row); first = false) {
        if (first && isHeader(row))
            continue;
        std::string question(trimmedOf(row.fields[0], isSpaceOrBreak));
        if (question.empty())
            continue;
        // A row with one field gets an empty answer. Fields after the second are ignored.
        std::string answer = row.fields.size() > 1 ? std::string(trimmedOf(row.fields[1], isSpaceOrBreak)) : std::string();
        faq.entries.push_back({ImportedEntry::Kind::Question, std::move(question), std::move(answer), row.line});
    }
    faq.unreadable = parser.unclosed();
    faq.doubts = parser.takeDoubts();
    return faq;
}
