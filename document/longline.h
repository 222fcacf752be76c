// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

// The longest run without a blank that the text area still wraps at word boundaries. Past
// it, looking for a word boundary in every display line of the run costs time that grows
// with the square of the run: a megabyte would take minutes to show.
inline constexpr std::size_t LongestWrappedRun = 10'000;

// Whether text holds more than limit bytes in a row without a space, a tab or a line break.
bool hasUnbreakableRun(std::string_view text, std::size_t limit = LongestWrappedRun);
