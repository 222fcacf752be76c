// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <set>
#include <string>

// The list of ignored problem lines that a repository keeps beside its FAQ, so that what the
// editor was told to ignore is ignored by nobrex-check in CI too: faq.ignored beside faq.txt,
// one line's text a line, as the FAQ holds the line's bytes. The editor and the checker read
// it alike. A link, anything but a plain file, or a file over a megabyte is left unread: it
// could put the FAQ's problems out of sight, or stall a reader.

// The name of the list beside faqFile: its name with ".ignored" in place of its extension.
std::string ignoredListBeside(const std::string &faqFile);

struct IgnoredListRead
{
    // Nothing when the list is not there or was left unread.
    std::optional<std::set<std::string>> texts;
    // Why it was left unread; empty otherwise.
    std::string skipped;
};
IgnoredListRead readIgnoredBeside(const std::string &faqFile);

// Replaces the list beside faqFile with texts, as a save does. Throws EFCreateError or
// EWriteError as saveFaqFile().
void writeIgnoredBeside(const std::string &faqFile, const std::set<std::string> &texts);
