// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

// The words a published page writes around the FAQ's own text, in the page's language: UTF-8,
// and valid as they stand in HTML text and in Markdown, so they hold no markup characters.
struct PageWords
{
    std::string_view contents;
    // The heading of folded questions, which are the contents.
    std::string_view questions;
    std::string_view backToContents;
    // The name of a task list's checkbox in an answer.
    std::string_view task;
    // The name of a footnote's link back to where it is cited.
    std::string_view footnoteBack;
    std::string_view linkToQuestion;
    std::string_view linkToSection;
    // The name of the toggle that folds a section's questions in the contents, before the
    // section's name.
    std::string_view sectionQuestions;
    // What a question or a section without text is called, before its number.
    std::string_view questionNumbered;
    std::string_view sectionNumbered;

    std::string_view filterLabel;
    // The filter's count: countBefore, the questions shown, countOf, all of them, then
    // countOne or countMany after how many there are, then countAfter.
    std::string_view countBefore;
    std::string_view countOf;
    std::string_view countOne;
    std::string_view countMany;
    std::string_view countAfter;

    std::string_view whatsNew;
    std::string_view noChanges;
    // Around the day of the latest changes: "Changed on 2026-01-02:".
    std::string_view changedOn;
    std::string_view changedOnEnd;
    // Before a question's last day: "Last changed 2026-01-02".
    std::string_view lastChanged;
    // Between what happened to a question and its title: "Added: Why?".
    std::string_view labelEnd;
    // What happened to a question, in the order of Change.
    std::array<std::string_view, 6> changes;
    std::string_view untitled;
};

extern const PageWords EnglishWords;

// The words for a BCP 47 tag: its language's, a region or script aside ("de-AT" reads as
// "de"); English for a language without words of its own.
const PageWords &pageWords(std::string_view languageTag);
