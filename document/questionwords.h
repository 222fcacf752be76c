// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A question reduced to what two wordings of it share: its content words, case folded and
// lightly stemmed, with the words that do not change what is asked left out.
struct QuestionWord
{
    // Folded and stemmed, synonyms written one way ("delete" and "uninstall" as "remove").
    std::string text;
    // 1 for a content word; less for a generic one ("computer", "best") whose change or
    // absence hardly changes the question.
    float weight = 1;
    // It follows "on", "for", "with", ... : it narrows the question ("... on Linux").
    bool qualifies = false;
};

struct QuestionWords
{
    // In the order of the question, each once.
    std::vector<QuestionWord> words;
    // "not", "no", "never", "without", "can't", ...
    bool negated = false;
    // The words after the question's last "to" or "into", up to the next word that only holds
    // the sentence together, a negation as "not": where the direction of "convert A to B"
    // lies. Empty when there is none.
    std::vector<std::string> target;
};

// Without a leading question number or marker ("12.", "1.2", "(3)", "Q:", "Q12:", "Question 4:").
std::string_view withoutQuestionMarker(std::string_view text);

// Text is UTF-8; an invalid byte separates words.
QuestionWords questionWords(std::string_view text);

// A word as questionWords stems it: "Libraries" and "library", "installing" and "installed".
std::string stemWord(std::string word);
