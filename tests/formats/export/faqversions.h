// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/faqformat.h"
#include "formats/shared/outline.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

// The blocks of one version of a FAQ: question and answer of each; a section is {"# Name", ""}.
using FaqBlocks = std::vector<std::pair<std::string, std::string>>;

// The blocks read as the exporter reads them, from a FAQ file's text.
inline std::vector<AnchorQuestion> questionsOf(const FaqBlocks &blocks)
{
    std::string text = "FAQ\r\n";
    for (const auto &[question, answer] : blocks) {
        text += std::string(BlockSeparator) + "\r\n" + question + "\r\n---\r\n";
        for (const char c : answer)
            text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        if (!answer.empty())
            text += "\r\n";
    }
    const FaqOutline outline(std::move(text));
    std::vector<AnchorQuestion> questions = outline.anchorQuestions();
    // The questions view their answers in the text, which goes with the outline: keep copies.
    static std::deque<std::string> answers;
    for (AnchorQuestion &q : questions)
        q.answer = answers.emplace_back(q.answer);
    return questions;
}
