// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Questions and answers written in CommonMark, rendered by libcmark, the format's reference
// implementation.

// What the questions and answers are written in: plain text, or CommonMark.
enum class Markup { Plain, Markdown };

// Whether the author's raw HTML, and links to javascript: and data: addresses, reach the page.
enum class RawHtml { Dropped, Kept };

// The HTML of a CommonMark text, its headings moved below headingLevel (an "#" heading in an
// answer under an h2 question becomes an h3) and none more than one level below the one
// before, with the characters HTML forbids as stand-ins.
void appendCommonMarkHtml(std::string &out, std::string_view text, int headingLevel, RawHtml raw);

// The phrasing HTML of a one-paragraph CommonMark text, for a heading: its links as their
// text, as a heading holds no link. False, writing nothing, when the text is not one paragraph.
bool appendCommonMarkPhrasing(std::string &out, std::string_view text, RawHtml raw);

// The CommonMark text with its headings moved below headingLevel as in its HTML, so that an
// answer's "#" heading never outranks the question it answers on a Markdown page. Headings
// inside lists and quotes are left as they are: they head no part of the page.
std::string commonMarkHeadingsBelow(std::string_view text, int headingLevel);

// The characters a reader sees in a CommonMark text: its literal text, line breaks as blanks.
std::string commonMarkPlainText(std::string_view text);
// How a question reads for its anchor under markup: nullptr, as it is, for plain text.
inline std::string (*shownQuestion(Markup markup))(std::string_view)
{
    return markup == Markup::Markdown ? commonMarkPlainText : nullptr;
}
