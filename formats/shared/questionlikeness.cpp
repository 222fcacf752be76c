// SPDX-License-Identifier: GPL-3.0-or-later
#include "questionlikeness.h"

// Kept out of anchors.h's units: both name a function questionWords.
#include "document/questionwords.h"

#include <algorithm>

bool asksAlike(std::string_view a, std::string_view b)
{
    const QuestionWords first = questionWords(a);
    const QuestionWords second = questionWords(b);
    if (first.negated != second.negated)
        return false;
    const auto weightOf = [](const QuestionWords &q) {
        double weight = 0;
        for (const QuestionWord &word : q.words)
            weight += word.weight;
        return weight;
    };
    const auto find = [](const QuestionWords &q, const std::string &text) {
        return std::find_if(q.words.begin(), q.words.end(), [&](const QuestionWord &word) { return word.text == text; });
    };
    // A word that narrows the question which the other side lacks, on each side: what it is
    // asked about was put in another's place ("on Windows", "on macOS").
    const auto lacksOneOf = [&](const QuestionWords &q, const QuestionWords &other) {
        return std::any_of(q.words.begin(), q.words.end(), [&](const QuestionWord &word) {
            return word.qualifies && find(other, word.text) == other.words.end();
        });
    };
    if (lacksOneOf(first, second) && lacksOneOf(second, first))
        return false;
    double shared = 0;
    for (const QuestionWord &word : first.words) {
        if (const auto same = find(second, word.text); same != second.words.end())
            shared += std::min(word.weight, same->weight);
    }
    return shared > 0 && 2 * shared >= std::max(weightOf(first), weightOf(second));
}
