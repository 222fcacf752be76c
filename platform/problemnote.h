// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/linekind.h"

#include <QString>

// What is wrong at a structure problem's line, in the user's language; empty for none.
QString problemNote(const LineProblem &problem);
