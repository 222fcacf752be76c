// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "textstore.h"

#include <cstddef>
#include <string_view>

// How a character counts against the capacity: as the bytes it is saved as, in UTF-8 or in
// an encoding of one byte per character.
enum class ByteRule { Utf8, SingleByte };

// The bytes units are saved as, one rule for every character. A line break (U+2029 as the
// text area holds it, LF in text about to go in) is two, CR LF. In UTF-8 a character takes
// its UTF-8 length, a surrogate pair four, a lone surrogate one (the byte it stands for, or
// "?"); in a single-byte encoding every character takes one, a pair too.
std::size_t savedBytes(std::u16string_view units, ByteRule rule);

// The bytes a text takes when saved, kept in step with each edit of its store at the cost of
// the edit alone.
class CapacityLedger
{
public:
    std::size_t bytes() const { return m_bytes; }
    ByteRule rule() const { return m_rule; }
    // Whether the count holds for the text as it is: not before the first recount, nor after
    // forget.
    bool known() const { return m_known; }
    void forget() { m_known = false; }

    // Counts the whole text anew, under rule from now on.
    void recount(const TextStore &store, ByteRule rule);
    // What the length units at position count, with one neighbour on each side, since an edit
    // can make or split a pair at either end: taken of the removed units before an edit and of
    // the added ones after it, the two differ by what the edit changed.
    std::size_t around(const TextStore &store, std::size_t position, std::size_t length) const;
    void update(std::size_t before, std::size_t after) { m_bytes = m_bytes - before + after; }

private:
    ByteRule m_rule = ByteRule::Utf8;
    std::size_t m_bytes = 0;
    bool m_known = false;
};
