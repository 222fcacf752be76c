// SPDX-License-Identifier: GPL-3.0-or-later
#include "capacityledger.h"

namespace {

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Read a piece at a time, so that counting a whole load holds no second copy of the text.
constexpr std::size_t PieceUnits = 64 * 1024;

} // namespace

std::size_t savedBytes(std::u16string_view units, ByteRule rule)
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (c == 0x2029 || c == u'\n') {
            bytes += 2;
            continue;
        }
        const bool pair = isHighSurrogate(c) && i + 1 < units.size() && isLowSurrogate(units[i + 1]);
        if (pair)
            ++i;
        if (rule == ByteRule::SingleByte)
            bytes += 1;
        else if (pair)
            bytes += 4;
        else if (c < 0x80 || (c >= 0xD800 && c <= 0xDFFF))
            bytes += 1;
        else
            bytes += c < 0x800 ? 2 : 3;
    }
    return bytes;
}

void CapacityLedger::recount(const TextStore &store, ByteRule rule)
{
    m_rule = rule;
    m_bytes = around(store, 0, store.size());
    m_known = true;
}

std::size_t CapacityLedger::around(const TextStore &store, std::size_t position, std::size_t length) const
{
    std::size_t from = position > 0 ? position - 1 : 0;
    const std::size_t end = std::min(store.size(), position + length + 1);
    std::size_t bytes = 0;
    while (from < end) {
        std::u16string piece = store.read(from, std::min(PieceUnits, end - from));
        // A pair the piece's end would split is counted with the next piece.
        if (from + piece.size() < end && isHighSurrogate(piece.back()))
            piece.pop_back();
        bytes += savedBytes(piece, m_rule);
        from += piece.size();
    }
    return bytes;
}
