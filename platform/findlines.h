// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "textsearch.h"

class Memo;

// The line of the text area's text that holds the text position at, at clamped to the text of
// textSize characters: found from the text area's lines, so that a line of megabytes is not
// read for its ends.
SearchPlace lineAround(const Memo &memo, qsizetype textSize, qsizetype at);

// Whether an edit from the display position position, added characters long, touches a line
// too long to search again at once for a pattern's matches, which are found from its start.
bool editsLongLine(const Memo &memo, int position, int added);
