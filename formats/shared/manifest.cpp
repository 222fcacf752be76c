// SPDX-License-Identifier: GPL-3.0-or-later
#include "manifest.h"

#include "document/codepage.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>
#include <unordered_map>

namespace {

constexpr std::string_view ManifestHeader =
    "# Anchors published by nobrex-export. Keep this file beside the FAQ and pass it with\n"
    "# --anchors at every export, so that links to questions reworded, moved or removed\n"
    "# keep working. After the line of \"version\", a tab and \"2\", one question or section\n"
    "# heading a line, fields separated by tabs: \"question\", \"section\", \"removed\" or\n"
    "# \"removed-section\", the answer's hash, the hash of its text without white space, the\n"
    "# dates first published and last changed, that change (added, reworded, answer,\n"
    "# reworded+answer, removed), the words of the section it is in (empty before the first and\n"
    "# for a heading), the question's words, its text, then its anchors, the current one first.\n"
    "version\t2\n";

// The line that says records hold their section; the kinds of record in such a manifest.
constexpr std::string_view SectionsVersion = "version\t2";
// Indexed by removed + 2 * isSection: 0 question, 1 removed, 2 section, 3 removed-section.
// parseManifest reverses this with % 2 and >= 2.
constexpr std::array<std::string_view, 4> Kinds = {"question", "removed", "section", "removed-section"};

// The words a record gives its change, indexed by Change.
constexpr std::array<std::string_view, 6> ChangeWords = {"-", "added", "reworded", "answer", "reworded+answer",
                                                          "removed"};

constexpr std::string_view HexDigits = "0123456789abcdef";

// Always writes sixteen lowercase digits with leading zeros kept, which readHex requires.
void appendHex(std::string &out, std::uint64_t value)
{
    for (int shift = 60; shift >= 0; shift -= 4)
        out += HexDigits[(value >> shift) & 0xF];
}

// Accepts exactly 16 lowercase hex digits; uppercase fails because HexDigits holds only lowercase.
// On failure value may be partly written.
bool readHex(std::string_view field, std::uint64_t &value)
{
    if (field.size() != 16)
        return false;
    value = 0;
    for (const char c : field) {
        const auto digit = HexDigits.find(c);
        if (digit == std::string_view::npos)
            return false;
        // A digit's position in HexDigits is its value, so find gives it directly.
        value = value << 4 | digit;
    }
    return true;
}

// What an anchor may hold: what anchorBase() makes, and the few ASCII marks that need no
// escaping in a link, so that a manifest edited by hand cannot break a page or its Markdown.
bool isAnchor(std::string_view anchor)
{
    // The UTF-8 check comes first, so any byte of 0x80 or above that the lambda lets through
    // belongs to a valid sequence.
    if (anchor.empty() || !readsAsUtf8(anchor))
        return false;
    return std::all_of(anchor.begin(), anchor.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
            || c == '-' || c == '_' || c == '.';
    });
}

// Always yields at least one part. Empty text gives one empty part, "a\t\tb" gives "a", "" and
// "b", and a trailing separator gives a trailing empty part.
std::vector<std::string_view> splitOn(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // When no separator is left, substr with npos takes the rest of the text.
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// An empty why makes parseManifest use its generic message; a non-empty one is shown after the
// line number.
struct BadLine
{
    std::string why;
};

// A line of manifests before dates: kind, anchors separated by blanks, answer hash, words.
AnchorRecord readOlderRecord(const std::vector<std::string_view> &fields)
{
    AnchorRecord record;
    if (!readHex(fields[2], record.answerHash))
        throw BadLine{};
    for (const std::string_view anchor : splitOn(fields[1], ' '))
        record.anchors.emplace_back(anchor);
    record.words = fields[3];
    return record;
}

std::string readDate(std::string_view field)
{
    // "-" means no date and is held as an empty string; formatManifest writes an empty date back
    // as "-".
    if (field == "-")
        return {};
    if (!isDate(field))
        throw BadLine{};
    return std::string(field);
}

// A line of manifests with dates; with sections, the section's words come before the words.
AnchorRecord readRecord(std::vector<std::string_view> fields, bool withSections)
{
    // fields is taken by value, so erasing the section column leaves the caller's vector alone. It
    // also shifts the later fields into the same indices as a manifest without sections.
    std::optional<std::string> section;
    if (withSections) {
        if (!readsAsUtf8(fields[6]))
            throw BadLine{};
        section = std::string(fields[6]);
        fields.erase(fields.begin() + 6);
    }
    AnchorRecord record;
    if (!readHex(fields[1], record.answerHash))
        throw BadLine{};
    // "-" leaves answerPrint empty; any other value must be 16 hex digits.
    if (fields[2] != "-") {
        std::uint64_t print = 0;
        if (!readHex(fields[2], print))
            throw BadLine{};
        record.answerPrint = print;
    }
    record.firstPublished = readDate(fields[3]);
    record.lastChanged = readDate(fields[4]);
    const auto change = std::find(ChangeWords.begin(), ChangeWords.end(), fields[5]);
    if (change == ChangeWords.end())
        throw BadLine{};
    // A word's position in ChangeWords is its Change value; "-" gives the first.
    record.change = Change(change - ChangeWords.begin());
    // The text reaches the page: it must be UTF-8 as the page is.
    if (!readsAsUtf8(fields[6]) || !readsAsUtf8(fields[7]))
        throw BadLine{};
    record.words = fields[6];
    record.title = fields[7];
    // The field counts that parseManifest requires leave at least one anchor from index 8 on.
    record.anchors.assign(fields.begin() + 8, fields.end());
    record.section = std::move(section);
    return record;
}

} // namespace

bool isDate(std::string_view date)
{
    // The digit and hyphen checks alone would pass a thirtieth of February; the calendar check
    // below rejects it.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return false;
    int parts[3] = {};
    // Each triple is a start offset, a digit count and an index into parts.
    for (const auto [at, length, part] : {std::array<int, 3>{0, 4, 0}, {5, 2, 1}, {8, 2, 2}}) {
        for (int i = at; i < at + length; ++i) {
            if (date[std::size_t(i)] < '0' || date[std::size_t(i)] > '9')
                return false;
            parts[part] = parts[part] * 10 + (date[std::size_t(i)] - '0');
        }
    }
    using namespace std::chrono;
    // ok() rejects month 0, month 13 and days past the month's end, leap years included.
    return year_month_day(year(parts[0]), month(unsigned(parts[1])), day(unsigned(parts[2]))).ok();
}

std::string formatManifest(const std::vector<AnchorRecord> &records)
{
    // The header ends with the version line, so a written manifest is read back with sections.
    std::string text(ManifestHeader);
    // Both sides views: a conditional of "-" and a string would make a temporary string.
    const auto dateOrDash = [](const std::string &date) {
        return date.empty() ? std::string_view("-") : std::string_view(date);
    };
    for (const AnchorRecord &record : records) {
        text += Kinds[std::size_t(record.removed) + 2 * std::size_t(record.isSection)];
        text += '\t';
        appendHex(text, record.answerHash);
        text += '\t';
        if (record.answerPrint)
            appendHex(text, *record.answerPrint);
        else
            text += '-';
        text += '\t';
        text += dateOrDash(record.firstPublished);
        text += '\t';
        text += dateOrDash(record.lastChanged);
        text += '\t';
        text += ChangeWords[std::size_t(record.change)];
        text += '\t';
        // A record with no section is written as an empty field, which reads back as an empty
        // section rather than none.
        if (record.section)
            text += *record.section;
        text += '\t';
        text += record.words;
        text += '\t';
        text += record.title;
        for (const std::string &anchor : record.anchors) {
            text += '\t';
            text += anchor;
        }
        text += '\n';
    }
    return text;
}

std::vector<AnchorRecord> parseManifest(std::string_view text)
{
    std::vector<AnchorRecord> records;
    // Which line gave each anchor: two records with one anchor would give the page one id twice.
    std::unordered_map<std::string, int> lineOf;
    int number = 0;
    bool withSections = false;
    // number counts every line, comments and blanks too, so errors name the line as it stands in
    // the file.
    for (std::string_view line : splitOn(text, '\n')) {
        ++number;
        // Lines ending in CR LF are read like lines ending in LF.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        // The version line counts only once and only before any record. Anywhere else it is parsed
        // as a record and fails, since "version" is not a kind.
        if (line == SectionsVersion && records.empty() && !withSections) {
            withSections = true;
            continue;
        }
        const std::string where = "line " + std::to_string(number);
        try {
            const std::vector<std::string_view> fields = splitOn(line, '\t');
            const auto kind = std::find(Kinds.begin(), Kinds.end(), fields[0]);
            // Four fields is the undated layout, allowed only without the version line. A dated
            // line needs 9 fields, or 10 with the section column, which leaves at least one
            // anchor. Section kinds need the version line.
            const std::size_t least = withSections ? 10 : 9;
            if ((fields.size() != 4 && fields.size() < least) || (fields.size() == 4 && withSections)
                || kind == Kinds.end() || (!withSections && kind - Kinds.begin() >= 2))
                throw BadLine{};
            AnchorRecord record = fields.size() == 4 ? readOlderRecord(fields) : readRecord(fields, withSections);
            record.removed = (kind - Kinds.begin()) % 2 == 1;
            record.isSection = kind - Kinds.begin() >= 2;
            for (const std::string &anchor : record.anchors) {
                if (!isAnchor(anchor))
                    throw BadLine{};
                // try_emplace keeps the first line that gave an anchor. An anchor repeated within
                // one record also fails, naming its own line.
                if (const auto [it, added] = lineOf.try_emplace(anchor, number); !added)
                    throw BadLine{"anchor " + anchor + " is on line " + std::to_string(it->second) + " too"};
            }
            records.push_back(std::move(record));
        } catch (const BadLine &bad) {
            // Every BadLine becomes std::invalid_argument with "line N" before its reason.
            throw std::invalid_argument(where + (bad.why.empty() ? " is not an anchor record" : ": " + bad.why));
        }
    }
    return records;
}
