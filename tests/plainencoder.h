// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The bytes a text area's raw text (QTextDocument::toRawText) must be saved as, worked out
// one character at a time, apart from the program's own encoder, so that each can catch the
// other out.
namespace PlainEncoder {

inline void appendUtf8(char32_t c, QByteArray &out)
{
    if (c >= 0xDC80 && c <= 0xDCFF) {
        // A byte that was no part of valid UTF-8 when it was loaded.
        out += char(c - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
        out += '?';
    } else if (c < 0x80) {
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

inline void appendCp1252(char32_t c, QByteArray &out)
{
    // Windows-1252 bytes 0x80 to 0x9F, the five it leaves undefined as the C1 controls.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        out += char(c);
        return;
    }
    for (int i = 0; i < 32; ++i) {
        if (high[i] == c) {
            out += char(0x80 + i);
            return;
        }
    }
    out += '?';
}

inline QByteArray encode(const QString &raw, bool utf8)
{
    QByteArray out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        char32_t c = raw[i].unicode();
        if (c == 0x2029) {
            out += "\r\n";
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < raw.size() && raw[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), raw[++i].unicode());
        if (utf8)
            appendUtf8(c, out);
        else
            appendCp1252(c, out);
    }
    return out;
}

} // namespace PlainEncoder
