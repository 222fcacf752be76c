// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/shared/anchors.h"
#include "checkfinding.h"
#include "formats/export/commonmark.h"
#include "spellcheck.h"

#include <array>
#include <set>
#include <string>
#include <vector>

// The checks nobrex-check runs on a FAQ.
struct CheckOptions
{
    std::array<bool, AllCheckRules.size()> enabled = {true, true, true, true, true, true};
    Markup markup = Markup::Plain;
    // The manifest of the page published before, when there is one; the publish rule runs
    // only with one.
    std::vector<AnchorRecord> manifest;
    // The spelling rule runs only with a dictionary.
    const WordCheck *spelling = nullptr;
    // The texts of the lines whose structure problems and near-duplicate questions the editor
    // was told to ignore; as the file holds them.
    std::set<std::string> ignored;

    bool has(CheckRule rule) const { return enabled[std::size_t(rule)]; }
};

// The findings of every rule enabled, ordered by line and column. bytes: a file as
// readFaqFile() gives it, read as the editor reads it (its first NUL ends it).
std::vector<Finding> checkFaq(std::string bytes, const CheckOptions &options);
