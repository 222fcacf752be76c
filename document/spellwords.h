#pragma once

#include <string_view>
#include <vector>

// A word of a line to look up in a dictionary, in UTF-16 units from the line's start, so
// that it maps straight onto the text area's positions.
struct SpellWord
{
    int start = 0;
    int length = 0;

    friend bool operator==(const SpellWord &, const SpellWord &) = default;
};

// The words of one line that a spelling check should look at, in order. What a FAQ holds
// besides prose is left out: web and mail addresses, paths and file names, anything in
// backticks, words with digits or underscores (package names, identifiers), words in capitals
// (acronyms) or with a capital inside (product and type names). Lines of hyphens hold no word.
std::vector<SpellWord> spellWords(std::u16string_view line);
