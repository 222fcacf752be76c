// SPDX-License-Identifier: GPL-3.0-or-later
#include "feed.h"

#include "htmltext.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace {

// An element holding escaped text, on a line of its own.
void appendElement(std::string &out, std::string_view name, std::string_view text)
{
    out.append("<").append(name).append(">");
    appendHtmlEscaped(out, text);
    out.append("</").append(name).append(">\n");
}

// Atom's dates are times: a day's changes are stamped at its start, in UTC as the day is.
void appendUpdated(std::string &out, std::string_view day)
{
    out.append("<updated>").append(day).append("T00:00:00Z</updated>\n");
}

// An id that stays the same from run to run when there is no address to make it from: a UUID
// (of version 8, "made by its program") from the hash of name.
std::string nameUuid(std::string_view name)
{
    const std::uint64_t high = answerHash(name);
    const std::uint64_t low = answerHash(name, high);
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "urn:uuid:%08x-%04x-8%03x-%04x-%012llx", unsigned(high >> 32),
                  unsigned(high >> 16) & 0xFFFFu, unsigned(high) & 0xFFFu, unsigned(0x8000u | ((low >> 48) & 0x3FFFu)),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFULL));
    return text.data();
}

void appendEntry(std::string &out, const std::vector<QuestionChange> &changes, const FeedHead &head,
                 const PageWords &words)
{
    const std::string &day = changes.front().date;
    out += "<entry>\n";
    appendElement(out, "id", head.pageUrl.empty() ? nameUuid(head.title + '\n' + day)
                                                  : head.pageUrl + '#' + std::string(WhatsNewId) + '-' + day);
    appendElement(out, "title", std::string(words.whatsNew) + " (" + day + ')');
    appendUpdated(out, day);
    if (!head.pageUrl.empty()) {
        out += "<link rel=\"alternate\" type=\"text/html\" href=\"";
        appendHtmlEscaped(out, head.pageUrl);
        out += "\"/>\n";
    }
    // XHTML rather than escaped HTML, so that a reader takes the list as it is.
    out += "<content type=\"xhtml\"><div xmlns=\"http://www.w3.org/1999/xhtml\"><ul>\n";
    appendChangeItemsHtml(out, changes, words, head.pageUrl);
    out += "</ul></div></content>\n</entry>\n";
}

} // namespace

std::string atomFeed(const std::vector<AnchorRecord> &manifest, const FeedHead &head, const PageWords &words)
{
    const std::vector<std::vector<QuestionChange>> days = changesByDay(manifest);
    std::string updated = days.empty() ? newestDay(manifest) : days.front().front().date;
    if (updated.empty())
        updated = head.today;
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\" xml:lang=\"";
    appendHtmlEscaped(out, head.language);
    out += "\">\n";
    appendElement(out, "id", head.pageUrl.empty() ? nameUuid(head.title) : head.pageUrl);
    appendElement(out, "title", head.title);
    appendUpdated(out, updated);
    out += "<author>\n";
    appendElement(out, "name", head.author);
    out += "</author>\n";
    if (!head.pageUrl.empty()) {
        out += "<link rel=\"alternate\" type=\"text/html\" href=\"";
        appendHtmlEscaped(out, head.pageUrl);
        out += "\"/>\n";
    }
    out += "<generator>nobrex-export</generator>\n";
    for (const std::vector<QuestionChange> &day : days)
        appendEntry(out, day, head, words);
    out += "</feed>\n";
    return out;
}
