// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checkfinding.h"

#include <string>
#include <vector>

// A question as the duplicate rule reports it.
struct CheckedQuestion
{
    // UTF-8, as a reader sees it; its section's name, "" outside any.
    std::string text;
    std::string section;
    // From 0: its first line that is not blank, and that line's width in UTF-16 units.
    int line = 0;
    int width = 0;
    // As the editor's list counts it: the title is entry 0, so block k is entry k + 1.
    int number = 0;
};

// A warning at each question that may repeat an earlier one, naming the earliest, in the
// questions' order.
std::vector<Finding> duplicateFindings(const std::vector<CheckedQuestion> &questions);
