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

BlankAfter blankOf(std::string_view after)
{
    if (after.empty())
        return BlankAfter::None;
    return after.back() == '\t' ? BlankAfter::Tab : BlankAfter::Space;
}

// The line as a reader sees it in a note: a tab is otherwise invisible there.
std::string shownLine(std::string_view line)
{
    std::string shown;
    for (char c : line)
        shown += c == '\t' ? std::string("<tab>") : std::string(1, c);
    return shown;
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
    const int count = static_cast<int>(hyphens);
    if (hyphens >= FewestSeparatorHyphens) {
        const ProblemKind kind
            = hyphens == SeparatorLength ? ProblemKind::SeparatorBlank : ProblemKind::SeparatorLength;
        return {LineKind::NearSeparator, {kind, count, blankOf(after), {}}};
    }
    if (hyphens + 1 >= DividerLength) {
        const ProblemKind kind = hyphens == DividerLength ? ProblemKind::DividerBlank : ProblemKind::DividerLength;
        return {LineKind::NearDivider, {kind, count, blankOf(after), shownLine(line)}};
    }
    return {};
}
