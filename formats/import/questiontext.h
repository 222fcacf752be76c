// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What makes a line of a document a question, for the readers that have to decide it.

// Whether text asks: it ends with a question mark (any script's), or opens with "Q:".
bool asksQuestion(std::string_view text);
// Whether text, its numbering aside, opens with a word that asks (How, Why, Can, ...).
bool soundsLikeQuestion(std::string_view text);
// Whether text opens with numbering such as "1.2", "(19)" or "4b." and goes on after it.
bool opensWithNumber(std::string_view text);
// Whether a heading names a part of a document that is never a question (Introduction,
// License, Contents, ...).
bool isPlainHeading(std::string_view text);
// The length of a leading "Q:", "Q1.", "Question:" marker and the blanks after it; 0 for none.
std::size_t qMarker(std::string_view text);
// The same for "A:", "A.", "Answer:".
std::size_t aMarker(std::string_view text);
// Runs of blanks as one, every line trimmed, empty lines left out.
std::string tidiedQuestion(std::string_view text);
// The text of a piece of HTML: tags left out, the common entities read.
std::string htmlText(std::string_view html);
// "what taken off 3 answers, this the first": one line of the report for a document's many.
std::string takenOffNote(std::string_view what, std::size_t count, std::string_view noun);
