// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checkfinding.h"
#include "spellcheck.h"

#include <string>
#include <string_view>
#include <vector>

// A warning at each word of lines that the editor's spelling check would underline: the same
// words, as document/spellwords picks them, the same dictionary answer. Each distinct word is
// looked up once.
std::vector<Finding> spellingFindings(const std::vector<std::string_view> &lines, const WordCheck &words);

// A few thousand of the words the rule looks at, spread over text (UTF-8), as the editor
// samples a document to tell its language; UTF-8 too.
std::vector<std::string> sampledWords(std::string_view text);
