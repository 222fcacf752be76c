// SPDX-License-Identifier: GPL-3.0-or-later
#include "importdetect.h"

#include "document/codepage.h"
#include "document/asciitext.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// The first bytes decide: enough for a page's head or a table's first rows.
constexpr std::size_t Sample = 64 * 1024;

// Returns at most `most` lines, counting only non-empty ones, so blank lines do not use up the
// limit. A trailing '\r' is cut, so CRLF text splits the same as LF text.
std::vector<std::string_view> firstLines(std::string_view text, std::size_t most)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size() && lines.size() < most;) {
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end;
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!line.empty())
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool looksHtml(std::string_view sample)
{
    // Only the first 4096 bytes are looked at. The skip set holds single bytes, so any run of
    // blanks and BOM bytes before the first tag is passed over.
    const std::string head = asciiLowered(sample.substr(0, 4096));
    const std::size_t first = head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    // A doctype or <html> must come first; <body or <head> may appear anywhere in the head of the
    // text.
    return first != std::string::npos
        && (head.compare(first, 9, "<!doctype") == 0 || head.compare(first, 5, "<html") == 0
            || head.find("<body") != std::string::npos || head.find("<head>") != std::string::npos);
}

std::size_t fieldsOf(std::string_view line, char delimiter)
{
    // Delimiters inside double quotes do not count; a line without the delimiter has one field.
    std::size_t fields = 1;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == delimiter && !quoted)
            ++fields;
    }
    return fields;
}

// Rows of two or more fields, the same number in each, from the first line on.
bool looksCsv(const std::vector<std::string_view> &lines)
{
    // A single line cannot show a consistent shape, so at least two non-empty lines are needed.
    if (lines.size() < 2)
        return false;
    for (const char delimiter : {',', ';', '\t'}) {
        const std::size_t fields = fieldsOf(lines.front(), delimiter);
        // A first line of 2 to 4 fields is taken as a question and answer with perhaps a column or
        // two more; wider tables are not taken as a FAQ.
        if (fields < 2 || fields > 4)
            continue;
        const auto same = std::count_if(lines.begin(), lines.end(),
                                        [&](std::string_view line) { return fieldsOf(line, delimiter) == fields; });
        // In integers this is "at least 80% of lines": with 40 lines, 32 must match. The first
        // line always matches itself.
        if (std::size_t(same) * 10 >= lines.size() * 8)
            return true;
    }
    return false;
}

// "**Bold" opens strong text; a row of asterisks only rules off plain text.
bool opensStrong(std::string_view line)
{
    // Rejects "***" and "** x", so only "**" directly followed by text counts.
    return line.size() > 2 && line.starts_with("**") && line[2] != '*' && line[2] != ' ';
}

bool looksMarkdown(const std::vector<std::string_view> &lines)
{
    return std::any_of(lines.begin(), lines.end(), [](std::string_view line) {
        // The count of leading '#' is capped at the line's length. The check that follows then
        // makes sure a character exists after them and that it is a blank, as in "## Title"; a
        // lone "#" does not count.
        const std::size_t hashes = std::min(line.find_first_not_of('#'), line.size());
        // A single matching line among the first lines is enough; "](" anywhere in a line is taken
        // as a Markdown link.
        return (hashes >= 1 && hashes <= 6 && hashes < line.size() && line[hashes] == ' ')
            || line.starts_with("```") || opensStrong(line) || line.starts_with("<details")
            || line.find("](") != std::string_view::npos;
    });
}

} // namespace

std::optional<ImportFormat> importFormatNamed(std::string_view name)
{
    if (name == "markdown" || name == "md")
        return ImportFormat::Markdown;
    if (name == "html")
        return ImportFormat::Html;
    if (name == "text")
        return ImportFormat::Text;
    if (name == "csv")
        return ImportFormat::Csv;
    return std::nullopt;
}

// Text, and any value outside the enum, reaches the return after the switch.
std::string_view importFormatName(ImportFormat format)
{
    switch (format) {
    case ImportFormat::Markdown:
        return "markdown";
    case ImportFormat::Html:
        return "html";
    case ImportFormat::Csv:
        return "csv";
    case ImportFormat::Text:
        break;
    }
    return "text";
}

// The extension decides first, compared without case. Content is tested only after that, in the
// order HTML, Markdown, CSV, so a table whose cells hold "](" reads as Markdown.
ImportFormat detectImportFormat(std::string_view bytes, std::string_view fileName)
{
    for (const std::string_view extension : {".md", ".markdown", ".mdown", ".mkd"}) {
        if (endsWithCaseless(fileName, extension))
            return ImportFormat::Markdown;
    }
    for (const std::string_view extension : {".html", ".htm", ".xhtml"}) {
        if (endsWithCaseless(fileName, extension))
            return ImportFormat::Html;
    }
    if (endsWithCaseless(fileName, ".csv"))
        return ImportFormat::Csv;
    const std::string_view sample = bytes.substr(0, Sample);
    if (looksHtml(sample))
        return ImportFormat::Html;
    // Only the first 40 non-empty lines of the sample are used for the Markdown and CSV tests.
    const std::vector<std::string_view> lines = firstLines(sample, 40);
    if (looksMarkdown(lines))
        return ImportFormat::Markdown;
    if (looksCsv(lines))
        return ImportFormat::Csv;
    return ImportFormat::Text;
}

bool looksBinary(std::string_view bytes)
{
    const std::string_view sample = bytes.substr(0, Sample);
    // A single NUL anywhere in the first 64 KiB is enough.
    if (sample.find('\0') != std::string_view::npos)
        return true;
    const auto controls = std::count_if(sample.begin(), sample.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f';
    });
    // Binary when more than a tenth of the sample are control bytes other than tab, newline,
    // carriage return and form feed: a full 64 KiB sample needs over 6553. An empty input gives 0
    // > 0, which is not binary.
    return std::size_t(controls) * 10 > sample.size();
}

std::string textAsUtf8(std::string_view bytes)
{
    // Validity is checked over all the bytes, not only the sample, so one invalid sequence
    // anywhere sends the whole text through Windows-1252.
    return firstNonUtf8(bytes) == std::string_view::npos ? std::string(bytes) : windows1252ToUtf8(bytes);
}
