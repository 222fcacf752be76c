// SPDX-License-Identifier: GPL-3.0-or-later
#include "codepage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isContinuation(unsigned char byte)
{
    // A continuation byte has the form 10xxxxxx.
    return (byte & 0xC0) == 0x80;
}

// Eight bytes at a time through the ASCII that makes up most of any FAQ text.
std::size_t asciiBytes(const unsigned char *p, std::size_t size)
{
    std::size_t i = 0;
    // Each 8-byte word is read with memcpy and tested at once: any byte of 0x80 or more sets a
    // masked bit and stops the loop at that word.
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            break;
    }
    // Finds the exact first high byte within the stopping word, or walks a tail shorter than 8.
    // For 11 ASCII bytes: word 0-7, then bytes 8-10, returning 11.
    while (i < size && p[i] < 0x80)
        ++i;
    return i;
}

} // namespace

bool isReservedCharacter(char32_t c)
{
    return c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC;
}

// The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
std::size_t utf8SequenceAt(const unsigned char *p, std::size_t left, char32_t &code)
{
    // The lead byte fixes the length and the payload bits; low and high narrow the allowed second
    // byte, e.g. E0 needs A0 to BF.
    const unsigned char lead = p[0];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        // A continuation byte, C0, C1 or F5 to FF cannot lead.
        return 0;
    }
    // The || stops before p[1] is read when too few bytes are left. For C3 A9: code 0x03, then
    // (0x03 << 6) | 0x29 = 0xE9.
    if (left < length || p[1] < low || p[1] > high)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isContinuation(p[i]))
            return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    return length;
}

std::size_t firstNonUtf8(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    // Skips each ASCII run between sequences; unlike readsAsUtf8, reserved characters pass.
    for (std::size_t i = asciiBytes(p, size); i < size; i += asciiBytes(p + i, size - i)) {
        char32_t code = 0;
        const std::size_t length = utf8SequenceAt(p + i, size - i, code);
        if (length == 0)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

bool readsAsUtf8(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (true) {
        i += asciiBytes(p + i, size - i);
        if (i == size)
            return true;
        char32_t code = 0;
        const std::size_t length = utf8SequenceAt(p + i, size - i, code);
        // Well-formed sequences for the reserved characters are refused too; empty text reads as
        // UTF-8.
        if (length == 0 || isReservedCharacter(code))
            return false;
        i += length;
    }
}

char16_t windows1252Character(unsigned char byte)
{
    // Only 0x80 to 0x9F go through the table; every other byte keeps its value.
    return byte >= 0x80 && byte < 0xA0 ? HighControls[byte - 0x80] : char16_t(byte);
}

int windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // A linear search of the 32 entries; -1 means the character has no byte in this code page.
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == c)
            return int(0x80 + i);
    }
    return -1;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string text;
    // Sized for mostly ASCII input, plus an eighth for longer sequences.
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char b : bytes) {
        appendUtf8(text, windows1252Character(static_cast<unsigned char>(b)));
    }
    return text;
}
