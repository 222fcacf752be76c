// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Memo;
class QString;
class TextSearch;

// Replaces every match of search in the text area's text as one undo step, one change event and
// one edit to the journal, and returns how many there were; throws EInvalidOperation, changing
// nothing, past the capacity, and EAbort when the user calls it off. A match lies within a line.
int replaceAll(Memo &memo, const TextSearch &search, const QString &with);
