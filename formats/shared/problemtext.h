// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/linekind.h"

#include <string>

// A structure problem in English, as the command-line programs print it; the editor words the
// same problems through its translations.
std::string englishNote(const LineProblem &problem);
