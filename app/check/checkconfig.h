// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/check/checkfinding.h"
#include "formats/shared/markup.h"

#include <optional>
#include <string>
#include <vector>

// The [check] section of a .nobrex.conf, which a repository keeps beside its FAQ:
//   [check]
//   disable = duplicate, empty
//   fail-on = warning
//   markup = markdown
//   anchors = faq.anchors
//   lang = en_GB
//   words = words.txt
//   user-words = yes
// Blank lines and lines starting with '#' or ';' are skipped, and so are other sections,
// which are other programs' business. A file name is relative to the file's folder.
struct CheckConfig
{
    std::vector<CheckRule> disabled;
    std::optional<Severity> failOn;
    std::optional<Markup> markup;
    std::optional<std::string> anchors;
    std::optional<std::string> language;
    std::optional<std::string> words;
    // Whether the editor's list of the user's own words counts too.
    std::optional<bool> userWords;
};

// The .nobrex.conf nearest to faqFile: in its folder, else the closest folder above; nothing
// when there is none.
std::optional<std::string> findCheckConfig(const std::string &faqFile);

// UsageError "<file>:<line>" on a line it cannot read; FileError when it cannot be read.
CheckConfig readCheckConfig(const std::string &file);

// The values an option and a config line share; a UsageError on name otherwise.
std::vector<CheckRule> rulesNamed(const std::string &name, std::string_view list);
Severity severityNamed(const std::string &name, std::string_view value);
// A dictionary is a file name: nothing that leads to another folder.
std::string languageNamed(const std::string &name, std::string_view value);
