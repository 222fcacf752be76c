// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Publishing a FAQ document: its outline read as the editor reads it, then written as a web
// page or as CommonMark.
#include "commonmark.h"
#include "htmltext.h"
#include "markdowntext.h"
#include "formats/shared/outline.h"
#include "storage/safesave.h"

#include <string>
#include <string_view>

enum class ExportFormat { Html, Markdown };
// Each answer shown under its question, or folded in a <details> that a link opens.
enum class AnswerDisplay { Shown, Collapsed };
enum class StructuredData { None, FaqPage };
enum class ChangeList { Hidden, Shown };
enum class ChangeDates { Hidden, Shown };

// A box that filters the questions as one types, above the contents.
enum class FilterBox { None, Shown };

struct ExportOptions
{
    ExportFormat format = ExportFormat::Html;
    std::string language = "en";
    AnswerDisplay answers = AnswerDisplay::Shown;
    StructuredData structuredData = StructuredData::None;
    Markup markup = Markup::Plain;
    RawHtml rawHtml = RawHtml::Dropped;
    // Fenced code with a language in answers written in Markdown.
    CodeHighlight highlight = CodeHighlight::On;
    FilterBox filter = FilterBox::None;
    // The page's description; when empty, the first sentence of the first answer.
    std::string description;
    // The page's own address: its canonical link, its Open Graph data, its questions' addresses.
    std::string baseUrl;
    // The publisher's style sheet: its address, or its text to inline.
    std::string stylesheet;
    std::string stylesheetText;
    // The page's title when the title line is blank or opens a block.
    std::string fallbackTitle = "FAQ";
    // From the anchors' manifest: "What's new" at the top, each question's last change.
    ChangeList changes = ChangeList::Hidden;
    ChangeDates dates = ChangeDates::Hidden;
};

// The id of the contents list, which no question's anchor may take.
inline constexpr std::string_view ContentsId = "contents";

// Writes the page, or the Markdown, to sink in pieces; the same arguments always give the
// same bytes. Stops early when the sink returns false.
void exportFaq(const FaqOutline &faq, const Anchors &anchors, const ExportOptions &options,
               const TextSink &sink);
