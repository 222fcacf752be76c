// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkconfig.h"

#include "app/commandline/commandline.h"
#include "app/commandline/markupname.h"

#include <algorithm>
#include <filesystem>

namespace {

// Strips spaces and tabs from both ends, so "  fail-on \t" gives "fail-on"; a text of only spaces
// and tabs gives an empty view, which callers take as a blank line or a missing value.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Applies one key of the [check] section to config; where is the "file:line" its errors are given
// under, and folder is the configuration file's own folder, against which file names are resolved.
void setConfigValue(CheckConfig &config, const std::string &where, std::string_view key, std::string_view value,
                    const std::filesystem::path &folder)
{
    if (key == "disable") {
        const std::vector<CheckRule> rules = rulesNamed(where, value);
        // Each disable line adds its rules, so "disable = links" and a later "disable = empty"
        // turn both off; for the other keys a later line replaces an earlier one.
        config.disabled.insert(config.disabled.end(), rules.begin(), rules.end());
    } else if (key == "fail-on") {
        config.failOn = severityNamed(where, value);
    } else if (key == "markup") {
        config.markup = markupNamed(where, value);
    } else if (key == "anchors" || key == "words") {
        // With folder "docs" and "words = words.txt" the value becomes "docs/words.txt"; an
        // absolute value replaces the folder, as std::filesystem's operator/ does.
        if (value.empty())
            throw UsageError{where, std::string(key) + " needs a file name"};
        (key == "anchors" ? config.anchors : config.words) = (folder / std::string(value)).string();
    } else if (key == "lang") {
        config.language = languageNamed(where, value);
    } else if (key == "user-words") {
        if (value != "yes" && value != "no")
            throw UsageError{where, "user-words is yes or no"};
        // Only the exact words yes and no are accepted, so "Yes" or "true" is an error.
        config.userWords = value == "yes";
    } else {
        throw UsageError{where, "unknown key '" + std::string(key) + "' in [check]"};
    }
}

} // namespace

// Walks up from the FAQ file's absolute folder. The loop ends at the first folder holding the
// file, at the root, where a path is its own parent, or as soon as a filesystem call sets error,
// which then gives no configuration.
std::optional<std::string> findCheckConfig(const std::string &faqFile)
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::absolute(faqFile, error).parent_path();
    while (!error && !folder.empty()) {
        const std::filesystem::path candidate = folder / ".nobrex.conf";
        // Named from the current folder, as the FAQ file was, when it is below it.
        if (std::filesystem::exists(candidate, error))
            return std::filesystem::path(faqFile).is_absolute() ? candidate.string()
                                                                : std::filesystem::proximate(candidate, error).string();
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return std::nullopt;
}

// Keys count only inside a section whose trimmed name is check, so keys before any section or
// under other sections are skipped without being validated, and several [check] sections all apply
// in order.
CheckConfig readCheckConfig(const std::string &file)
{
    const std::string text = readFile(file);
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    CheckConfig config;
    bool inCheck = false;
    int number = 0;
    // readFile() gives CR LF line breaks.
    for (std::size_t start = 0; start < text.size(); ++number) {
        // A last line without CR LF ends at the text's end; start then passes text.size() and the
        // loop stops.
        const std::size_t end = std::min(text.find("\r\n", start), text.size());
        const std::string_view line = trimmed(std::string_view(text).substr(start, end - start));
        start = end + 2;
        // number counts from 0, so the third line is reported as "file:3".
        const std::string where = file + ":" + std::to_string(number + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                throw UsageError{where, "a section's name ends with ']'"};
            // "[ check ]" also selects the section, and "[]" gives an empty name, which is not
            // check.
            inCheck = trimmed(line.substr(1, line.size() - 2)) == "check";
            continue;
        }
        if (!inCheck)
            continue;
        // Only the first '=' splits, so "words = a=b.txt" has the value "a=b.txt".
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            throw UsageError{where, "expected 'key = value'"};
        setConfigValue(config, where, trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)), folder);
    }
    return config;
}

// Trims each comma-separated piece and skips empty ones, so "links, ,spelling," gives links and
// spelling, and a rule named twice is kept twice. An empty list or one of only commas throws
// "needs a rule".
std::vector<CheckRule> rulesNamed(const std::string &name, std::string_view list)
{
    std::vector<CheckRule> rules;
    std::size_t start = 0;
    // The <= lets the piece after the last comma be read: for "a,b", b runs from index 2 to the
    // end.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string_view word = trimmed(list.substr(start, end - start));
        start = end + 1;
        if (word.empty())
            continue;
        const std::optional<CheckRule> rule = ruleNamed(word);
        if (!rule)
            throw UsageError{name, "unknown rule '" + std::string(word)
                                       + "' (structure, empty, duplicate, links, spelling or publish)"};
        rules.push_back(*rule);
    }
    if (rules.empty())
        throw UsageError{name, "needs a rule"};
    return rules;
}

// The comparison is exact and case-sensitive: "Error" is rejected.
Severity severityNamed(const std::string &name, std::string_view value)
{
    if (value == "error")
        return Severity::Error;
    if (value == "warning")
        return Severity::Warning;
    throw UsageError{name, "'" + std::string(value) + "' is no severity (error or warning)"};
}

std::string languageNamed(const std::string &name, std::string_view value)
{
    // Only ASCII letters, digits, '_' and '-' pass, so "en_GB" is kept while "../en" or "en.GB" is
    // rejected; an empty value is rejected too.
    const bool plain = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!plain)
        throw UsageError{name, "'" + std::string(value) + "' is not a dictionary's name such as en_US"};
    return std::string(value);
}
