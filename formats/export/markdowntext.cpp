// SPDX-License-Identifier: GPL-3.0-or-later
#include "markdowntext.h"

#include "document/asciitext.h"

#include <array>
#include <cctype>
#include <cstring>

namespace {

void appendReference(std::string &out, char c)
{
    out += "&#";
    out += std::to_string(static_cast<unsigned char>(c));
    out += ';';
}

// GitHub-flavoured readers make a link of an address in text, "https://..." or "www.", taking
// it from the source as written, escapes and all. An escaped ':' or '.' keeps it text, as it
// is for CommonMark readers.
bool startsBareLink(std::string_view text, std::size_t i)
{
    if (text[i] == ':')
        return text.substr(i + 1).starts_with("//");
    return text[i] == '.' && i >= 3 && startsWithCaseless(text.substr(i - 3), "www")
        && (i == 3 || !std::isalnum(static_cast<unsigned char>(text[i - 4])));
}

} // namespace

void appendMarkdownText(std::string &out, std::string_view text, MarkdownPlace place)
{
    // Blanks at either end would be stripped: as character references they stay.
    std::size_t begin = 0;
    while (begin < text.size() && isSpaceInLine(text[begin]))
        appendReference(out, text[begin++]);
    std::size_t end = text.size();
    while (end > begin && isSpaceInLine(text[end - 1]))
        --end;

    // What would open a block at the start of a line: a heading, a quote, a list item, a
    // rule, a setext underline, a fence, a table.
    std::size_t i = begin;
    if (i < end && std::strchr("#>-+=~|", text[i]) != nullptr) {
        out += '\\';
        out += text[i++];
    } else {
        std::size_t digits = i;
        while (digits < end && text[digits] >= '0' && text[digits] <= '9')
            ++digits;
        if (digits > i && digits < end && (text[digits] == '.' || text[digits] == ')')) {
            out.append(text.substr(i, digits - i));
            out += '\\';
            out += text[digits];
            i = digits + 1;
        }
    }
    // Emphasis, strikethrough, code, links, images, autolinks, raw HTML, entities, escapes; in
    // a heading also the closing "#" run.
    static constexpr std::array<bool, 256> Special = [] {
        std::array<bool, 256> special{};
        for (const char c : std::string_view("\\`*_~[]<>&"))
            special[static_cast<unsigned char>(c)] = true;
        return special;
    }();
    const bool heading = place == MarkdownPlace::Heading;
    std::size_t run = i;
    for (; i < end; ++i) {
        const char c = text[i];
        if (Special[static_cast<unsigned char>(c)] || (c == '#' && heading)
            || ((c == ':' || c == '.') && startsBareLink(text, i))) {
            out.append(text.data() + run, i - run);
            out += '\\';
            run = i;
        }
    }
    out.append(text.data() + run, end - run);
    for (; end < text.size(); ++end)
        appendReference(out, text[end]);
}
