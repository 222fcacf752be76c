// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// Whether two titles ask about the same thing once something else (their place) has paired
// them: their content words, weighed as the near-duplicate check weighs them, share at least
// half of the larger one's weight, and neither is negated alone. "How do I install it?" and
// "How can I install it on Linux?" do; "Is it free?" and "Does it run on a Raspberry Pi?"
// share no content word. Titles without content words are alike to nothing.
bool asksAlike(std::string_view a, std::string_view b);
