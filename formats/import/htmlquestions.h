// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "importfaq.h"

#include <gumbo.h>

#include <string>
#include <vector>

// Where a page's questions and sections are, decided from its shape: the heading level that
// holds the questions (the level above holds sections), definition lists, details with a
// summary, list items or paragraphs that open with an emphasised question, two-column
// question rows, elements whose class names a question. The kind with the most
// question-like candidates wins.
struct PageMark
{
    enum class Role { Question, Section, Stop }; // a Stop only ends the answer before it
    Role role = Role::Question;
    const GumboNode *node = nullptr;       // the question's (or heading's) own element
    const GumboNode *container = nullptr;  // the answer ends with this element; null: at the next mark
    std::string text;
};

// The marks in document order; none are nested inside another.
std::vector<PageMark> findPageMarks(const GumboNode *body);
