// SPDX-License-Identifier: GPL-3.0-or-later
#include "spellingrule.h"

#include "document/codepage.h"
#include "document/languagechoice.h"
#include "document/spellwords.h"

#include <algorithm>
#include <unordered_map>

namespace {

// A line of valid UTF-8 as UTF-16, as the text area holds it.
std::u16string utf16Of(std::string_view line)
{
    std::u16string out;
    // The result never has more UTF-16 units than the line has bytes: a four-byte character
    // becomes two units and a shorter one becomes one.
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size();) {
        const char32_t code = nextUtf8Character(line, i);
        // Code points above the BMP become a surrogate pair. For U+1F600, 0xF600 >> 10 is 0x3D,
        // giving 0xD83D, and 0xF600 & 0x3FF is 0x200, giving 0xDE00.
        if (code >= 0x10000) {
            out += char16_t(0xD800 + ((code - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += char16_t(code);
        }
    }
    return out;
}

std::string utf8Of(std::u16string_view word)
{
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char32_t code = word[i];
        // Only a high surrogate directly followed by a low one is joined into one code point. A
        // lone surrogate goes to appendUtf8 as it is.
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < word.size() && word[i + 1] >= 0xDC00 && word[i + 1] < 0xE000)
            code = 0x10000 + ((code - 0xD800) << 10) + (word[++i] - 0xDC00);
        appendUtf8(out, code);
    }
    return out;
}

// The words of a line the spelling check looks at: the editor's own choice.
std::vector<SpellWord> checkedWords(std::u16string_view line)
{
    return spellWords(line);
}

} // namespace

std::vector<Finding> spellingFindings(const std::vector<std::string_view> &lines, const WordCheck &words)
{
    // known caches the dictionary's answer for each distinct word. A misspelled word still yields
    // a finding at every place it occurs, and suggest is asked again each time.
    std::unordered_map<std::string, bool> known;
    std::vector<Finding> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string line = utf16Of(lines[i]);
        for (const SpellWord &at : checkedWords(line)) {
            // at.start and at.length count UTF-16 units, so the finding's columns are UTF-16
            // offsets, as in the text area.
            std::string word = utf8Of(std::u16string_view(line).substr(std::size_t(at.start), std::size_t(at.length)));
            // try_emplace inserts a placeholder; only a newly added word is passed to isCorrect.
            auto [entry, added] = known.try_emplace(word, true);
            if (added)
                entry->second = words.isCorrect(word);
            if (entry->second)
                continue;
            // Lines and columns count from 0; the finding spans the word on line i alone.
            Finding finding{int(i), at.start, int(i), at.start + at.length, CheckRule::Spelling, Severity::Warning,
                            "'" + word + "' is not in the " + words.language + " dictionary", {}};
            if (words.suggest)
                finding.suggestions = words.suggest(word);
            found.push_back(std::move(finding));
        }
    }
    return found;
}

std::vector<std::string> sampledWords(std::string_view text)
{
    // A continuation byte has the form 10xxxxxx. Checking i < text.size() lets end equal the size
    // without reading past the text.
    const auto isContinuation = [&](std::size_t i) { return i < text.size() && (text[i] & 0xC0) == 0x80; };
    // Read by bytes; a place or an end inside a character moves to the character's start.
    const std::vector<std::u16string> words = sampleSpellWords(text.size(), [&](std::size_t at, std::size_t length) {
        std::size_t end = std::min(text.size(), at + length);
        // With a two-byte character at bytes 1-2, at = 2 moves on to 3 and end = 2 moves back to
        // 1. The bounds keep at <= end, so the piece may be empty, but no half character reaches
        // utf16Of.
        while (isContinuation(at) && at < end)
            ++at;
        while (isContinuation(end) && end > at)
            --end;
        return utf16Of(text.substr(at, end - at));
    });
    std::vector<std::string> utf8;
    utf8.reserve(words.size());
    for (const std::u16string &word : words)
        utf8.push_back(utf8Of(word));
    return utf8;
}
