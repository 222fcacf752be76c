#include "linekind.h"

#include "faqformat.h"

namespace {

constexpr std::size_t SeparatorLength = BlockSeparator.size();
constexpr std::size_t DividerLength = AnswerDivider.size();
// Runs of hyphens this near 80 read as a separator at a glance; shorter ones are rules
// people type in answers, which no one would take for a block.
constexpr std::size_t NearSeparatorSlack = 10;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string blankName(char c)
{
    return c == '\t' ? "a tab" : "a blank";
}

// The line as a reader sees it in the tooltip: a tab is otherwise invisible there.
std::string quoted(std::string_view line)
{
    std::string shown = "'";
    for (char c : line)
        shown += c == '\t' ? std::string("<tab>") : std::string(1, c);
    return shown + "'";
}

// "a blank before them", "a tab after them", "a blank before and a tab after them".
std::string blanksAround(std::string_view before, std::string_view after)
{
    if (!before.empty() && !after.empty())
        return blankName(before.front()) + " before and " + blankName(after.back()) + " after them";
    if (!before.empty())
        return blankName(before.front()) + " before them";
    return blankName(after.back()) + " after them";
}

LineClass nearSeparator(std::size_t hyphens, std::string_view before, std::string_view after)
{
    std::string note = std::to_string(hyphens) + " hyphens";
    if (!before.empty() || !after.empty())
        note += (hyphens == SeparatorLength ? " with " : " and ") + blanksAround(before, after);
    note += hyphens == SeparatorLength
        ? ": not a block separator (nothing may stand before or after the hyphens)"
        : ": not a block separator (exactly 80 start a block)";
    return {LineKind::NearSeparator, note};
}

LineClass nearDivider(std::string_view line, std::size_t hyphens, std::string_view before,
                      std::string_view after)
{
    std::string note = quoted(line);
    if (hyphens != DividerLength)
        note += " has " + std::to_string(hyphens) + " hyphens";
    else if (!before.empty() && !after.empty())
        note += " starts with " + blankName(before.front()) + " and ends with " + blankName(after.back());
    else if (!before.empty())
        note += " starts with " + blankName(before.front());
    else
        note += " ends with " + blankName(after.back());
    note += hyphens != DividerLength ? ": not an answer divider (exactly 3 divide question from answer)"
                                     : ": not an answer divider";
    return {LineKind::NearDivider, note};
}

} // namespace

LineClass classifyLine(std::string_view line)
{
    if (isBlockSeparator(line))
        return {LineKind::Separator, {}};
    if (isAnswerDivider(line))
        return {LineKind::Divider, {}};
    if (line.size() > LongestMarkedLine)
        return {};

    std::size_t first = 0;
    while (first < line.size() && isBlank(line[first]))
        ++first;
    std::size_t end = line.size();
    while (end > first && isBlank(line[end - 1]))
        --end;
    const std::string_view core = line.substr(first, end - first);
    if (core.empty() || core.find_first_not_of('-') != std::string_view::npos)
        return {};

    const std::string_view before = line.substr(0, first);
    const std::string_view after = line.substr(end);
    const std::size_t hyphens = core.size();
    if (hyphens + NearSeparatorSlack >= SeparatorLength && hyphens <= SeparatorLength + NearSeparatorSlack)
        return nearSeparator(hyphens, before, after);
    if (hyphens + 1 >= DividerLength && hyphens <= DividerLength + 1)
        return nearDivider(line, hyphens, before, after);
    return {};
}
