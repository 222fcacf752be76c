// SPDX-License-Identifier: GPL-3.0-or-later
#include "importanchors.h"

#include "formats/shared/outline.h"

#include <algorithm>
#include <set>

namespace {

// What a manifest takes as an anchor: letters and digits of any script and '-', '_', '.'.
bool isLinkSafe(std::string_view anchor)
{
    return !anchor.empty() && std::all_of(anchor.begin(), anchor.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'
            || c == '_' || c == '.';
    });
}

bool isAsciiMark(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b < 0x80 && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z');
}

} // namespace

// The slug is built byte by byte: a blank becomes '-' (each blank, so two blanks give "--"), ASCII
// capitals are lowered, ASCII digits and letters and '-' and '_' are kept, other ASCII bytes (tabs
// and punctuation too) are dropped, and bytes of 0x80 and above are kept as they are. Example:
// "What's new?" gives "whats-new".
std::string HeadingSlugs::next(std::string_view heading)
{
    std::string slug;
    for (const char c : heading) {
        if (c == ' ')
            slug += '-';
        else if (c >= 'A' && c <= 'Z')
            slug += char(c - 'A' + 'a');
        else if (!isAsciiMark(c) || c == '-' || c == '_')
            slug += c;
    }
    // The map's count is read before it is raised, so the first heading with a slug sees 0 and
    // keeps the bare slug. A second "What's new?" sees 1 and gets "whats-new-1".
    const int repeats = m_seen[slug]++;
    return repeats == 0 ? slug : slug + '-' + std::to_string(repeats);
}

// Only " id=" and " name=" preceded by a blank are found. All id values come first, then all name
// values, each group in the order it appears.
std::vector<std::string> htmlAnchors(std::string_view html)
{
    std::vector<std::string> anchors;
    for (const std::string_view name : {" id=", " name="}) {
        for (std::size_t at = html.find(name); at != std::string_view::npos; at = html.find(name, at + 1)) {
            std::size_t start = at + name.size();
            const char quote = start < html.size() && (html[start] == '"' || html[start] == '\'') ? html[start] : 0;
            start += quote ? 1 : 0;
            // A quoted value ends at the same quote; an unquoted one ends at whitespace, '/' or
            // '>'. A value with no end, or an empty one, is skipped by the test below.
            const std::size_t end = quote ? html.find(quote, start) : html.find_first_of(" \t\n/>", start);
            if (end != std::string_view::npos && end > start)
                anchors.emplace_back(html.substr(start, end - start));
        }
    }
    return anchors;
}

// Entries and the outline's blocks are paired by index, and the pairing stops at the shorter of
// the two lists.
std::vector<AnchorRecord> importedAnchors(const ImportedFaq &faq, const std::string &written)
{
    // The questions view their answers in the outline's text: it lives as long as they do.
    const FaqOutline outline(written);
    const std::vector<AnchorQuestion> blocks = outline.anchorQuestions();
    std::vector<AnchorRecord> records;
    // Shared across all entries: an anchor that two entries both had stays only with the first of
    // them.
    std::set<std::string, std::less<>> taken;
    for (std::size_t i = 0; i < faq.entries.size() && i < blocks.size(); ++i) {
        AnchorRecord record;
        for (const std::string &anchor : faq.entries[i].anchors) {
            if (isLinkSafe(anchor) && taken.insert(anchor).second)
                record.anchors.push_back(anchor);
        }
        // An entry left with no usable anchor gets no record, so records and entries need not line
        // up by index.
        if (record.anchors.empty())
            continue;
        record.words = blocks[i].words;
        record.answerHash = blocks[i].answerHash;
        record.answerPrint = blocks[i].answerPrint;
        record.title = blocks[i].title;
        records.push_back(std::move(record));
    }
    return records;
}
