#pragma once

#include "lines.h"

#include <optional>
#include <string_view>
#include <vector>

// The lines of a text that are near misses (classifyLine()), kept in step with the text by
// the lines each change touched, so that a keystroke never classifies the whole text again.
class NearMisses
{
public:
    // Finds them anew in lines, or in CR LF separated text.
    void rebuild(const Lines &lines);
    void rebuild(std::string_view text);

    // Lines [first, first + removed) of the old text were replaced by lines
    // [first, first + added) of lines, which is the text after the change.
    void update(const Lines &lines, int first, int removed, int added);

    int count() const { return static_cast<int>(m_lines.size()); }
    // In text order.
    const std::vector<int> &lines() const { return m_lines; }
    // The first after line, or the last before it; nothing when there is none.
    std::optional<int> after(int line) const;
    std::optional<int> before(int line) const;

private:
    std::vector<int> m_lines;
};
