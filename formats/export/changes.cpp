// SPDX-License-Identifier: GPL-3.0-or-later
#include "changes.h"

#include "htmltext.h"
#include "markdowntext.h"

#include <algorithm>
#include <array>
#include <functional>
#include <chrono>
#include <cstdio>

namespace {

// A section is no question: added, renamed or removed, it is news of its questions alone.
bool isListed(const AnchorRecord &record)
{
    // A record with no lastChanged, and any section, is never listed. A removed record is listed
    // only when its change is Removed; any other record is listed when its change is neither None
    // nor Removed.
    if (record.lastChanged.empty() || record.isSection)
        return false;
    if (record.removed)
        return record.change == Change::Removed;
    return record.change != Change::None && record.change != Change::Removed;
}

// What a reader is shown for a question that shows nothing.
std::string_view shownTitle(const QuestionChange &change, const PageWords &words)
{
    // The title falls back to the untitled text from words.
    return change.title.empty() ? words.untitled : change.title;
}

// "Added: ", the start of an entry.
void appendLabel(std::string &out, Change kind, const PageWords &words)
{
    // The label text is looked up by the Change value's position in words.changes.
    out += words.changes[std::size_t(kind)];
    out += words.labelEnd;
}

void appendTime(std::string &out, std::string_view date)
{
    // The date is escaped twice, once as the datetime attribute and once as the visible text.
    out += "<time datetime=\"";
    appendHtmlText(out, date);
    out += "\">";
    appendHtmlText(out, date);
    out += "</time>";
}

} // namespace

std::vector<std::vector<QuestionChange>> changesByDay(const std::vector<AnchorRecord> &manifest)
{
    // Days are compared as strings, sorted latest first and then deduplicated, so that each index
    // of byDay stands for one day.
    std::vector<std::string> days;
    for (const AnchorRecord &record : manifest) {
        if (isListed(record))
            days.push_back(record.lastChanged);
    }
    std::sort(days.begin(), days.end(), std::greater<>());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    std::vector<std::vector<QuestionChange>> byDay(days.size());
    for (const AnchorRecord &record : manifest) {
        if (!isListed(record))
            continue;
        // lower_bound over the descending list, with greater<>, lands exactly on the record's own
        // day, which is always present because it was collected above.
        const auto day = std::lower_bound(days.begin(), days.end(), record.lastChanged, std::greater<>());
        // Records are appended in manifest order, so each day keeps that order. An empty title
        // falls back to the record's words. A record that is not removed gives its first anchor,
        // so it is taken to have one.
        byDay[std::size_t(day - days.begin())].push_back(
            {record.change, record.lastChanged, record.title.empty() ? record.words : record.title,
             record.removed ? std::string() : record.anchors.front()});
    }
    return byDay;
}

std::vector<QuestionChange> latestChanges(const std::vector<AnchorRecord> &manifest)
{
    std::vector<std::vector<QuestionChange>> byDay = changesByDay(manifest);
    // An empty manifest gives an empty list; otherwise the first day is the latest.
    return byDay.empty() ? std::vector<QuestionChange>() : std::move(byDay.front());
}

std::string newestDay(const std::vector<AnchorRecord> &manifest)
{
    std::string newest;
    // The empty starting string compares below any date, so it is returned only when the manifest
    // holds none.
    for (const AnchorRecord &record : manifest)
        newest = std::max({newest, record.firstPublished, record.lastChanged});
    return newest;
}

std::string dayOf(std::int64_t seconds)
{
    using namespace std::chrono;
    // floor<days> rounds toward the past, so a negative time such as -1 falls on the day before
    // the epoch, not on the epoch's own day.
    const year_month_day day{floor<days>(sys_seconds(std::chrono::seconds(seconds)))};
    const int y = int(day.year());
    // Only years 0 to 9999 are written, which keeps the year at exactly four digits.
    if (y < 0 || y > 9999)
        return {};
    // 16 bytes hold the ten characters of YYYY-MM-DD and the terminating NUL with room to spare.
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02u", y, unsigned(day.month()), unsigned(day.day()));
    return text.data();
}

void appendWhatsNewHtml(std::string &out, const std::vector<QuestionChange> &changes, const PageWords &words)
{
    out += "<section aria-labelledby=\"";
    out += WhatsNewId;
    out += "\">\n<h2 id=\"";
    out += WhatsNewId;
    out += "\">";
    out += words.whatsNew;
    out += "</h2>\n<p>";
    // With no changes, the section holds only the noChanges paragraph and no list.
    if (changes.empty()) {
        out += words.noChanges;
        out += "</p>\n</section>\n";
        return;
    }
    out += words.changedOn;
    // The day shown is taken from the first entry.
    appendTime(out, changes.front().date);
    out += words.changedOnEnd;
    out += "</p>\n<ul>\n";
    appendChangeItemsHtml(out, changes, words);
    out += "</ul>\n</section>\n";
}

void appendChangeItemsHtml(std::string &out, const std::vector<QuestionChange> &changes, const PageWords &words,
                           std::string_view pageUrl)
{
    for (const QuestionChange &change : changes) {
        out += "<li>";
        appendLabel(out, change.kind, words);
        if (!change.anchor.empty()) {
            out += "<a href=\"";
            // The page address is escaped as an attribute value; the anchor follows the '#'.
            appendHtmlEscaped(out, pageUrl);
            out += '#';
            appendHtmlText(out, change.anchor);
            out += "\">";
        }
        appendHtmlText(out, shownTitle(change, words));
        // The closing tags match what was opened: "</a>" only when a link was started.
        out += change.anchor.empty() ? "</li>\n" : "</a></li>\n";
    }
}

void appendWhatsNewMarkdown(std::string &out, const std::vector<QuestionChange> &changes, const PageWords &words)
{
    // A Markdown heading carries no id, so an empty HTML anchor before it gives the section its
    // WhatsNewId target.
    out += "<a id=\"";
    out += WhatsNewId;
    out += "\"></a>\n\n## ";
    out += words.whatsNew;
    out += "\n\n";
    if (changes.empty()) {
        out += words.noChanges;
        out += "\n\n";
        return;
    }
    out += words.changedOn;
    // Unlike the HTML section, the date and the anchor below go into the Markdown unescaped; only
    // the title passes through appendMarkdownText.
    out += changes.front().date;
    out += words.changedOnEnd;
    out += "\n\n";
    for (const QuestionChange &change : changes) {
        out += "- ";
        appendLabel(out, change.kind, words);
        if (!change.anchor.empty())
            out += '[';
        appendMarkdownText(out, shownTitle(change, words), MarkdownPlace::Paragraph);
        if (!change.anchor.empty()) {
            out += "](#";
            out += change.anchor;
            out += ')';
        }
        out += '\n';
    }
    out += '\n';
}

void appendLastChangedHtml(std::string &out, std::string_view date, const PageWords &words)
{
    // An empty date writes nothing at all, not even an empty paragraph.
    if (date.empty())
        return;
    out += "<p class=\"changed\">";
    out += words.lastChanged;
    appendTime(out, date);
    out += "</p>\n";
}

void appendLastChangedMarkdown(std::string &out, std::string_view date, const PageWords &words)
{
    if (date.empty())
        return;
    out += '*';
    out += words.lastChanged;
    out += date;
    out += "*\n\n";
}

std::string changeNotes(const std::vector<QuestionChange> &changes, NotesFormat format, const PageWords &words,
                        std::string_view pageUrl)
{
    const bool markdown = format == NotesFormat::Markdown;
    // With no changes, both formats return only the noChanges line, with no heading.
    if (changes.empty())
        return std::string(words.noChanges) + '\n';
    std::string notes = markdown ? "## " : "";
    notes += words.whatsNew;
    notes += " (";
    notes += changes.front().date;
    notes += markdown ? ")\n\n" : ")\n";
    for (const QuestionChange &change : changes) {
        // A link needs both the page address and an anchor, so removed questions and notes without
        // a pageUrl stay plain.
        const bool linked = !pageUrl.empty() && !change.anchor.empty();
        // In Text with pageUrl "u" and anchor "a", a line reads "  " + label + title + " <u#a>";
        // in Markdown it reads "- " + label + "[" + title + "](<u#a>)".
        notes += markdown ? "- " : "  ";
        appendLabel(notes, change.kind, words);
        if (markdown && linked)
            notes += '[';
        if (markdown)
            appendMarkdownText(notes, shownTitle(change, words), MarkdownPlace::Paragraph);
        else
            notes += shownTitle(change, words);
        // In angle brackets, where an address ends is plain in text and in Markdown alike.
        if (linked)
            notes.append(markdown ? "](<" : " <").append(pageUrl).append("#").append(change.anchor).append(">");
        if (markdown && linked)
            notes += ')';
        notes += '\n';
    }
    return notes;
}
