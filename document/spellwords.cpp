// SPDX-License-Identifier: GPL-3.0-or-later
#include "spellwords.h"

#include "asciitext.h"

#include <string>

namespace {

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v' || c == 0xA0
        || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A letter of any script, as far as a dictionary cares: everything from Latin-1's letters
// on, less the blocks of punctuation, symbols and private use. Surrogates stand for
// characters outside the basic plane, mostly emoji and symbols, and break a word.
bool isLetter(char16_t c)
{
    if (c < 0x80)
        return isAsciiLetter(c);
    if (c < 0xC0 || c == 0xD7 || c == 0xF7)
        return false;
    if (c >= 0x2000 && c <= 0x2BFF)
        return false;
    if (c >= 0x3000 && c <= 0x303F)
        return false;
    if (c >= 0xD800 && c <= 0xF8FF)
        return false;
    if ((c >= 0xFE10 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF20) || c >= 0xFFF0)
        return false;
    return true;
}

bool isUpper(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

bool isApostrophe(char16_t c)
{
    return c == u'\'' || c == 0x2019;
}

bool contains(std::u16string_view text, std::u16string_view part)
{
    return text.find(part) != std::u16string_view::npos;
}

// A run of non-blank characters that is an address, a path or a file name as a whole.
bool isAddressOrPath(std::u16string_view chunk)
{
    if (contains(chunk, u"://") || chunk.starts_with(u"www.") || contains(chunk, u"/")
        || contains(chunk, u"\\"))
        return true;
    // A dot or an at sign with a letter or digit on both sides: example.org, faq.txt,
    // someone@example.org. A sentence's full stop has nothing after it.
    for (std::size_t i = 1; i + 1 < chunk.size(); ++i) {
        if (chunk[i] != u'.' && chunk[i] != u'@')
            continue;
        const char16_t before = chunk[i - 1];
        const char16_t after = chunk[i + 1];
        if ((isLetter(before) || isAsciiDigit(before)) && (isLetter(after) || isAsciiDigit(after)))
            return true;
    }
    return false;
}

bool isCompoundPart(std::u16string_view text, std::size_t i)
{
    const char16_t c = text[i];
    if (isLetter(c) || isAsciiDigit(c) || c == u'_' || (c >= 0x0300 && c <= 0x036F))
        return true;
    // A hyphen or an apostrophe joins only what stands on both sides of it.
    if ((c == u'-' || isApostrophe(c)) && i > 0 && i + 1 < text.size())
        return (isLetter(text[i - 1]) || isAsciiDigit(text[i - 1]))
            && (isLetter(text[i + 1]) || isAsciiDigit(text[i + 1]));
    return false;
}

bool isCheckedWord(std::u16string_view word)
{
    int letters = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (isLetter(word[i]))
            ++letters;
        if (i > 0 && isUpper(word[i]))
            return false; // API, QString, iPhone: a name, not a word
    }
    return letters > 0;
}

bool isAsciiLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

// The parts that end the names of split packages: libhunspell-dev, sed-doc, foo-utils.
bool isPackageLike(std::u16string_view compound)
{
    const std::size_t hyphen = compound.rfind(u'-');
    if (hyphen == std::u16string_view::npos)
        return false;
    for (char16_t c : compound)
        if (c != u'-' && !isAsciiLower(c))
            return false;
    static constexpr std::u16string_view Suffixes[] = {u"dev", u"doc", u"dbg", u"dbgsym", u"utils", u"common",
                                                       u"bin", u"tools", u"runtime", u"devel", u"headers", u"udeb"};
    const std::u16string_view last = compound.substr(hyphen + 1);
    for (std::u16string_view suffix : Suffixes)
        if (last == suffix)
            return true;
    return false;
}

// A possessive's "'s" is no part of the word to look up: Debian's, the user's.
std::size_t withoutPossessive(std::u16string_view word)
{
    if (word.size() > 2 && isApostrophe(word[word.size() - 2]) && word.back() == u's')
        return word.size() - 2;
    return word.size();
}

// Hands each word of a compound (well-known: well, known) to out; a compound with a digit or
// an underscore (qt6-base-dev, file_name) or a package's name (libhunspell-dev) is a name as
// a whole.
void addCompound(std::u16string_view line, std::size_t start, std::size_t end,
                 std::vector<SpellWord> &out)
{
    const std::u16string_view compound = line.substr(start, end - start);
    for (char16_t c : compound)
        if (isAsciiDigit(c) || c == u'_')
            return;
    if (isPackageLike(compound))
        return;
    std::size_t from = start;
    for (std::size_t i = start; i <= end; ++i) {
        if (i < end && line[i] != u'-')
            continue;
        const std::u16string_view word = line.substr(from, withoutPossessive(line.substr(from, i - from)));
        if (isCheckedWord(word))
            out.push_back({int(from), int(word.size())});
        from = i + 1;
    }
}

// A command-line option: -rn, --help, --regexp=x. A dash alone, or before a digit, is not one.
bool isOption(std::u16string_view chunk)
{
    const std::size_t dashes = chunk.starts_with(u"--") ? 2 : chunk.starts_with(u"-") ? 1 : 0;
    return dashes > 0 && chunk.size() > dashes && isAsciiLetter(chunk[dashes]);
}

void addChunk(std::u16string_view line, std::size_t start, std::size_t end,
              std::vector<SpellWord> &out)
{
    const std::u16string_view chunk = line.substr(start, end - start);
    if (isAddressOrPath(chunk) || isOption(chunk))
        return;
    std::size_t i = start;
    while (i < end) {
        if (!(isLetter(line[i]) || isAsciiDigit(line[i]) || line[i] == u'_')) {
            ++i;
            continue;
        }
        // Cut at the chunk's end, so that a hyphen there joins nothing.
        const std::u16string_view upToEnd = line.substr(0, end);
        std::size_t j = i;
        while (j < end && isCompoundPart(upToEnd, j))
            ++j;
        addCompound(line, i, j, out);
        i = j;
    }
}

// Where a quotation in single quotes that opens at i ends ('sed -n', or in typographic quotes), after brackets
// or double quotes before it; 0 when none opens there. An apostrophe inside a word (don't)
// neither opens nor closes one.
std::size_t closingQuote(std::u16string_view line, std::size_t i)
{
    while (i < line.size() && (line[i] == u'(' || line[i] == u'[' || line[i] == u'"' || line[i] == 0x201C))
        ++i;
    if (i >= line.size() || (line[i] != u'\'' && line[i] != 0x2018))
        return 0;
    const auto isWordCharacter = [&](std::size_t at) {
        return at < line.size() && (isLetter(line[at]) || isAsciiDigit(line[at]));
    };
    for (std::size_t j = i + 2; j < line.size(); ++j)
        if (isApostrophe(line[j]) && !isSpace(line[j - 1]) && !isWordCharacter(j + 1))
            return j;
    return 0;
}

// Where an HTML tag that opens at i ends (<div class="x">, </p>, <br/>, <!-- note -->), past its
// ">"; 0 when none opens there. A "<" before a blank or a digit is a comparison, and one
// never closed on the line is text.
std::size_t tagEnd(std::u16string_view line, std::size_t i)
{
    if (line[i] != u'<' || i + 1 >= line.size())
        return 0;
    const char16_t next = line[i + 1];
    const bool opens = isAsciiLetter(next) || next == u'!' || next == u'?'
        || (next == u'/' && i + 2 < line.size() && isAsciiLetter(line[i + 2]));
    if (!opens)
        return 0;
    const std::size_t close = line.find(u'>', i + 2);
    return close == std::u16string_view::npos ? 0 : close + 1;
}

} // namespace

std::vector<SpellWord> spellWords(std::u16string_view line)
{
    std::vector<SpellWord> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (isSpace(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == u'`') {
            // Code stays code up to the closing backtick; one left open is plain text.
            const std::size_t close = line.find(u'`', i + 1);
            if (close != std::u16string_view::npos) {
                i = close + 1;
                continue;
            }
            ++i;
            continue;
        }
        if (const std::size_t close = closingQuote(line, i); close != 0) {
            i = close + 1;
            continue;
        }
        if (const std::size_t end = tagEnd(line, i); end != 0) {
            i = end;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !isSpace(line[end]) && line[end] != u'`' && tagEnd(line, end) == 0)
            ++end;
        addChunk(line, i, end, words);
        i = end;
    }
    return words;
}

std::optional<std::size_t> countMisspelt(const TextWalk &walk, TextShape shape,
                                         const std::function<bool(std::u16string_view)> &isCorrect,
                                         const std::function<bool()> &stopped)
{
    std::size_t count = 0;
    bool stop = false;
    CodeLines code(shape);
    // A line cut between pieces is gathered here; a whole one is read where it lies.
    std::u16string partial;
    const auto countLine = [&](std::u16string_view line) {
        if (code.take(line)) {
            stop = stopped();
            return !stop;
        }
        for (const SpellWord &word : spellWords(line))
            if (!isCorrect(line.substr(std::size_t(word.start), std::size_t(word.length))))
                ++count;
        stop = stopped();
        return !stop;
    };
    const bool whole = walk([&](std::u16string_view piece) {
        std::size_t from = 0;
        for (std::size_t i = 0; i < piece.size(); ++i) {
            if (piece[i] != u'\n' && piece[i] != 0x2029)
                continue;
            bool goOn;
            if (partial.empty()) {
                goOn = countLine(piece.substr(from, i - from));
            } else {
                partial.append(piece.substr(from, i - from));
                goOn = countLine(partial);
                partial.clear();
            }
            if (!goOn)
                return false;
            from = i + 1;
        }
        partial.append(piece.substr(from));
        return true;
    });
    if (stop || !whole || !countLine(partial))
        return std::nullopt;
    return count;
}
