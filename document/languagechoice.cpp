// SPDX-License-Identifier: GPL-3.0-or-later
#include "languagechoice.h"

#include "spellwords.h"

#include <algorithm>

namespace {

// Enough places that a FAQ in two languages is seen in both, each read small enough that
// the sample of a 30 MB text costs a fraction of a second.
constexpr std::size_t Places = 64;
constexpr std::size_t Window = 4096;
constexpr std::size_t MostTried = 3;

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == 0x2029;
}

// The words of one window; a word that touches an end of the window where the text goes on
// may be part of a longer one, and is left out.
void takeWords(std::u16string_view window, bool startsText, bool endsText, std::vector<std::u16string> &words)
{
    std::size_t from = 0;
    while (from <= window.size()) {
        std::size_t end = from;
        while (end < window.size() && !isLineBreak(window[end]))
            ++end;
        const std::u16string_view line = window.substr(from, end - from);
        for (const SpellWord &word : spellWords(line)) {
            const std::size_t start = from + std::size_t(word.start);
            if ((start == 0 && !startsText) || (start + std::size_t(word.length) == window.size() && !endsText))
                continue;
            words.emplace_back(line.substr(std::size_t(word.start), std::size_t(word.length)));
        }
        from = end + 1;
    }
}

} // namespace

std::vector<std::string> languagesToTry(const std::vector<std::string> &installed, const std::string &locale,
                                        const std::string &preferred)
{
    const auto has = [&](const std::string &name) {
        return !name.empty() && std::find(installed.begin(), installed.end(), name) != installed.end();
    };
    const auto firstOf = [&](const std::string &exact, const std::string &prefix) -> std::string {
        if (has(exact))
            return exact;
        for (const std::string &language : installed)
            if (language.starts_with(prefix))
                return language;
        return {};
    };
    const std::string tongue = locale.substr(0, locale.find('_'));
    std::vector<std::string> tried;
    for (const std::string &choice : {preferred, tongue.empty() ? std::string() : firstOf(locale, tongue + '_'),
                                      firstOf("en_US", "en_")}) {
        if (has(choice) && std::find(tried.begin(), tried.end(), choice) == tried.end())
            tried.push_back(choice);
    }
    for (const std::string &other : installed) {
        if (tried.size() >= MostTried)
            break;
        if (std::find(tried.begin(), tried.end(), other) == tried.end())
            tried.push_back(other);
    }
    tried.resize(std::min(tried.size(), MostTried));
    return tried;
}

std::vector<std::u16string> sampleSpellWords(std::size_t size, const TextReader &read, std::size_t most)
{
    std::vector<std::u16string> words;
    const std::size_t places = std::min(Places, (size + Window - 1) / Window);
    for (std::size_t i = 0; i < places; ++i) {
        // Evenly from the first unit to the last window's start.
        const std::size_t at = places == 1 ? 0 : i * (size - std::min(size, Window)) / (places - 1);
        const std::u16string window = read(at, Window);
        takeWords(window, at == 0, at + window.size() >= size, words);
    }
    if (words.size() <= most)
        return words;
    // Thinned evenly, so that every place keeps its share.
    std::vector<std::u16string> thinned;
    thinned.reserve(most);
    for (std::size_t i = 0; i < most; ++i)
        thinned.push_back(std::move(words[i * words.size() / most]));
    return thinned;
}

std::size_t mostCorrect(std::size_t languages, std::size_t words,
                        const std::function<bool(std::size_t language, std::size_t word)> &isCorrect)
{
    std::size_t best = 0;
    std::size_t bestCount = 0;
    for (std::size_t language = 0; language < languages; ++language) {
        std::size_t count = 0;
        for (std::size_t word = 0; word < words; ++word)
            count += isCorrect(language, word) ? 1 : 0;
        if (count > bestCount) {
            best = language;
            bestCount = count;
        }
    }
    return best;
}
