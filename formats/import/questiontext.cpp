// SPDX-License-Identifier: GPL-3.0-or-later
#include "questiontext.h"

#include "document/asciitext.h"

#include <array>
#include <cctype>

namespace {

// Without numbering such as "1.", "1.2)", "(4)", "4b.", "Q3:" or "#12".
std::string_view withoutNumbering(std::string_view text)
{
    // Trace "4b. Why?": the digit run takes "4", the lower-case letter takes "b" and the "."
    // closes the mark. The blank after it lets "Why?" through. Without a blank after the mark, as
    // in "1.5GB", the text comes back whole.
    text = trimmedOf(text, isSpaceOrBreak);
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '(' || text[i] == '#'))
        ++i;
    const std::size_t digits = i;
    // Dots join the run, so "1.2.3" is read as one number and the dot of "1." is taken here.
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
        ++i;
    if (i == digits)
        return text;
    if (i < text.size() && std::islower(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == ')' || text[i] == ':' || text[i] == '.'))
        ++i;
    return i < text.size() && isSpaceOrBreak(text[i]) ? trimmedOf(text.substr(i), isSpaceOrBreak) : text;
}

bool hasGreek(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0xCE || byte == 0xCF)
            return true;
    }
    return false;
}

// Case counts. The word is tried before the letter, because "Question:" read as a Q would fail at
// the "u". Trace "Q12: Why": the letter gives 1, the digits reach 3, the colon 4 and the blank 5.
// "Qt: x" and "Q:x" give 0, while a mark at the very end, "A.", gives 2.
std::size_t marker(std::string_view text, char letter, std::string_view word)
{
    std::size_t i = 0;
    if (text.starts_with(word))
        i = word.size();
    else if (!text.empty() && text.front() == letter)
        i = 1;
    else
        return 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    if (i >= text.size() || (text[i] != ':' && text[i] != '.' && text[i] != ')'))
        return 0;
    ++i;
    if (i < text.size() && !isSpaceOrBreak(text[i]))
        return 0;
    while (i < text.size() && isSpaceOrBreak(text[i]))
        ++i;
    return i;
}

} // namespace

bool asksQuestion(std::string_view text)
{
    text = trimmedOf(text, isSpaceOrBreak);
    // Closing emphasis, quotes and backticks are stripped first, so "**Why?**" and "`Why?`" both
    // ask.
    while (!text.empty() && std::string_view("*_\"'`").find(text.back()) != std::string_view::npos)
        text.remove_suffix(1);
    text = trimmedOf(text, isSpaceOrBreak);
    // A trailing ';' asks only in text that holds Greek, where it serves as the question mark;
    // elsewhere it ends a clause.
    if (text.ends_with('?') || text.ends_with("\xEF\xBC\x9F") || text.ends_with("\xD8\x9F")
        || text.ends_with("\xCD\xBE") || (text.ends_with(';') && hasGreek(text)))
        return true;
    // The marker must leave text after it, so a bare "Q:" asks nothing.
    return qMarker(text) > 0 && qMarker(text) < text.size();
}

bool soundsLikeQuestion(std::string_view text)
{
    static constexpr std::array<std::string_view, 34> Asking = {
        "how", "why", "what", "when", "where", "who", "which", "can", "could", "does", "do", "did",
        "is", "are", "was", "were", "will", "would", "should", "shall", "may", "might", "must",
        "has", "have", "isn't", "aren't", "doesn't", "don't", "can't", "won't", "whom", "whose", "am"};
    // The first word runs to the first blank with its punctuation kept, so "Why," matches nothing.
    // A text of a single word never sounds like a question, and neither does a plain heading.
    const std::string words = asciiLowered(withoutNumbering(text));
    const std::string first = words.substr(0, words.find_first_of(" \t"));
    if (first == words || isPlainHeading(text) || words.starts_with("what's new"))
        return false;
    for (const std::string_view word : Asking) {
        if (first == word)
            return true;
    }
    return false;
}

bool opensWithNumber(std::string_view text)
{
    // Numbering counts only when withoutNumbering takes it off, which needs a blank and more text
    // after it, so "12." alone gives false.
    return withoutNumbering(text).size() < trimmedOf(text, isSpaceOrBreak).size();
}

bool isPlainHeading(std::string_view text)
{
    static constexpr std::array<std::string_view, 40> Plain = {
        "introduction", "overview", "about", "license", "licence", "licensing", "contents",
        "table of contents", "toc", "see also", "contributing", "contributors", "credits", "authors",
        "acknowledgements", "acknowledgments", "references", "links", "resources", "changelog",
        "changes", "history", "summary", "conclusion", "notes", "support", "contact", "feedback",
        "faq", "faqs", "frequently asked questions", "general", "questions", "other", "miscellaneous",
        "glossary", "index", "footnotes", "copyright", "disclaimer"};
    std::string words = asciiLowered(withoutNumbering(text));
    // Trailing colons and periods go, so "License:" and "3. Contents." both match. The whole text
    // must equal an entry, so "About this tool" is not plain.
    while (!words.empty() && (words.back() == ':' || words.back() == '.'))
        words.pop_back();
    for (const std::string_view word : Plain) {
        if (words == word)
            return true;
    }
    return false;
}

std::size_t qMarker(std::string_view text)
{
    return marker(text, 'Q', "Question");
}

std::size_t aMarker(std::string_view text)
{
    return marker(text, 'A', "Answer");
}

std::string tidiedQuestion(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // blank marks a space still owed, written only before the next word, so blanks never open or
    // close a line. Trace "  a \t b \n\n c": the leading blanks are dropped, the run between a and
    // b becomes one space, and the empty line adds nothing, giving "a b\nc".
    bool blank = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            while (!out.empty() && out.back() == ' ')
                out.pop_back();
            if (!out.empty() && out.back() != '\n')
                out += '\n';
            blank = false;
            ++i;
        } else if (isSpaceOrBreak(c)) {
            blank = !out.empty() && out.back() != '\n';
            ++i;
        } else {
            // A word at a time: every question of a long document passes here, some of them twice.
            std::size_t end = i + 1;
            while (end < text.size() && !isSpaceOrBreak(text[end]))
                ++end;
            if (blank)
                out += ' ';
            blank = false;
            out.append(text.substr(i, end - i));
            i = end;
        }
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

std::string htmlText(std::string_view html)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> Entities = {{
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "}}};
    std::string out;
    for (std::size_t i = 0; i < html.size();) {
        // A tag is dropped up to its '>', and a '<' with no '>' after it drops the rest of the
        // text. Any tag starting "<br", such as "<br/>", gives a line break.
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            if (html.compare(i, 3, "<br") == 0)
                out += '\n';
            i = end == std::string_view::npos ? html.size() : end + 1;
            continue;
        }
        bool entity = false;
        if (html[i] == '&') {
            // Only the six listed entities are read; any other, such as "&copy;", stays as
            // written.
            for (const auto &[name, character] : Entities) {
                if (html.compare(i, name.size(), name) == 0) {
                    out += character;
                    i += name.size();
                    entity = true;
                    break;
                }
            }
        }
        if (!entity)
            out += html[i++];
    }
    return out;
}

std::string takenOffNote(std::string_view what, std::size_t count, std::string_view noun)
{
    // A count of 1 keeps the noun singular, and any other count adds "s": ("Numbering", 2,
    // "question") gives "Numbering taken off 2 questions, this the first".
    return std::string(what) + " taken off " + std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s")
        + ", this the first";
}
