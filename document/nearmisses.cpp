#include "nearmisses.h"

#include "linekind.h"

#include <algorithm>

namespace {

bool isNearMiss(std::string_view line)
{
    // Only hyphens and blanks can be near anything; most lines end the test at their first
    // character.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] != '-')
        return false;
    const LineKind kind = classifyLine(line).kind;
    return kind == LineKind::NearSeparator || kind == LineKind::NearDivider;
}

} // namespace

void NearMisses::rebuild(const Lines &lines)
{
    m_lines.clear();
    const int count = lines.count();
    for (int i = 0; i < count; ++i) {
        if (isNearMiss(lines.line(i)))
            m_lines.push_back(i);
    }
}

void NearMisses::rebuild(std::string_view text)
{
    m_lines.clear();
    int i = 0;
    for (std::size_t start = 0; start < text.size(); ++i) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (isNearMiss(text.substr(start, end - start)))
            m_lines.push_back(i);
        start = end + 2;
    }
}

void NearMisses::update(const Lines &lines, int first, int removed, int added)
{
    if (first < 0 || removed < 0 || added < 0) {
        rebuild(lines);
        return;
    }
    const auto begin = std::lower_bound(m_lines.begin(), m_lines.end(), first);
    const auto end = std::lower_bound(begin, m_lines.end(), first + removed);
    if (added != removed) {
        for (auto it = end; it != m_lines.end(); ++it)
            *it += added - removed;
    }
    std::vector<int> found;
    for (int i = first; i < first + added; ++i) {
        if (isNearMiss(lines.line(i)))
            found.push_back(i);
    }
    const auto at = m_lines.erase(begin, end);
    m_lines.insert(at, found.begin(), found.end());
}

std::optional<int> NearMisses::after(int line) const
{
    const auto it = std::upper_bound(m_lines.begin(), m_lines.end(), line);
    if (it == m_lines.end())
        return std::nullopt;
    return *it;
}

std::optional<int> NearMisses::before(int line) const
{
    const auto it = std::lower_bound(m_lines.begin(), m_lines.end(), line);
    if (it == m_lines.begin())
        return std::nullopt;
    return *(it - 1);
}
