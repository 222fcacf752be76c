// SPDX-License-Identifier: GPL-3.0-or-later
#include "duplicatecheck.h"

#include "document/nearduplicates.h"

std::vector<Finding> duplicateFindings(const std::vector<CheckedQuestion> &questions)
{
    std::vector<FaqQuestion> faqQuestions;
    // The questions are converted in the same order, so each pair's indices also index questions.
    faqQuestions.reserve(questions.size());
    for (const CheckedQuestion &q : questions)
        faqQuestions.push_back({q.text, q.section, q.line});
    NearDuplicates duplicates;
    duplicates.rebuild(faqQuestions);
    std::vector<Finding> found;
    for (const DuplicatePair &pair : duplicates.pairs()) {
        const CheckedQuestion &earlier = questions[std::size_t(pair.earlier)];
        const CheckedQuestion &later = questions[std::size_t(pair.later)];
        // The warning sits on the later question's shown line, from column 0 to that line's width,
        // and names the earlier question by its number and text.
        found.push_back({later.line, 0, later.line, later.width, CheckRule::Duplicate, Severity::Warning,
                         "Question " + std::to_string(later.number) + " may repeat question "
                             + std::to_string(earlier.number) + ": " + earlier.text,
                         {}});
    }
    return found;
}
