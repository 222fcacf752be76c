// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "textsearch.h"

#include <QString>

#include <vector>

class Memo;

// The line of the text area's text that holds the text position at, at clamped to the text of
// textSize characters: found from the text area's lines, so that a line of megabytes is not
// read for its ends.
SearchPlace lineAround(const Memo &memo, qsizetype textSize, qsizetype at);

// Whether an edit from the display position position, added characters long, touches a line
// too long to search again at once for a pattern's matches, which are found from its start.
bool editsLongLine(const Memo &memo, int position, int added);

// The edits made to the text area since a prepared copy of its text was taken, while they are a
// few, each within a line: a line of megabytes is not copied again for the search after a
// Replace, and a run of keys costs no more than a mark.
class PendingEdits
{
public:
    // position and added are the edit's, in the text area's positions; grown is how much the
    // text grew.
    void follow(const Memo &memo, int position, int added, qsizetype grown);
    // Brings haystack, a copy prepared by search, up to the text and forgets the edits; false
    // when the copy is to be prepared again.
    bool bringUpToDate(QString &haystack, const TextSearch &search);
    // The copy was prepared again.
    void restart();

private:
    struct Edit
    {
        qsizetype at = 0;
        qsizetype removed = 0;
        QString text;
    };
    std::vector<Edit> m_edits;
    bool m_stale = true;
};
