// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Which installed dictionary a document is written for, told by trying a few on a sample of
// its words: the editor and the checker choose by this one rule.

// The dictionaries worth trying, in order of preference: preferred (the user's usual
// choice), the locale's ("de_DE" for de_DE, else another of its language), English (en_US,
// else another), then the other installed ones in their order, so that a German text is
// told under an English locale where German is one of few installed. Each once, at most
// three: every one tried is a dictionary to load.
std::vector<std::string> languagesToTry(const std::vector<std::string> &installed, const std::string &locale,
                                        const std::string &preferred);

// Reads up to length units of the text from position.
using TextReader = std::function<std::u16string(std::size_t position, std::size_t length)>;

// Up to most of the words a spelling check takes (spellWords) from a text of size units,
// read at places spread over it, so that a long text is never read whole; in text order.
std::vector<std::u16string> sampleSpellWords(std::size_t size, const TextReader &read, std::size_t most = 3000);

// Of languages candidates, the index of the one under which isCorrect accepts the most of
// words words, each told by its index; the earliest among equals, so 0 when there are none.
std::size_t mostCorrect(std::size_t languages, std::size_t words,
                        const std::function<bool(std::size_t language, std::size_t word)> &isCorrect);
