// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/check/spellcheck.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class Hunspell;

// Where the editor finds dictionaries, without Qt: $XDG_DATA_HOME/hunspell,
// $XDG_DATA_DIRS/hunspell, then the folders Debian's dictionaries install into.
std::vector<std::string> dictionaryFolders();

// Where the editor keeps the user's own words: $XDG_CONFIG_HOME/nobrex/words, else
// ~/.config/nobrex/words.
std::string userWordsFile();

// The language of the user's locale, from LC_ALL, LC_MESSAGES or LANG: "de_DE"; "" for C.
std::string localeLanguage();

// Hunspell and a project's own words, for the spelling rule.
class CheckSpeller
{
public:
    // The dictionary for language, the first folder holding it winning; without one, the
    // document's own: of the locale's language (another of its region), English (en_US, else
    // another) and the other installed ones, at most three, the one under which a sample of
    // text's words is most often right, as the editor chooses; nothing when none is
    // installed. FileError when a dictionary named or chosen cannot be loaded or a words
    // file read.
    static std::unique_ptr<CheckSpeller> open(const std::vector<std::string> &folders,
                                              const std::optional<std::string> &language,
                                              const std::vector<std::string> &wordsFiles, std::string_view text);
    ~CheckSpeller();

    // suggestions: whether findings carry the dictionary's suggestions.
    WordCheck wordCheck(bool suggestions) const;

private:
    CheckSpeller() = default;
    static std::unique_ptr<CheckSpeller> load(const std::vector<std::string> &folders, const std::string &language);
    static std::unique_ptr<CheckSpeller> guess(const std::vector<std::string> &folders, std::string_view text);
    bool isCorrect(std::string_view word) const;
    std::vector<std::string> suggest(std::string_view word) const;
    // The word in the dictionary's encoding; nothing when it has no such characters.
    std::optional<std::string> toDictionary(std::string_view word) const;

    std::unique_ptr<Hunspell> m_hunspell;
    bool m_utf8 = true;
    std::string m_language;
    std::unordered_set<std::string> m_words;
};
