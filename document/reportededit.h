// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>

// An edit of a text as the text's owner reports it after the fact: where it began and how many
// characters it removed, besides the text's size before and after. What it added follows from
// the sizes.
struct ReportedEdit
{
    std::size_t from = 0;
    std::size_t removed = 0;
    std::size_t added = 0;
};

// A report may overstate the removal, and a whole new text (a load, a clear) is reported with
// the owner's last paragraph separator counted in, which is no part of the text: the part the
// edit kept after it, and the sizes, say what really changed. Kept text that no longer fits
// means the whole text was replaced.
inline ReportedEdit reportedEdit(std::size_t before, std::size_t now, int position, int removed)
{
    std::size_t from = std::min(std::size_t(std::max(position, 0)), before);
    std::size_t kept = before - from - std::min(std::size_t(std::max(removed, 0)), before - from);
    if (now < from + kept) {
        from = 0;
        kept = 0;
    }
    return {from, before - from - kept, now - from - kept};
}
