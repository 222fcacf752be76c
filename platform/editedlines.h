// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <vector>

class Memo;
class TextSearch;

// The whole lines an edit of the text area touched, in the text's own positions, and where
// search's matches start in them: what a kept list of matches replaces after the edit, since
// no match spans a line break.
struct EditedLines
{
    qsizetype from = 0;
    // The touched lines' length now, up to and with the line break after them.
    qsizetype length = 0;
    std::vector<qsizetype> found;
};

// position and added are the edit's, in the text area's positions. A line shown in pieces is
// searched as the text holds it, so that a match may run across a cut.
EditedLines editedLines(const Memo &memo, const TextSearch &search, int position, int added);
