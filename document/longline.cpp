// SPDX-License-Identifier: GPL-3.0-or-later
#include "longline.h"

#include "asciitext.h"

bool hasUnbreakableRun(std::string_view text, std::size_t limit)
{
    // A run from start is too long when the limit + 1 bytes from there hold no break. They are
    // read from the far end back: in ordinary text a break turns up within a few bytes, and the
    // next run can only start after it, so a load reads a few bytes in every ten thousand.
    std::size_t start = 0;
    while (start + limit < text.size()) {
        std::size_t i = start + limit;
        while (!isSpaceOrBreak(text[i])) {
            if (i == start)
                return true;
            --i;
        }
        start = i + 1;
    }
    return false;
}
