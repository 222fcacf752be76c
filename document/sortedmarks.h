// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <vector>

// Marks kept sorted at positions of a text (lines, characters) through an edit that made the
// stretch [first, first + removed) into [first, first + added): the marks in the old stretch
// give way to found, the marks of the new one, sorted; those after it move by added - removed.
template <class T>
void followEdit(std::vector<T> &marks, T first, T removed, T added, const std::vector<T> &found)
{
    const auto begin = std::lower_bound(marks.begin(), marks.end(), first);
    const auto end = std::lower_bound(begin, marks.end(), first + removed);
    if (added != removed) {
        for (auto it = end; it != marks.end(); ++it)
            *it += added - removed;
    }
    const auto at = marks.erase(begin, end);
    marks.insert(at, found.begin(), found.end());
}
