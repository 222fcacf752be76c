// SPDX-License-Identifier: GPL-3.0-or-later
#include "changes.h"

#include "htmltext.h"
#include "markdowntext.h"

#include <array>
#include <chrono>
#include <cstdio>

namespace {

// A record is listed only when it has a date. A removed question is listed only as a removal, and
// one still present only for a change other than None or Removed.
bool isListed(const AnchorRecord &record)
{
    if (record.lastChanged.empty())
        return false;
    if (record.removed)
        return record.change == Change::Removed;
    return record.change != Change::None && record.change != Change::Removed;
}

std::string_view labelOf(Change kind)
{
    // The labels are read by the enumerator's value, so their order must follow that of Change's
    // enumerators.
    static constexpr std::array<std::string_view, 6> Labels = {
        "Changed", "Added", "Reworded", "Answer changed", "Reworded, answer changed", "Removed"};
    return Labels[std::size_t(kind)];
}

// What a reader is shown for a question that shows nothing.
std::string_view shownTitle(const QuestionChange &change)
{
    return change.title.empty() ? std::string_view("(a question without text)") : change.title;
}

void appendTime(std::string &out, std::string_view date)
{
    // The date is written twice, escaped both times: once as the machine-readable datetime
    // attribute and once as the text shown.
    out += "<time datetime=\"";
    appendHtmlText(out, date);
    out += "\">";
    appendHtmlText(out, date);
    out += "</time>";
}

} // namespace

std::vector<QuestionChange> latestChanges(const std::vector<AnchorRecord> &manifest)
{
    // Dates compare as text, which is date order for the four-digit year-month-day form that dayOf
    // gives. When no record is listed, latest stays empty, and the second pass keeps nothing
    // because isListed rejects empty dates.
    std::string latest;
    for (const AnchorRecord &record : manifest) {
        if (isListed(record) && record.lastChanged > latest)
            latest = record.lastChanged;
    }
    std::vector<QuestionChange> changes;
    for (const AnchorRecord &record : manifest) {
        // Only records of the latest day are kept, in manifest order, so every change returned
        // shares one date.
        if (!isListed(record) || record.lastChanged != latest)
            continue;
        // The title falls back to the question's words. A removed question gets no anchor; one
        // still present takes its first anchor, the current one.
        QuestionChange change{record.change, record.lastChanged, record.title.empty() ? record.words : record.title,
                              record.removed ? std::string() : record.anchors.front()};
        changes.push_back(std::move(change));
    }
    return changes;
}

std::string dayOf(std::int64_t seconds)
{
    using namespace std::chrono;
    // floor rounds down rather than toward zero, so times before 1970 land on the right day: -1
    // gives 1969-12-31 and 86399 gives 1970-01-01.
    const year_month_day day{floor<days>(sys_seconds(std::chrono::seconds(seconds)))};
    const int y = int(day.year());
    // Years outside 0 to 9999 give an empty text, so every day returned has exactly four year
    // digits.
    if (y < 0 || y > 9999)
        return {};
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02u-%02u", y, unsigned(day.month()), unsigned(day.day()));
    return text.data();
}

void appendWhatsNewHtml(std::string &out, const std::vector<QuestionChange> &changes)
{
    out += "<section aria-labelledby=\"";
    out += WhatsNewId;
    out += "\">\n<h2 id=\"";
    out += WhatsNewId;
    out += "\">What's new</h2>\n";
    if (changes.empty()) {
        out += "<p>No question has changed since the first publish.</p>\n</section>\n";
        return;
    }
    out += "<p>Changed on ";
    // The front's date stands for all of them, because the changes passed in share one day.
    appendTime(out, changes.front().date);
    out += ":</p>\n<ul>\n";
    for (const QuestionChange &change : changes) {
        out += "<li>";
        out += labelOf(change.kind);
        out += ": ";
        // Without an anchor (a removed question), the title is shown as plain text with no link.
        if (!change.anchor.empty()) {
            out += "<a href=\"#";
            appendHtmlText(out, change.anchor);
            out += "\">";
        }
        appendHtmlText(out, shownTitle(change));
        out += change.anchor.empty() ? "</li>\n" : "</a></li>\n";
    }
    out += "</ul>\n</section>\n";
}

void appendWhatsNewMarkdown(std::string &out, const std::vector<QuestionChange> &changes)
{
    // The explicit anchor gives the section the id WhatsNewId, whatever id a renderer would give
    // the heading.
    out += "<a id=\"";
    out += WhatsNewId;
    out += "\"></a>\n\n## What's new\n\n";
    if (changes.empty()) {
        out += "No question has changed since the first publish.\n\n";
        return;
    }
    out += "Changed on ";
    out += changes.front().date;
    out += ":\n\n";
    for (const QuestionChange &change : changes) {
        out += "- ";
        out += labelOf(change.kind);
        out += ": ";
        if (!change.anchor.empty())
            out += '[';
        // The title is escaped as paragraph text. The anchor is written unescaped into the link
        // target.
        appendMarkdownText(out, shownTitle(change), MarkdownPlace::Paragraph);
        if (!change.anchor.empty()) {
            out += "](#";
            out += change.anchor;
            out += ')';
        }
        out += '\n';
    }
    out += '\n';
}

void appendLastChangedHtml(std::string &out, std::string_view date)
{
    // With no date, nothing at all is written.
    if (date.empty())
        return;
    out += "<p class=\"changed\">Last changed ";
    appendTime(out, date);
    out += "</p>\n";
}

void appendLastChangedMarkdown(std::string &out, std::string_view date)
{
    if (date.empty())
        return;
    out += "*Last changed ";
    out += date;
    out += "*\n\n";
}

std::string changeNotes(const std::vector<QuestionChange> &changes, NotesFormat format)
{
    const bool markdown = format == NotesFormat::Markdown;
    std::string notes;
    // An empty list gives the same sentence the page sections show, with no heading.
    if (changes.empty())
        return "No question has changed since the first publish.\n";
    notes += markdown ? "## What's new (" : "What's new (";
    notes += changes.front().date;
    notes += markdown ? ")\n\n" : ")\n";
    for (const QuestionChange &change : changes) {
        // Plain text indents each change by two spaces and leaves the title as it is. Markdown
        // makes a list item and escapes the title.
        notes += markdown ? "- " : "  ";
        notes += labelOf(change.kind);
        notes += ": ";
        if (markdown)
            appendMarkdownText(notes, shownTitle(change), MarkdownPlace::Paragraph);
        else
            notes += shownTitle(change);
        notes += '\n';
    }
    return notes;
}
