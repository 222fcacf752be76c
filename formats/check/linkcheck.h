// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A link of an answer to a place on the FAQ's own page: "[text](#anchor)" or
// <a href="#anchor">, outside code spans.
struct LocalLink
{
    // The anchor without its '#'.
    std::string anchor;
    // The link's text; "" for an HTML link.
    std::string text;
    // Bytes of the line: where the '#' is and one past the anchor's end.
    std::size_t first = 0;
    std::size_t end = 0;

    friend bool operator==(const LocalLink &, const LocalLink &) = default;
};

std::vector<LocalLink> localLinks(std::string_view line);

// Whether a line of an answer opens or closes a fenced code block ("```", "~~~").
bool isCodeFence(std::string_view line);
