// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How the bytes of a FAQ file read as characters. A file is UTF-8 when it is strict UTF-8
// and holds no character the text area reserves; any other file is Windows-1252, which gives
// every byte a character of its own (the five bytes the code page leaves undefined read as
// the C1 controls of the same value). The editor and the exporter choose alike.

// U+2028 and U+2029 break lines, U+FDD0 and U+FDD1 open and close frames, U+FFFC stands
// for an embedded object: the text area never keeps them as plain characters.
bool isReservedCharacter(char32_t c);

// The length of the strict UTF-8 sequence at p, with its code point in code; 0 when there is
// none (an overlong form, a surrogate, a code point past U+10FFFF, or too few bytes left).
std::size_t utf8SequenceAt(const unsigned char *p, std::size_t left, char32_t &code);

// The character at text[at], moving at past it; U+FFFD for a byte that begins no strict UTF-8
// sequence, moving past that byte alone.
inline char32_t nextUtf8Character(std::string_view text, std::size_t &at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data()) + at;
    char32_t code = *p;
    const std::size_t length = code < 0x80 ? 1 : utf8SequenceAt(p, text.size() - at, code);
    at += length > 0 ? length : 1;
    return length > 0 ? code : char32_t(0xFFFD);
}

// Where text's first byte that begins no strict UTF-8 sequence is; npos when it is all UTF-8,
// reserved characters included.
std::size_t firstNonUtf8(std::string_view text);

// Whether text reads as UTF-8 (see above) rather than as Windows-1252.
bool readsAsUtf8(std::string_view text);

// The character of a Windows-1252 byte, and the byte of a character (-1 when the code page
// has none).
char16_t windows1252Character(unsigned char byte);
int windows1252Byte(char16_t c);

// Appends one character's UTF-8.
inline void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The Windows-1252 bytes as UTF-8.
std::string windows1252ToUtf8(std::string_view bytes);
