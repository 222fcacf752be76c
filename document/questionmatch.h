// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "questionwords.h"

#include <optional>
#include <string>

// The share of the two questions' word weight that both hold, from which they count as one.
inline constexpr double LikenessThreshold = 0.7;

// Of the larger question's word weight, the share that must be the very same words; a typo or
// a word written apart may make up the rest of LikenessThreshold.
inline constexpr double LikenessMinExact = 0.6;

// Spelt the same but for one letter added, dropped, changed or two swapped: "colour" and
// "color", "pasword" and "password". Short words and numbers are left alone, where one letter
// is another word ("cat", "car") or another version.
bool closeSpelling(const std::string &a, const std::string &b);

double weightOf(const QuestionWords &question);

enum class Words { Differ, Same };

// How alike two questions are, nothing below LikenessThreshold; words: Same when both hold the very same
// words with the same weights, which then all match.
std::optional<double> scoreOf(const QuestionWords &a, const std::string &sectionA, const QuestionWords &b,
                              const std::string &sectionB, Words words = Words::Differ);
