// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "importfaq.h"
#include "markdownparts.h"

#include <string>
#include <vector>

// A piece of an answer: a node moved out of the document when the answer is written, or
// text taken as it is (what follows a <summary> in the same HTML block).
struct Piece
{
    Node node = nullptr;
    std::string raw;
};

// An entry of a Markdown FAQ while it is being read.
struct Draft
{
    ImportedEntry::Kind kind = ImportedEntry::Kind::Question;
    std::string question;
    std::vector<Piece> answer;
    std::size_t sourceLine = 0;
    std::vector<std::string> anchors{};
};

// The Markdown of the pieces: source taken as it is, runs of nodes as cmark writes them
// back without wrapping. The pieces are used up.
std::string render(std::vector<Piece> &pieces);

// Takes "A: ", "**A:** " or "*A:* " off the start of an answer.
void removeAnswerMarker(std::string &answer);

// A question that does not ask yet ("Q1", "I get this error:") runs on past its first block,
// over the error it shows, up to an answer's
// marker ("A:", "**A.**", "Answer:") a few blocks on: those blocks, as written, join the
// question, one line each of their lines, fences left out.
void joinQuestionUpToMarker(Draft &draft);
