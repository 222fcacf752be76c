// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "importfaq.h"

#include <string>
#include <string_view>

// The questions of a plain-text FAQ: numbered questions ("1.", "1.2)", "(12)", "4b.", "Q1:")
// kept to a plausible numbering sequence, "Q:"/"A:" pairs, or the "Subject:" parts of a
// digest, whichever the text uses most; a number whose children follow ("1. Title" above
// "1.1 ...") or an underlined line heads a section. A table of contents at the top that
// repeats the numbering is skipped; wrapped question lines are joined; answers are kept line
// for line without their common indentation. Never throws; time linear in the text.
ImportedFaq readPlainText(std::string_view utf8);

// The title of a document that names none: the first of its lines in its first 4 KB that holds
// anything but blanks and '#' (a Markdown heading's marks), from there on; empty when none does.
std::string firstLineTitle(std::string_view utf8);
