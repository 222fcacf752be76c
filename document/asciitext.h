// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// The small character rules of the FAQ format and of the texts read and written beside it,
// ASCII only and the same in every locale: which blanks a rule means, trimming, and
// comparing letters without their case.

// The format's blank: what may follow a separator or a divider, indents an example, and
// fills a blank line.
constexpr bool isSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

constexpr bool isSpaceOrTab(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// A digit of numbering, counters and anchors: ASCII only, never another script's digits.
constexpr bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A line of the format that holds nothing but its blanks (or nothing).
constexpr bool isFormatBlankLine(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return isSpaceOrTab(c); });
}

// A line that shows nothing where a question or a title is shown: the format's blanks and
// form feeds (a page break some FAQs keep between parts).
constexpr bool isBlankOrFormFeedLine(std::string_view line)
{
    return std::all_of(line.begin(), line.end(), [](char c) { return isSpaceOrTab(c) || c == '\f'; });
}

// A blank or a line break: what lies around a text taken whole, several lines of it.
constexpr bool isSpaceOrBreak(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A blank within a line in the wider sense of C and Markdown: the format's blanks and the
// form feed and vertical tab, which old FAQs hold, but no line break.
constexpr bool isSpaceInLine(char c)
{
    return c == ' ' || c == '\t' || c == '\f' || c == '\v';
}

// Every white space of C's isspace in the C locale.
constexpr bool isAsciiSpace(char c)
{
    return isSpaceInLine(c) || c == '\r' || c == '\n';
}

// text without the characters isBlank holds at either end.
template<typename IsBlank>
constexpr std::string_view trimmedOf(std::string_view text, IsBlank isBlank)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// text without blanks within a line at either end.
constexpr std::string_view trimmedInLine(std::string_view text)
{
    return trimmedOf(text, isSpaceInLine);
}

constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Whether text starts with prefix, ASCII letters compared without case.
constexpr bool startsWithCaseless(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return asciiLower(a) == asciiLower(b); });
}

constexpr bool endsWithCaseless(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && startsWithCaseless(text.substr(text.size() - suffix.size()), suffix);
}

// text with its ASCII capitals made small, every other byte kept.
inline std::string asciiLowered(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = asciiLower(c);
    return out;
}
