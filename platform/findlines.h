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

// Brings haystack, a text prepared by search before an edit of the text area, up to the text
// after it, when the edit lay within a line: a line of megabytes is not copied again at every
// Replace. position and added are the edit's, grown how much the text grew. False when the
// haystack is to be prepared again.
bool followEditIn(QString &haystack, const TextSearch &search, const Memo &memo, int position, int added,
                  qsizetype grown);
