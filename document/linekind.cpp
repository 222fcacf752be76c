// SPDX-License-Identifier: GPL-3.0-or-later
#include "linekind.h"

#include "asciitext.h"
#include "faqformat.h"

namespace {

constexpr std::size_t SeparatorLength = BlockSeparator.size();
constexpr std::size_t DividerLength = AnswerDivider.size();
// Fewer hyphens than this are taken for a broken divider, this many or more for a broken
// separator: a rule of hyphens in an answer reads as the end of a block to anyone skimming.
constexpr std::size_t FewestSeparatorHyphens = 5;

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
LineClass nearSeparator(std::size_t hyphens, std::string_view after)
{
    std::string note = std::to_string(hyphens) + " hyphens";
    if (!after.empty())
        note += (hyphens == SeparatorLength ? " with " : " and ") + blankName(after.back()) + " after them";
    note += hyphens == SeparatorLength
        ? ": not a block separator (nothing may stand before or after the hyphens)"
        : ": not a block separator (exactly 80 start a block)";
    return {LineKind::NearSeparator, note};
}

LineClass nearDivider(std::string_view line, std::size_t hyphens, std::string_view after)
{
    std::string note = quoted(line);
    if (hyphens != DividerLength)
        note += " has " + std::to_string(hyphens) + " hyphens";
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
    // An indented line is an example inside an answer, never structure.
    if (line.empty() || line.front() != '-')
        return {};
    std::size_t end = line.size();
    while (end > 0 && isSpaceOrTab(line[end - 1]))
        --end;
    const std::string_view core = line.substr(0, end);
    if (core.find_first_not_of('-') != std::string_view::npos)
        return {};

    const std::string_view after = line.substr(end);
    const std::size_t hyphens = core.size();
    if (hyphens >= FewestSeparatorHyphens)
        return nearSeparator(hyphens, after);
    if (hyphens + 1 >= DividerLength)
        return nearDivider(line, hyphens, after);
    return {};
}
