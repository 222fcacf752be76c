// SPDX-License-Identifier: GPL-3.0-or-later
#include "importcsv.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace {

// One parsed record: its fields in order and the line it starts on, counting from 1.
struct Row
{
    std::vector<std::string> fields;
    std::size_t line = 0;
};

// The delimiter the first row uses most outside quotes, commas when it uses none.
char delimiterOf(std::string_view text)
{
    // Counts per candidate, indexed like Candidates; on a tie max_element keeps the earliest, so
    // comma beats semicolon beats tab.
    std::array<std::size_t, 3> counts{};
    constexpr std::string_view Candidates = ",;\t";
    bool quoted = false;
    for (const char c : text) {
        // Quotes toggle, so delimiters and line breaks inside a quoted field are not counted;
        // "a;b,c;d" gives ';' two against one.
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

    bool next(Row &row)
    {
        // False only once the text is used up, so text ending in a line break yields no empty last
        // row.
        if (m_at >= m_text.size())
            return false;
        // A row always has at least one field, possibly empty, which readCsv relies on when it
        // reads fields[0].
        row.fields.assign(1, {});
        row.line = m_line;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            // A quote opens a quoted field only at a field's start; after a closed quoted field,
            // further characters, quotes included, are appended as they stand, so "ab"c reads abc.
            if (c == '"' && row.fields.back().empty() && !m_quotedDone) {
                quoted(row.fields.back());
            } else if (c == m_delimiter) {
                row.fields.emplace_back();
                m_quotedDone = false;
                ++m_at;
            } else if (c == '\r' || c == '\n') {
                lineBreak();
                break;
            } else {
                row.fields.back() += c;
                ++m_at;
            }
        }
        // Reset so the next row's first field may be quoted again.
        m_quotedDone = false;
        return true;
    }

private:
    void lineBreak()
    {
        // CRLF is one break, as is a lone CR or LF.
        m_at += m_text.compare(m_at, 2, "\r\n") == 0 ? 2 : 1;
        ++m_line;
    }

    // A quoted field: up to the lone closing quote (or the end of the text), "" as one quote,
    // every line break kept as '\n'.
    void quoted(std::string &field)
    {
        ++m_at;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '"') {
                if (m_text.compare(m_at, 2, "\"\"") != 0) {
                    ++m_at;
                    break;
                }
                field += '"';
                m_at += 2;
            } else if (c == '\r' || c == '\n') {
                field += '\n';
                lineBreak();
            } else {
                field += c;
                ++m_at;
            }
        }
        m_quotedDone = true;
    }

    std::string_view m_text;
    char m_delimiter;
    std::size_t m_at = 0;
    // Counts every break, those inside quoted fields too, so Row::line is where the row starts.
    std::size_t m_line = 1;
    bool m_quotedDone = false;
};

std::string trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first));
}

bool names(const std::string &field, std::initializer_list<std::string_view> words)
{
    // Trimmed and lowered byte by byte before an exact comparison with the words.
    std::string lowered = trimmed(field);
    for (char &c : lowered)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return std::find(words.begin(), words.end(), lowered) != words.end();
}

bool isHeader(const Row &row)
{
    // Needs at least two fields, the first naming questions and the second answers.
    return row.fields.size() >= 2 && names(row.fields[0], {"question", "questions", "q", "frage", "pregunta"})
        && names(row.fields[1], {"answer", "answers", "a", "antwort", "respuesta", "réponse"});
}

} // namespace

ImportedFaq readCsv(std::string_view utf8)
{
    // The byte order mark is dropped before delimiter detection so it never lands in the first
    // field.
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    ImportedFaq faq;
    Parser parser(utf8, delimiterOf(utf8));
    Row row;
    // Only the first row may be skipped as a header.
    for (bool first = true; parser.next(row); first = false) {
        if (first && isHeader(row))
            continue;
        // Rows with a blank first field are skipped; a missing second field gives an empty answer,
        // and fields past the second are ignored.
        std::string question = trimmed(row.fields[0]);
        if (question.empty())
            continue;
        std::string answer = row.fields.size() > 1 ? trimmed(row.fields[1]) : std::string();
        faq.entries.push_back({ImportedEntry::Kind::Question, std::move(question), std::move(answer), row.line});
    }
    return faq;
}
