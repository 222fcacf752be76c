// SPDX-License-Identifier: GPL-3.0-or-later
#include "markdowntext.h"

#include "document/asciitext.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

void appendReference(std::string &out, char c)
{
    out += "&#";
    out += std::to_string(static_cast<unsigned char>(c));
    out += ';';
}

// Whether GitHub-flavoured readers take a character of text for a part of a bare link: they
// read an address that follows "http://", "https://", "ftp://" or a word's "www." from the
// source as written, escapes included, up to a blank or '<'. Each word is searched once, as
// the text is written from front to back.
class BareLinks
{
public:
    explicit BareLinks(std::string_view text) : m_text(text) { }

    // A blank or a '<' at i ends the word.
    void endWord(std::size_t i)
    {
        m_word = m_searched = i + 1;
        m_link = false;
    }

    bool contains(std::size_t i)
    {
        if (!m_link) {
            // Back far enough to find a scheme the last search cut.
            const std::size_t from = std::max(m_word, m_searched > 7 ? m_searched - 7 : 0);
            const std::string_view part = m_text.substr(from, i - from);
            m_link = m_text.substr(m_word).starts_with("www.") || part.find("http://") != part.npos
                || part.find("https://") != part.npos || part.find("ftp://") != part.npos;
            m_searched = i;
        }
        return m_link;
    }

private:
    std::string_view m_text;
    std::size_t m_word = 0;
    std::size_t m_searched = 0;
    bool m_link = false;
};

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
    BareLinks links(text.substr(0, end));
    for (; i < end; ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '<')
            links.endWord(i);
        const bool special = Special[static_cast<unsigned char>(c)] || (c == '#' && heading);
        if (special && c != '<' && links.contains(i)) {
            // As written, but for '>', which as a reference the link leaves out.
            if (c == '>') {
                out.append(text.data() + run, i - run);
                out += "&gt;";
                run = i + 1;
            }
        } else if (special) {
            out.append(text.data() + run, i - run);
            out += '\\';
            run = i;
        }
    }
    out.append(text.data() + run, end - run);
    for (; end < text.size(); ++end)
        appendReference(out, text[end]);
}
