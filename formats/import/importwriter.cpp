// SPDX-License-Identifier: GPL-3.0-or-later
#include "importwriter.h"

#include "formats/shared/problemtext.h"
#include "document/asciitext.h"
#include "document/codepage.h"
#include "document/faqformat.h"
#include "document/linekind.h"

#include <algorithm>
#include <string>

namespace {

// U+FFFD, the replacement character, as its three UTF-8 bytes; appendClean writes it in place of
// anything it cannot keep.
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// The line as UTF-8 the editor keeps whole; false when anything had to be replaced.
bool appendClean(std::string &out, std::string_view line)
{
    bool clean = true;
    // The bytes are read unsigned, so a lead byte of 0x80 and above compares as large rather than
    // as a negative char.
    const auto *p = reinterpret_cast<const unsigned char *>(line.data());
    for (std::size_t i = 0; i < line.size();) {
        // Runs of nonzero ASCII are copied with one append each; a NUL drops to the replacement
        // path below.
        if (p[i] != 0 && p[i] < 0x80) {
            const std::size_t start = i;
            while (i < line.size() && p[i] != 0 && p[i] < 0x80)
                ++i;
            out.append(line.substr(start, i - start));
            continue;
        }
        char32_t code = 0;
        // A NUL gets length 0 without a decode, so it is replaced just like a byte that starts no
        // valid sequence.
        const std::size_t length = p[i] == 0 ? 0 : utf8SequenceAt(p + i, line.size() - i, code);
        if (length == 0 || isReservedCharacter(code)) {
            out += Replacement;
            clean = false;
            // A bad byte advances by one so the next byte is tried as a fresh start, while a
            // reserved but well-formed character is skipped whole; "\xC3a" becomes U+FFFD then
            // "a".
            i += length == 0 ? 1 : length;
        } else {
            out.append(line.substr(i, length));
            i += length;
        }
    }
    return clean;
}

std::string structureNote(const LineClass &kind)
{
    // Separators and dividers are named outright; any other non-ordinary kind carries the
    // classifier's problem in English.
    switch (kind.kind) {
    case LineKind::Separator:
        return "read as a block separator";
    case LineKind::Divider:
        return "read as an answer divider";
    default:
        return "looked like structure (" + englishNote(kind.problem) + ")";
    }
}

class Writer
{
public:
    // The Writer keeps a reference, so out must outlive it.
    explicit Writer(WrittenFaq &out) : m_out(out) {}

    void setSourceLine(std::size_t line) { m_sourceLine = line; }

    // One line of text, changed where it would read as structure.
    void text(std::string_view line)
    {
        std::string &bytes = m_out.bytes;
        const std::size_t start = bytes.size();
        const bool wasClean = appendClean(bytes, line);
        // Classification looks at the cleaned bytes just appended, so it judges what the file will
        // hold, not the input.
        const std::string_view written = std::string_view(bytes).substr(start);
        // Only hyphens, perhaps with blanks around them, can read as structure.
        const std::size_t first = written.find_first_not_of(" \t");
        if (first != std::string_view::npos && written[first] == '-') {
            const LineClass kind = classifyLine(written);
            if (kind.kind != LineKind::Ordinary) {
                // The backslash goes at the first hyphen's offset, after any leading blanks: "
                // ---" becomes "  \---".
                bytes.insert(start + first, 1, '\\');
                // Recorded before m_line is increased, so the note carries this line's 1-based
                // number.
                change(structureNote(kind) + ": a backslash put before its first hyphen");
            }
        }
        if (!wasClean)
            change("held bytes that are not UTF-8 text, a NUL or a character the editor reserves: each became U+FFFD");
        bytes.append(LineBreak);
        ++m_line;
    }

    // A question's only line that would read as a section heading.
    void lonelyHashLine(std::string_view line)
    {
        std::string escaped(line);
        escaped.insert(0, 1, '\\');
        // The note is recorded before text() writes the line, so both notes get the same line
        // number.
        change("read as a section heading: a backslash put before its '#'");
        text(escaped);
    }

    // Structure lines such as the separator and divider pass through with no cleaning or escaping,
    // so they still read as structure.
    void raw(std::string_view line)
    {
        m_out.bytes.append(line);
        m_out.bytes.append(LineBreak);
        ++m_line;
    }

private:
    void change(std::string note)
    {
        m_out.changes.push_back({m_line + 1, m_sourceLine, std::move(note)});
    }

    WrittenFaq &m_out;
    // Lines written so far; change() numbers the current line as m_line + 1.
    std::size_t m_line = 0;
    std::size_t m_sourceLine = 0;
};

// The lines of text, '\n', CR LF or CR ending each, without the empty ones at either end.
template<typename Visit>
void forEachImportedLine(std::string_view text, Visit visit)
{
    const std::size_t first = text.find_first_not_of("\r\n");
    if (first == std::string_view::npos)
        return;
    // Breaks at either end are trimmed while blank lines inside stay; text that is empty or only
    // breaks visits nothing.
    text = text.substr(first, text.find_last_not_of("\r\n") + 1 - first);
    for (std::size_t start = 0;;) {
        // Not find_first_of, which tries each character against every character of its set.
        const auto at = std::find_if(text.begin() + std::ptrdiff_t(start), text.end(),
                                     [](char c) { return c == '\r' || c == '\n'; });
        const std::size_t end = at == text.end() ? std::string_view::npos : std::size_t(at - text.begin());
        visit(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return;
        // CR LF counts as one break, a lone CR or LF as one: "a\r\n\nb" visits "a", "", "b".
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

std::string_view firstLine(std::string_view text)
{
    // Titles and section names are single lines in the format, so only the first line is kept.
    return text.substr(0, text.find_first_of("\r\n"));
}

void writeQuestion(Writer &writer, const ImportedEntry &entry)
{
    const bool oneLine = entry.question.find_first_of("\r\n") == std::string::npos;
    // A one-line question with an empty answer that looks like a section line would read back as a
    // heading, so it is escaped instead.
    if (oneLine && trimmedOf(entry.answer, isSpaceOrBreak).empty() && isSectionLine(entry.question)) {
        writer.lonelyHashLine(entry.question);
        return;
    }
    bool written = false;
    forEachImportedLine(entry.question, [&](std::string_view line) {
        writer.text(line);
        written = true;
    });
    // The block's first line is what the editor lists, so a question without text keeps one.
    if (!written)
        writer.raw({});
}

} // namespace

WrittenFaq writeImportedFaq(const ImportedFaq &faq, std::string_view title)
{
    WrittenFaq out;
    std::size_t size = faq.title.size() + faq.introduction.size();
    for (const ImportedEntry &entry : faq.entries)
        size += entry.question.size() + entry.answer.size() + BlockSeparator.size() + 16;
    // A capacity guess: texts plus separator and 16 bytes per entry, plus an eighth for escapes
    // and replacements; appends still grow past it.
    out.bytes.reserve(size + size / 8);
    Writer writer(out);
    // The caller's title wins when not empty, else the document's own.
    writer.text(firstLine(title.empty() ? std::string_view(faq.title) : title));
    forEachImportedLine(faq.introduction, [&](std::string_view line) { writer.text(line); });
    for (const ImportedEntry &entry : faq.entries) {
        writer.setSourceLine(entry.sourceLine);
        writer.raw(BlockSeparator);
        if (entry.kind == ImportedEntry::Kind::Section) {
            // A section's block holds SectionMark and its name, cleaned through text(), and no
            // divider or answer.
            std::string line(SectionMark);
            line += firstLine(entry.question);
            writer.text(line);
            ++out.sections;
            continue;
        }
        writeQuestion(writer, entry);
        // The divider between the question's lines and the answer's, written raw.
        writer.raw(AnswerDivider);
        forEachImportedLine(entry.answer, [&](std::string_view line) { writer.text(line); });
        ++out.questions;
    }
    return out;
}
