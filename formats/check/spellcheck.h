// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The dictionary the spelling rule asks; words are UTF-8.
struct WordCheck
{
    // Its name, as the findings tell it: "en_US".
    std::string language;
    std::function<bool(std::string_view word)> isCorrect;
    // Empty when suggestions are not wanted: they take a dictionary far longer than a lookup.
    std::function<std::vector<std::string>(std::string_view word)> suggest;
};
