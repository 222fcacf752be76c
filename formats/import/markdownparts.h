// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/shared/cmarktree.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What the Markdown reader asks of cmark's nodes, and how it cuts and lays out a document.

using Node = cmark_node *;

inline cmark_node_type typeOf(Node node) { return cmark_node_get_type(node); }
std::string_view literalOf(Node node);

// The text a reader sees in inline content: markup, anchors and images left out, a <br> as a
// line break.
void appendPlainText(std::string &out, Node node);
// The same, tidied, without a trailing attribute block such as {#anchor} that some Markdown
// dialects add.
std::string plainText(Node node);

// Front matter: a first line "---" and everything up to the next "---" or "..."; the bytes
// it takes, and in lines its lines.
std::size_t frontMatterEnd(std::string_view text, std::size_t &lines);

// A list whose every item is a link to a heading of the page, with lists of the same below.
bool isContentsList(Node list);
bool isComment(Node node);
// A block that holds nothing but anchors such as <a id="x"></a>: a target for links, no text.
bool isAnchorOnly(Node node);
// The strong or emphasised text leading a paragraph, when it asks something.
Node leadingQuestion(Node paragraph);
// The strong or emphasised text leading a paragraph, when it opens with numbering ("1.2").
Node numberedLead(Node paragraph);
// A paragraph of one short line that asks, and nothing else.
bool isQuestionParagraph(Node node);
// A list item that opens with a bold question, or with a line that asks and then answers.
bool itemAsks(Node item);
// A paragraph that opens with "Q:" (or "Q." or "Question:"), markup aside.
bool opensWithQ(Node paragraph);
// The text of the <summary> in an HTML block, and in after where the block goes on.
std::string summaryOf(std::string_view html, std::size_t &after);
enum class Summary { None, Asks, Names };
Summary detailsSummary(Node node);

// Parts that each start with an ATX heading outside code and comments, where every block
// parses as it does in the whole; a document of common size is one part.
std::vector<std::string_view> chunksOf(std::string_view text);

enum class Mode { Headings, Bold, Details, QandA, Paragraphs };

struct Layout
{
    Mode mode = Mode::Headings;
    int questionLevel = 0;
    // Whether a <details> whose summary asks nothing is a question all the same: it is
    // when most summaries ask.
    bool everyDetails = false;
    // Whether a paragraph led by numbered bold text is a question even when it states.
    bool numberedLeads = false;
};

// How a FAQ writes its questions, from what the blocks of a document hold.
Layout layoutOf(Node document);

// The id and name attributes of the raw HTML inside a block or a heading.
std::vector<std::string> anchorsIn(Node node);
// The id of a heading's trailing attribute block ("## Why? {#why}"), else empty.
std::string attributeAnchor(Node heading);
// Whether inline content holds markup plainText() leaves out: emphasis, links, images, HTML.
bool holdsMarkup(Node node);
