// SPDX-License-Identifier: GPL-3.0-or-later
#include "problemtext.h"

namespace {

// Any value but Tab, None included, reads "a blank"; SeparatorLength checks for None itself before
// calling this.
std::string blankName(BlankAfter blank)
{
    return blank == BlankAfter::Tab ? "a tab" : "a blank";
}

} // namespace

std::string englishNote(const LineProblem &problem)
{
    // count and quoted are built once, ahead of the switch; not every case uses them.
    const std::string count = std::to_string(problem.count);
    const std::string quoted = "'" + problem.shown + "'";
    switch (problem.kind) {
    case ProblemKind::None:
        // None has no text; it falls through to the empty string at the end.
        break;
    case ProblemKind::SeparatorLength:
        // Count 79 with a tab gives "79 hyphens and a tab after them: not a block separator
        // (exactly 80 start a block)".
        return count + " hyphens"
            + (problem.blank == BlankAfter::None ? "" : " and " + blankName(problem.blank) + " after them")
            + ": not a block separator (exactly 80 start a block)";
    case ProblemKind::SeparatorBlank:
        return count + " hyphens with " + blankName(problem.blank)
            + " after them: not a block separator (nothing may stand before or after the hyphens)";
    case ProblemKind::DividerLength:
        return quoted + " has " + count + " hyphens: not an answer divider (exactly 3 divide question from answer)";
    case ProblemKind::DividerBlank:
        return quoted + " ends with " + blankName(problem.blank) + ": not an answer divider";
    case ProblemKind::NoDivider:
        return "a block with no '---' line: all " + count + " of its lines read as its question";
    }
    // Reached for None, and for any value the switch does not list.
    return {};
}
