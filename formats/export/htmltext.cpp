// SPDX-License-Identifier: GPL-3.0-or-later
#include "htmltext.h"

#include "document/codepage.h"
#include "document/asciitext.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// What each byte needs in HTML text: 0 nothing, 1 an entity, 2 a closer look (controls, and
// the lead bytes of C1 controls and of noncharacters).
constexpr std::array<unsigned char, 256> HtmlCare = [] {
    std::array<unsigned char, 256> care{};
    for (int c = 0; c < 0x20; ++c)
        care[c] = 2;
    care['\t'] = 0;
    care[0x7F] = 2;
    care['&'] = care['<'] = care['>'] = care['"'] = 1;
    care[0xC2] = care[0xEF] = care[0xF0] = care[0xF1] = care[0xF2] = care[0xF3] = care[0xF4] = 2;
    return care;
}();

constexpr char32_t Replacement = 0xFFFD;

// HTML forbids C0 controls other than tab, line feed and form feed, DEL, the C1 controls and
// the noncharacters, raw or as references. They show as their Control Pictures where there is
// one, else as U+FFFD. Returns the bytes used at p.
std::size_t appendStandIn(std::string &out, const unsigned char *p, std::size_t left)
{
    const unsigned char b = p[0];
    if (b == '\f') {
        // Valid HTML, but not XML: the page break of old FAQs is a blank to a browser.
        out += ' ';
        return 1;
    }
    if (b < 0x20) {
        appendUtf8(out, 0x2400 + b);
        return 1;
    }
    if (b == 0x7F) {
        appendUtf8(out, 0x2421);
        return 1;
    }
    char32_t code = 0;
    const std::size_t length = utf8SequenceAt(p, left, code);
    if (length == 0) {
        // The text is UTF-8 throughout; this is only a guard.
        appendUtf8(out, Replacement);
        return 1;
    }
    const bool forbidden = (code >= 0x80 && code < 0xA0) || (code >= 0xFDD0 && code <= 0xFDEF)
        || (code & 0xFFFE) == 0xFFFE;
    if (forbidden)
        appendUtf8(out, Replacement);
    else
        out.append(reinterpret_cast<const char *>(p), length);
    return length;
}

struct Link
{
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string href;
};

bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isHostCharacter(char c)
{
    return isAsciiAlnum(c) || c == '-' || c == '.';
}

// A host name of labels of letters, digits and inner hyphens, with a dot in it.
bool isHostName(std::string_view host)
{
    if (host.empty() || host.find('.') == std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        const std::string_view label = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (label.empty() || label.front() == '-' || label.back() == '-')
            return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

// What a URL may hold as it is; everything else is percent-encoded in the link.
bool isUrlCharacter(char c)
{
    return isAsciiAlnum(c) || std::strchr("-._~:/?#@!$&'()*+,;=%", c) != nullptr;
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string hrefOf(std::string_view prefix, std::string_view url)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string href(prefix);
    bool fragment = false;
    for (std::size_t i = 0; i < url.size(); ++i) {
        const char c = url[i];
        const bool plain = isUrlCharacter(c) && !(c == '#' && fragment)
            && !(c == '%' && !(i + 2 < url.size() && isHex(url[i + 1]) && isHex(url[i + 2])));
        fragment = fragment || c == '#';
        if (plain) {
            href += c;
        } else {
            const auto b = static_cast<unsigned char>(c);
            href += '%';
            href += Hex[b >> 4];
            href += Hex[b & 0xF];
        }
    }
    return href;
}

// Where a web address that starts at begin ends: before a blank, a control, a quote or an
// angle bracket, and before the punctuation that ends the sentence around it.
std::size_t urlEnd(std::string_view text, std::size_t begin)
{
    std::size_t end = begin;
    while (end < text.size()) {
        const auto c = static_cast<unsigned char>(text[end]);
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '`')
            break;
        ++end;
    }
    while (end > begin) {
        const char last = text[end - 1];
        if (std::strchr(".,;:!?'*_", last) != nullptr) {
            --end;
        } else if (last == ')' || last == ']' || last == '}') {
            const char open = last == ')' ? '(' : last == ']' ? '[' : '{';
            const std::string_view url = text.substr(begin, end - begin);
            if (std::count(url.begin(), url.end(), open) >= std::count(url.begin(), url.end(), last))
                break;
            --end;
        } else {
            break;
        }
    }
    return end;
}

// A web address at at, as a link; false when there is none.
bool webLinkAt(std::string_view text, std::size_t at, Link &link)
{
    if (at > 0 && (isAsciiAlnum(text[at - 1]) || static_cast<unsigned char>(text[at - 1]) >= 0x80))
        return false;
    std::size_t hostStart = 0;
    std::string_view prefix;
    for (const std::string_view scheme : {"http://", "https://", "ftp://"}) {
        if (startsWithCaseless(text.substr(at), scheme))
            hostStart = at + scheme.size();
    }
    if (hostStart == 0) {
        if (!startsWithCaseless(text.substr(at), "www."))
            return false;
        hostStart = at;
        prefix = "http://";
    }
    const std::size_t end = urlEnd(text, at);
    std::size_t hostEnd = hostStart;
    while (hostEnd < end && isHostCharacter(text[hostEnd]))
        ++hostEnd;
    std::size_t portEnd = hostEnd;
    if (portEnd < end && text[portEnd] == ':') {
        ++portEnd;
        while (portEnd < end && text[portEnd] >= '0' && text[portEnd] <= '9')
            ++portEnd;
    }
    if (!isHostName(text.substr(hostStart, hostEnd - hostStart))
        || (portEnd < end && std::strchr("/?#", text[portEnd]) == nullptr))
        return false;
    link = {at, end, hrefOf(prefix, text.substr(at, end - at))};
    return true;
}

bool isMailLocalCharacter(char c)
{
    return isAsciiAlnum(c) || std::strchr("._%+-", c) != nullptr;
}

// A mail address around the "@" at at, as a link; false when there is none.
bool mailLinkAt(std::string_view text, std::size_t at, std::size_t notBefore, Link &link)
{
    std::size_t begin = at;
    while (begin > notBefore && isMailLocalCharacter(text[begin - 1]))
        --begin;
    while (begin < at && !isAsciiAlnum(text[begin]))
        ++begin;
    std::size_t end = at + 1;
    while (end < text.size() && isHostCharacter(text[end]))
        ++end;
    while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-'))
        --end;
    const std::string_view host = text.substr(at + 1, end - at - 1);
    const std::size_t dot = host.rfind('.');
    if (begin == at || !isHostName(host) || host.size() - dot < 3
        || !std::all_of(host.begin() + std::ptrdiff_t(dot) + 1, host.end(),
                        [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }))
        return false;
    link = {begin, end, hrefOf("mailto:", text.substr(begin, end - begin))};
    return true;
}

std::vector<Link> findLinks(std::string_view text)
{
    std::vector<Link> links;
    if (text.find("://") == std::string_view::npos && text.find('@') == std::string_view::npos
        && text.find("ww.") == std::string_view::npos)
        return links;
    std::size_t i = 0;
    while (i < text.size()) {
        Link link;
        const char c = text[i];
        const std::size_t notBefore = links.empty() ? 0 : links.back().end;
        const bool found = ((c == 'h' || c == 'H' || c == 'f' || c == 'F' || c == 'w' || c == 'W')
                            && webLinkAt(text, i, link))
            || (c == '@' && mailLinkAt(text, i, notBefore, link));
        if (found) {
            i = link.end;
            links.push_back(std::move(link));
        } else {
            ++i;
        }
    }
    return links;
}

} // namespace

void appendHtmlEscaped(std::string &out, std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    std::size_t run = 0;
    for (std::size_t i = 0; i < size;) {
        const unsigned char care = HtmlCare[p[i]];
        if (care == 0) {
            ++i;
            continue;
        }
        out.append(text.data() + run, i - run);
        if (care == 1) {
            switch (p[i]) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += "&quot;"; break;
            }
            ++i;
        } else {
            i += appendStandIn(out, p + i, size - i);
        }
        run = i;
    }
    out.append(text.data() + run, size - run);
}

std::string encodedUrl(std::string_view url)
{
    return hrefOf({}, url);
}

void appendHtmlStandIns(std::string &out, std::string_view html)
{
    const auto *p = reinterpret_cast<const unsigned char *>(html.data());
    std::size_t run = 0;
    for (std::size_t i = 0; i < html.size();) {
        if (HtmlCare[p[i]] != 2 || p[i] == '\n' || p[i] == '\r') {
            ++i;
            continue;
        }
        out.append(html.data() + run, i - run);
        i += appendStandIn(out, p + i, html.size() - i);
        run = i;
    }
    out.append(html.data() + run, html.size() - run);
}

void appendHtmlText(std::string &out, std::string_view text, Links links)
{
    if (links == Links::Plain) {
        appendHtmlEscaped(out, text);
        return;
    }
    std::size_t done = 0;
    for (const Link &link : findLinks(text)) {
        appendHtmlEscaped(out, text.substr(done, link.begin - done));
        out += "<a href=\"";
        appendHtmlEscaped(out, link.href);
        out += "\">";
        appendHtmlEscaped(out, text.substr(link.begin, link.end - link.begin));
        out += "</a>";
        done = link.end;
    }
    appendHtmlEscaped(out, text.substr(done));
}
