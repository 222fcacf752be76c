// SPDX-License-Identifier: GPL-3.0-or-later
#include "jsonstring.h"

#include "document/codepage.h"

#include <algorithm>

void appendJsonString(std::string &out, std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    const auto unicodeEscape = [&](unsigned code) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += Hex[(code >> shift) & 0xF];
    };
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = p[i];
        if (b == '"' || b == '\\') {
            out += '\\';
            out += char(b);
        } else if (b == '\n') {
            out += "\\n";
        } else if (b < 0x20 || b == 0x7F || b == '<' || b == '>' || b == '&') {
            // Nothing in a script may close it or open a comment.
            unicodeEscape(b);
        } else if (b >= 0x80) {
            char32_t code = 0;
            const std::size_t length = std::max<std::size_t>(utf8SequenceAt(p + i, text.size() - i, code), 1);
            // Noncharacters: U+FDD0 to U+FDEF, and every code point whose low 16 bits are FFFE or
            // FFFF.
            const bool noncharacter = (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
            if ((code >= 0x80 && code < 0xA0) || code == 0x2028 || code == 0x2029 || code >= 0x10000
                || noncharacter || length == 1) {
                if (code >= 0x10000) {
                    // A UTF-16 surrogate pair. For U+1F600, 0x1F600 - 0x10000 = 0xF600; 0xD800 +
                    // (0xF600 >> 10) = 0xD83D and 0xDC00 + (0xF600 & 0x3FF) = 0xDE00.
                    unicodeEscape(0xD800 + ((code - 0x10000) >> 10));
                    unicodeEscape(0xDC00 + ((code - 0x10000) & 0x3FF));
                } else {
                    unicodeEscape(length == 1 ? 0xFFFD : unsigned(code));
                }
            } else {
                // Any other decoded sequence is copied as its raw UTF-8 bytes.
                out.append(text.substr(i, length));
            }
            i += length;
            continue;
        } else {
            out += char(b);
        }
        ++i;
    }
    out += '"';
}
