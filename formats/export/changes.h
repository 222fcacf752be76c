// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/shared/anchors.h"
#include "pagewords.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What changed since an earlier publish, read from the anchors' manifest: the list a page
// shows as "What's new" and release notes print, and each question's last change.

// One entry: what happened to a question, and when.
struct QuestionChange
{
    Change kind = Change::None;
    std::string date;
    // The question as it reads now, or as it read when it was removed.
    std::string title;
    // Where the question is on the page; "" for a removed one.
    std::string anchor;

    friend bool operator==(const QuestionChange &, const QuestionChange &) = default;
};

// The changes of the latest day on which a publish changed something: the questions in the
// manifest's order (the document's), then the removed ones. Publishing again without edits
// keeps the list as it was.
std::vector<QuestionChange> latestChanges(const std::vector<AnchorRecord> &manifest);

// Every day's changes, the latest day first, each as latestChanges() lists them. The manifest
// keeps a question's last change only: a question changed twice is news of its later day.
std::vector<std::vector<QuestionChange>> changesByDay(const std::vector<AnchorRecord> &manifest);

// The latest day the manifest records, of a first publish or a change; "" for none.
std::string newestDay(const std::vector<AnchorRecord> &manifest);

// The day (YYYY-MM-DD, in UTC) of a time in seconds since 1970; "" past the year 9999.
std::string dayOf(std::int64_t seconds);

// The id of the "What's new" section, which no question's anchor may take.
inline constexpr std::string_view WhatsNewId = "latest-changes";

// The "What's new" section of a page: a heading with its id and a list, every text escaped.
void appendWhatsNewHtml(std::string &out, const std::vector<QuestionChange> &changes,
                        const PageWords &words = EnglishWords);
void appendWhatsNewMarkdown(std::string &out, const std::vector<QuestionChange> &changes,
                            const PageWords &words = EnglishWords);
// The <li> of each change, its title a link to the question's anchor on the page at pageUrl
// ("" for this page) unless it was removed.
void appendChangeItemsHtml(std::string &out, const std::vector<QuestionChange> &changes, const PageWords &words,
                           std::string_view pageUrl = {});
// A question's "Last changed" line, for the place under its heading; nothing for "".
void appendLastChangedHtml(std::string &out, std::string_view date, const PageWords &words = EnglishWords);
void appendLastChangedMarkdown(std::string &out, std::string_view date, const PageWords &words = EnglishWords);

// The list for release notes, in plain text or in Markdown. Given the page's address, each
// question still there carries its own: "<address#anchor>" after it, or as its link.
enum class NotesFormat { Text, Markdown };
std::string changeNotes(const std::vector<QuestionChange> &changes, NotesFormat format,
                        const PageWords &words = EnglishWords, std::string_view pageUrl = {});
