// SPDX-License-Identifier: GPL-3.0-or-later
#include "linkcheck.h"

#include <algorithm>

namespace {

// Byte ranges [first, end) of the line's code spans: a run of backticks up to the next run
// of the same length. A run that none closes is text.
std::vector<std::pair<std::size_t, std::size_t>> codeSpans(std::string_view line)
{
    // Each opening run of backticks is closed only by a later run of exactly the same length;
    // shorter or longer runs in between are skipped. For "a ``b`c`` d" the run at 2 has length 2,
    // the single backtick at 5 is passed over, and the run at 7 closes it, giving the span [2, 9).
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t at = line.find('`');
    while (at != std::string_view::npos) {
        // find_first_not_of gives npos when the run reaches the end of the line; the min turns
        // that into the line's size.
        const std::size_t runEnd = std::min(line.find_first_not_of('`', at), line.size());
        const std::size_t run = runEnd - at;
        std::size_t close = line.find('`', runEnd);
        while (close != std::string_view::npos) {
            const std::size_t closeEnd = std::min(line.find_first_not_of('`', close), line.size());
            if (closeEnd - close == run)
                break;
            close = line.find('`', closeEnd);
        }
        // No run of the right length follows. The search goes on after the whole opening run, so a
        // shorter run inside it cannot open a span, while a later run still can.
        if (close == std::string_view::npos) {
            at = line.find('`', runEnd);
            continue;
        }
        spans.emplace_back(at, close + run);
        // The next search starts after the closing run, so the spans never overlap and come out in
        // order.
        at = line.find('`', close + run);
    }
    return spans;
}

// The spans are half-open: a position equal to a span's end is outside it.
bool inSpan(const std::vector<std::pair<std::size_t, std::size_t>> &spans, std::size_t at)
{
    return std::any_of(spans.begin(), spans.end(), [at](const auto &s) { return at >= s.first && at < s.second; });
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A link may carry its anchor percent-encoded; the page's ids are not.
std::string percentDecoded(std::string_view text)
{
    // Only a '%' followed by two hex digits is decoded: "a%20b" gives "a b", while "%2" at the end
    // or "%zz" stays as written.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The text of the "[...]" that ends just before close; npos when there is no opening bracket.
std::size_t linkTextStart(std::string_view line, std::size_t close)
{
    int depth = 0;
    // The scan runs backward from close. Each unescaped ']' adds one level, which the next
    // unescaped '[' removes. For "[a [b] c](#x)" the inner "[b]" is passed over and the text is "a
    // [b] c".
    for (std::size_t i = close; i-- > 0;) {
        if (line[i] == ']' && (i == 0 || line[i - 1] != '\\'))
            ++depth;
        else if (line[i] == '[' && (i == 0 || line[i - 1] != '\\') && depth-- == 0)
            return i + 1;
    }
    return std::string_view::npos;
}

void addLink(std::vector<LocalLink> &links, std::string_view line, std::size_t hash, std::string_view stops,
             std::string text)
{
    // The anchor ends at the first stop character after the '#', or at the end of the line when
    // none follows.
    const std::size_t end = std::min(line.find_first_of(stops, hash + 1), line.size());
    links.push_back({percentDecoded(line.substr(hash + 1, end - hash - 1)), std::move(text), hash, end});
}

} // namespace

std::vector<LocalLink> localLinks(std::string_view line)
{
    std::vector<LocalLink> links;
    const auto spans = codeSpans(line);
    // at is the ']' of each "](#"; the next search starts past those three characters.
    for (std::size_t at = line.find("](#"); at != std::string_view::npos; at = line.find("](#", at + 3)) {
        const std::size_t textStart = linkTextStart(line, at);
        // A "](#" with no opening bracket before it, or whose ']' lies inside a code span, is not
        // a link.
        if (textStart == std::string_view::npos || inSpan(spans, at))
            continue;
        // The '#' sits two bytes after the ']'. The anchor stops at ')', at a space or tab, or at
        // a quote that opens a link title.
        addLink(links, line, at + 2, ") \t\"'", std::string(line.substr(textStart, at - textStart)));
    }
    // opening.substr(5, 1) is the quote that opens the attribute, so the anchor runs to the
    // matching quote. The '#' is the last character of opening.
    for (const std::string_view opening : {"href=\"#", "href='#"}) {
        for (std::size_t at = line.find(opening); at != std::string_view::npos; at = line.find(opening, at + 1)) {
            if (!inSpan(spans, at))
                addLink(links, line, at + opening.size() - 1, opening.substr(5, 1), {});
        }
    }
    // Markdown and HTML links are found in two separate passes. Sorting by the '#' position puts
    // them back in the order they appear on the line.
    std::sort(links.begin(), links.end(), [](const LocalLink &a, const LocalLink &b) { return a.first < b.first; });
    return links;
}

bool isCodeFence(std::string_view line)
{
    // A fence may have at most three leading spaces. A blank line, or one indented four or more
    // spaces, is not a fence; only spaces count toward the indent.
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos || indent > 3)
        return false;
    line.remove_prefix(indent);
    return line.starts_with("```") || line.starts_with("~~~");
}
