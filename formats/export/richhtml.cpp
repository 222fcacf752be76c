// SPDX-License-Identifier: GPL-3.0-or-later
#include "richhtml.h"

#include "document/asciitext.h"

#include <algorithm>
#include <array>

namespace {

// Tag names kept besides "a" and "em", which isAllowed checks on their own; appendTag lowercases
// names first, so "<P>" matches "p".
constexpr std::array<std::string_view, 15> Allowed{"h1", "h2", "h3", "h4", "h5", "h6", "p", "div", "br",
                                                   "ol", "ul", "li", "b", "strong", "i"};

bool isAllowed(std::string_view name)
{
    return name == "a" || name == "em" || std::find(Allowed.begin(), Allowed.end(), name) != Allowed.end();
}

// Where the tag opened at start ends, after its '>', its quoted values read past; the end of
// html when it never closes.
std::size_t tagEnd(std::string_view html, std::size_t start)
{
    // Quoted values are skipped whole, so a '>' inside one does not end the tag: in <a
    // title="x>y"> the end comes after the last '>'. A quote that never closes runs to the end of
    // html.
    for (std::size_t i = start + 1; i < html.size(); ++i) {
        if (html[i] == '"' || html[i] == '\'') {
            i = html.find(html[i], i + 1);
            if (i == std::string_view::npos)
                return html.size();
        } else if (html[i] == '>') {
            return i + 1;
        }
    }
    return html.size();
}

// The value of a link's href, as written; empty when it has none.
std::string_view hrefOf(std::string_view tag)
{
    const std::size_t at = tag.find(" href=\"");
    if (at == std::string_view::npos)
        return {};
    // Seven is the length of the space, "href=" and the double quote; only that exact spelling is
    // found, and min turns a missing closing quote into the tag's end.
    const std::size_t start = at + 7;
    return tag.substr(start, std::min(tag.find('"', start), tag.size()) - start);
}

// The tag from '<' to '>' as rich results take it.
void appendTag(std::string &out, std::string_view tag)
{
    const bool closing = tag.starts_with("</");
    const std::size_t nameStart = closing ? 2 : 1;
    const std::size_t nameEnd = std::min(tag.find_first_of(" \t\r\n/>", nameStart), tag.size());
    const std::string name = asciiLowered(tag.substr(nameStart, nameEnd - nameStart));
    // Checked before the allowed list: pre and tr are not in it, so only the <p> or </p> written
    // here is left of them, and a closing td or th leaves a blank so neighbouring cells do not run
    // together.
    if (name == "pre" || name == "tr")
        out += closing ? "</p>" : "<p>";
    else if (closing && (name == "td" || name == "th"))
        out += ' ';
    if (!isAllowed(name))
        return;
    out += closing ? "</" : "<";
    out += name;
    if (const std::string_view href = hrefOf(tag); name == "a" && !closing && !href.empty())
        out.append(" href=\"").append(href).append("\"");
    out += '>';
}

} // namespace

std::string richResultHtml(std::string_view html)
{
    std::string out;
    out.reserve(html.size());
    std::size_t done = 0;
    for (std::size_t open = html.find('<'); open != std::string_view::npos; open = html.find('<', done)) {
        out.append(html.substr(done, open - done));
        // A comment is dropped whole; one that never closes drops the rest of html.
        if (html.substr(open).starts_with("<!--")) {
            const std::size_t close = html.find("-->", open + 4);
            done = close == std::string_view::npos ? html.size() : close + 3;
        } else {
            done = tagEnd(html, open);
            appendTag(out, html.substr(open, done - open));
        }
    }
    out.append(html.substr(done));
    return out;
}
