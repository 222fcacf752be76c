// SPDX-License-Identifier: GPL-3.0-or-later
#include "exporter.h"

#include "document/asciitext.h"
#include "pagewriter.h"
#include "pagewords.h"

#include <algorithm>

std::string pageTitle(const FaqOutline &faq, const ExportOptions &options)
{
    const std::string_view line = faq.titleLine();
    return isBlankOrFormFeedLine(line) ? options.fallbackTitle : std::string(line);
}

// Text for block k in the contents: a section's name or the question. Markdown questions are
// reduced to their plain characters. When that shows nothing, the page language's numbered word is
// followed by k + 1, so the block at index 2 reads as number 3.
std::string contentsText(const FaqOutline &faq, std::size_t k, const ExportOptions &options)
{
    const FaqOutline::Block &block = faq.blocks()[k];
    std::string text = block.section ? std::string(faq.sectionName(block)) : faq.questionText(block);
    if (!block.section && options.markup == Markup::Markdown)
        text = commonMarkPlainText(text);
    if (!showsNothing(text))
        return text;
    const PageWords &words = pageWords(options.language);
    return std::string(block.section ? words.sectionNumbered : words.questionNumbered) + ' ' + std::to_string(k + 1);
}

// True when any section name or question's first line starts with a number. A question with no
// lines (questionFirst equal to questionEnd) counts as unnumbered without being read.
bool questionsCarryNumbers(const FaqOutline &faq)
{
    return std::any_of(faq.blocks().begin(), faq.blocks().end(), [&](const FaqOutline::Block &block) {
        return block.section ? startsWithNumber(faq.sectionName(block))
                             : block.questionFirst < block.questionEnd && startsWithNumber(faq.lines()[block.questionFirst]);
    });
}

void exportFaq(const FaqOutline &faq, const Anchors &anchors, const ExportOptions &options,
               const TextSink &sink)
{
    Output out(sink);
    // Only ExportFormat::Html gets the web page; every other format is written as Markdown.
    if (options.format == ExportFormat::Html)
        writeHtmlPage(faq, anchors, options, out);
    else
        writeMarkdown(faq, anchors, options, out);
}
