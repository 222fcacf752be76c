// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkspeller.h"

#include "app/commandline/commandline.h"
#include "document/codepage.h"
#include "document/languagechoice.h"
#include "formats/check/spellingrule.h"

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// An unset variable and an empty one both give "", which the callers treat alike as not set.
std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// A language counts as installed only when both its .aff and .dic are regular files in the folder;
// is_regular_file gives false on any error.
bool hasDictionary(const std::string &folder, const std::string &language)
{
    std::error_code error;
    return std::filesystem::is_regular_file(folder + "/" + language + ".aff", error)
        && std::filesystem::is_regular_file(folder + "/" + language + ".dic", error);
}

// Collects every language with both files, across all folders, sorted by name; a language
// installed in two folders appears twice. A folder that is missing or cannot be listed is skipped.
std::vector<std::string> installedLanguages(const std::vector<std::string> &folders)
{
    std::vector<std::string> languages;
    for (const std::string &folder : folders) {
        std::error_code error;
        // increment(error) stops the listing at the first error instead of throwing.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            const std::filesystem::path &file = it->path();
            if (file.extension() == ".aff" && hasDictionary(folder, file.stem().string()))
                languages.push_back(file.stem().string());
        }
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}

// One word a line, UTF-8, as the editor's own list.
void readWords(const std::string &file, std::unordered_set<std::string> &words)
{
    // The whole file is refused with a FileError when it is not UTF-8 or holds a NUL byte.
    const std::string text = readFile(file);
    if (!readsAsUtf8(text) || text.find('\0') != std::string::npos)
        throw FileError{file, "is not a list of words in UTF-8"};
    // Lines are split at CR LF as readFile gives them; empty lines are skipped, lines are kept
    // untrimmed, and the set drops repeats.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find("\r\n", start), text.size());
        if (end > start)
            words.emplace(text.substr(start, end - start));
        start = end + 2;
    }
}

} // namespace

// The folders in search order, which load follows, the first holding a language winning.
std::vector<std::string> dictionaryFolders()
{
    std::vector<std::string> folders;
    const std::string home = environment("HOME");
    const std::string dataHome = environment("XDG_DATA_HOME");
    // With HOME /home/a and XDG_DATA_HOME unset this is /home/a/.local/share/hunspell.
    folders.push_back((dataHome.empty() ? home + "/.local/share" : dataHome) + "/hunspell");
    std::string dataDirs = environment("XDG_DATA_DIRS");
    if (dataDirs.empty())
        dataDirs = "/usr/local/share:/usr/share";
    // Splits at colons; empty pieces, as in "a::b" or after a trailing colon, are skipped, and the
    // <= reads the piece after the last colon.
    for (std::size_t start = 0; start <= dataDirs.size();) {
        const std::size_t end = std::min(dataDirs.find(':', start), dataDirs.size());
        if (end > start)
            folders.push_back(dataDirs.substr(start, end - start) + "/hunspell");
        start = end + 1;
    }
    // The fixed folders come last and only when not already listed: with XDG_DATA_DIRS unset,
    // /usr/share/hunspell is already there and only /usr/share/myspell/dicts is added.
    for (const std::string folder : {"/usr/share/hunspell", "/usr/share/myspell/dicts"}) {
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    return folders;
}

std::string userWordsFile()
{
    const std::string configHome = environment("XDG_CONFIG_HOME");
    // With HOME /home/a and XDG_CONFIG_HOME unset this gives /home/a/.config/nobrex/words.
    return (configHome.empty() ? environment("HOME") + "/.config" : configHome) + "/nobrex/words";
}

std::string localeLanguage()
{
    // The first variable that is set decides, even when it names C: LC_ALL=C gives "" whatever
    // LANG holds.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = environment(name);
        if (value.empty())
            continue;
        // The codeset and modifier are cut off: "de_DE.UTF-8" gives "de_DE" and "ca_ES@valencia"
        // gives "ca_ES".
        const std::string language = value.substr(0, value.find_first_of(".@"));
        return language == "C" || language == "POSIX" ? "" : language;
    }
    return {};
}

std::unique_ptr<CheckSpeller> CheckSpeller::open(const std::vector<std::string> &folders,
                                                 const std::optional<std::string> &language,
                                                 const std::vector<std::string> &wordsFiles, std::string_view text)
{
    // A named language must load or a FileError is thrown; guess may give nothing, and then no
    // words file is read at all.
    std::unique_ptr<CheckSpeller> speller = language ? load(folders, *language) : guess(folders, text);
    if (speller) {
        for (const std::string &file : wordsFiles)
            readWords(file, speller->m_words);
    }
    return speller;
}

std::unique_ptr<CheckSpeller> CheckSpeller::load(const std::vector<std::string> &folders, const std::string &language)
{
    const auto folder = std::find_if(folders.begin(), folders.end(),
                                     [&](const std::string &f) { return hasDictionary(f, language); });
    // The error is given under the language's name, since no file of it was found.
    if (folder == folders.end())
        throw FileError{language, "no such dictionary is installed"};
    std::unique_ptr<CheckSpeller> speller(new CheckSpeller);
    const std::string base = *folder + "/" + language;
    // A broken or hostile dictionary throws from deep inside Hunspell.
    try {
        speller->m_hunspell = std::make_unique<Hunspell>((base + ".aff").c_str(), (base + ".dic").c_str());
    } catch (...) {
        throw FileError{base + ".aff", "the dictionary cannot be loaded"};
    }
    // Any encoding but UTF-8 is taken as Latin-1 by toDictionary and suggest.
    speller->m_utf8 = speller->m_hunspell->get_dict_encoding() == "UTF-8";
    speller->m_language = language;
    return speller;
}

std::unique_ptr<CheckSpeller> CheckSpeller::guess(const std::vector<std::string> &folders, std::string_view text)
{
    const std::vector<std::string> tried = languagesToTry(installedLanguages(folders), localeLanguage(), "");
    // With fewer than two candidates nothing is sampled: none gives no speller, and a single one
    // is loaded directly, so its loading error reaches the caller.
    if (tried.size() < 2)
        return tried.empty() ? nullptr : load(folders, tried.front());
    std::vector<std::unique_ptr<CheckSpeller>> spellers;
    for (const std::string &language : tried) {
        // One that cannot be loaded says nothing for its language, unless it is chosen.
        try {
            spellers.push_back(load(folders, language));
        } catch (const FileError &) {
            spellers.push_back(nullptr);
        }
    }
    // Every candidate is scored on the same sample of the text's words; a null slot counts each
    // word as wrong.
    const std::vector<std::string> words = sampledWords(text);
    const std::size_t best = mostCorrect(spellers.size(), words.size(), [&](std::size_t language, std::size_t i) {
        return spellers[language] && spellers[language]->isCorrect(words[i]);
    });
    // When the winner's slot is null, loading it again lets its FileError reach the caller.
    return spellers[best] ? std::move(spellers[best]) : load(folders, tried[best]);
}

CheckSpeller::~CheckSpeller() = default;

WordCheck CheckSpeller::wordCheck(bool suggestions) const
{
    // Both lambdas hold this, so the WordCheck may be used only while this speller lives; suggest
    // stays empty unless asked for.
    WordCheck check{m_language, [this](std::string_view word) { return isCorrect(word); }, {}};
    if (suggestions)
        check.suggest = [this](std::string_view word) { return suggest(word); };
    return check;
}

// Older dictionaries are in an 8-bit code page, Latin-1 for the languages that use one.
std::optional<std::string> CheckSpeller::toDictionary(std::string_view word) const
{
    if (m_utf8)
        return std::string(word);
    std::string latin1;
    const auto *p = reinterpret_cast<const unsigned char *>(word.data());
    for (std::size_t i = 0; i < word.size();) {
        // ASCII bytes pass as they are; a longer sequence is decoded to its code point. In "café"
        // the é (U+00E9) becomes the single byte 0xE9, while "€" (U+20AC) has no Latin-1 byte and
        // gives nothing.
        char32_t code = p[i];
        const std::size_t length = code < 0x80 ? 1 : utf8SequenceAt(p + i, word.size() - i, code);
        // A length of 0 is taken as a sequence that cannot be decoded.
        if (length == 0 || code > 0xFF)
            return std::nullopt;
        latin1 += char(code);
        i += length;
    }
    return latin1;
}

bool CheckSpeller::isCorrect(std::string_view word) const
{
    // The lowering covers ASCII A to Z only, and a one-letter word is looked up only as it stands.
    const std::string text(word);
    // As a dictionary's own words: "garden" in the list allows "Garden" at a sentence's start.
    if (m_words.contains(text)
        || (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && m_words.contains(char(text[0] + 32) + text.substr(1))))
        return true;
    // Hunspell is asked only after the project's words; a word with characters outside a Latin-1
    // dictionary's code page counts as wrong.
    const std::optional<std::string> inDictionary = toDictionary(word);
    return inDictionary && m_hunspell->spell(*inDictionary);
}

// At most five suggestions are kept, in Hunspell's order; a word that cannot be put in the
// dictionary's encoding gets none.
std::vector<std::string> CheckSpeller::suggest(std::string_view word) const
{
    const std::optional<std::string> inDictionary = toDictionary(word);
    if (!inDictionary)
        return {};
    std::vector<std::string> found;
    for (const std::string &suggestion : m_hunspell->suggest(*inDictionary)) {
        if (found.size() == 5)
            break;
        std::string utf8;
        // For a Latin-1 dictionary each byte is its own code point, so appending it as UTF-8 gives
        // the text back: 0xE9 becomes "é".
        for (const char c : suggestion)
            appendUtf8(utf8, static_cast<unsigned char>(c));
        found.push_back(m_utf8 ? suggestion : utf8);
    }
    return found;
}
