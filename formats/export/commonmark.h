// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "codehighlight.h"
#include "formats/shared/markup.h"

#include <string>
#include <string_view>

// Questions and answers written in GitHub-flavoured Markdown, rendered by cmark-gfm.

// Whether the author's raw HTML, and links to javascript: and data: addresses, reach the page.
enum class RawHtml { Dropped, Kept };

// How a text in Markdown becomes part of a page.
struct MarkdownHtml
{
    RawHtml raw = RawHtml::Dropped;
    CodeHighlight highlight = CodeHighlight::Off;
    // Before the ids of the text's footnotes, which must differ from every other text's.
    std::string_view idPrefix;
    // What a task list's checkbox is called, in the page's language.
    std::string_view taskName = "Task";
    std::string_view footnoteBack = "Back to content";
};

// The HTML of a Markdown text, its headings moved below headingLevel (an "#" heading in an
// answer under an h2 question becomes an h3) and none more than one level below the one
// before, with the characters HTML forbids as stand-ins. Its tables' header cells head their
// columns, its task lists' checkboxes are named and disabled.
void appendCommonMarkHtml(std::string &out, std::string_view text, int headingLevel, const MarkdownHtml &how);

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
