// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What nobrex-check finds in a FAQ, each finding under a rule that can be turned off.

enum class CheckRule { Structure, Empty, Duplicate, Links, Spelling, Publish };
inline constexpr std::array AllCheckRules{CheckRule::Structure, CheckRule::Empty,    CheckRule::Duplicate,
                                          CheckRule::Links,     CheckRule::Spelling, CheckRule::Publish};

std::string_view ruleName(CheckRule rule);
std::optional<CheckRule> ruleNamed(std::string_view name);

// Warning sorts below error, so that "at or above" compares.
enum class Severity { Warning, Error };

std::string_view severityName(Severity severity);

struct Finding
{
    // From 0. Columns count the line's characters as the editor does, in UTF-16 units; end
    // is one past the last character found.
    int line = 0;
    int column = 0;
    int endLine = 0;
    int endColumn = 0;
    CheckRule rule = CheckRule::Structure;
    Severity severity = Severity::Error;
    std::string message;
    // What could replace the text found, when there is a likely one.
    std::vector<std::string> suggestions;
};
