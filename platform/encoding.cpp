// SPDX-License-Identifier: GPL-3.0-or-later
#include "encoding.h"

#include "document/codepage.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

constexpr char16_t EscapeBase = 0xDC00;

bool isEscape(char16_t c)
{
    return c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF;
}

void appendCodePoint(QChar *&out, char32_t code)
{
    if (code < 0x10000) {
        *out++ = QChar(char16_t(code));
    } else {
        *out++ = QChar(QChar::highSurrogate(code));
        *out++ = QChar(QChar::lowSurrogate(code));
    }
}

enum class Breaks { Keep, CrLfToLf };

// UTF-8 never takes more UTF-16 code units than it has bytes, so text.size() bytes suffice.
QString decodeUtf8(std::string_view bytes, Breaks breaks)
{
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char byte = p[i];
        if (byte < 0x80) {
            if (!(breaks == Breaks::CrLfToLf && byte == '\r' && i + 1 < size && p[i + 1] == '\n'))
                *out++ = QChar(char16_t(byte));
            ++i;
            continue;
        }
        char32_t code = 0;
        std::size_t length = utf8SequenceAt(p + i, size - i, code);
        if (length > 0 && !Encoding::isReserved(code)) {
            appendCodePoint(out, code);
        } else {
            length = std::max<std::size_t>(length, 1);
            for (std::size_t k = 0; k < length; ++k)
                *out++ = QChar(char16_t(EscapeBase + p[i + k]));
        }
        i += length;
    }
    text.truncate(out - text.constData());
    return text;
}

QString decodeCp1252(std::string_view bytes, Breaks breaks)
{
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar *out = text.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (breaks == Breaks::CrLfToLf && byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        *out++ = QChar(windows1252Character(byte));
    }
    text.truncate(out - text.constData());
    return text;
}

// Each encoder writes at out, which has room for three bytes per code unit, and returns
// the new end. A paragraph separator, as QTextDocument's raw text has between paragraphs,
// becomes CR LF.
// The low bytes of four UTF-16 code units, in the order they stand in memory.
static_assert(std::endian::native == std::endian::little);
std::uint32_t lowBytes(std::uint64_t units)
{
    return std::uint32_t((units & 0xFF) | ((units >> 8) & 0xFF00) | ((units >> 16) & 0xFF0000)
                         | ((units >> 24) & 0xFF000000));
}

// Through a run of ASCII many code units at a time; returns where the run ends.
qsizetype asciiRun(QStringView text, qsizetype i, char *&out)
{
    const qsizetype size = text.size();
    const char16_t *units = text.utf16();
    char *o = out;
#ifdef __SSE2__
    // Sixteen at a time where the processor packs them in one step; the out buffer has room
    // for three bytes per unit left, so all sixteen are stored and only the ASCII kept.
    const __m128i nonAscii = _mm_set1_epi16(-0x80);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i + 8));
        const __m128i ascii = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(low, nonAscii), zero),
                                              _mm_cmpeq_epi16(_mm_and_si128(high, nonAscii), zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o), _mm_packus_epi16(low, high));
        const auto mask = unsigned(_mm_movemask_epi8(ascii));
        if (mask != 0xFFFF) {
            const int kept = std::countr_one(mask);
            out = o + kept;
            return i + kept;
        }
        o += 16;
    }
#endif
    for (; i + 8 <= size; i += 8) {
        std::uint64_t words[2];
        std::memcpy(words, units + i, sizeof words);
        if ((words[0] | words[1]) & 0xFF80FF80FF80FF80ULL)
            break;
        const std::uint64_t packed = lowBytes(words[0]) | (std::uint64_t(lowBytes(words[1])) << 32);
        std::memcpy(o, &packed, sizeof packed);
        o += 8;
    }
    for (; i < size && units[i] < 0x80; ++i)
        *o++ = char(units[i]);
    out = o;
    return i;
}

// The loop both encodings share: runs of ASCII copied as they are, U+2029 written as the line
// break, and every other character handed to encode(c, i, out), which may take the next unit
// too (a surrogate pair) by moving i on.
template <typename Encode>
char *encodeWith(QStringView text, char *out, Encode encode)
{
    const qsizetype size = text.size();
    for (qsizetype i = asciiRun(text, 0, out); i < size; i = asciiRun(text, i + 1, out)) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c == QChar::ParagraphSeparator) {
            *out++ = '\r';
            *out++ = '\n';
        } else {
            encode(c, i, out);
        }
    }
    return out;
}

char *encodeUtf8(QStringView text, char *out)
{
    return encodeWith(text, out, [text](char16_t c, qsizetype &i, char *&o) {
        if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size()
                   && QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t code = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
            *o++ = char(0xF0 | (code >> 18));
            *o++ = char(0x80 | ((code >> 12) & 0x3F));
            *o++ = char(0x80 | ((code >> 6) & 0x3F));
            *o++ = char(0x80 | (code & 0x3F));
        } else if (isEscape(c)) {
            *o++ = char(c - EscapeBase);
        } else if (QChar::isSurrogate(c)) {
            *o++ = '?';
        } else {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    });
}

char *encodeCp1252(QStringView text, char *out)
{
    return encodeWith(text, out, [text](char16_t c, qsizetype &i, char *&o) {
        const int byte = windows1252Byte(c);
        *o++ = byte < 0 ? '?' : char(byte);
        // A character outside the basic plane is one "?", not one for each half.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    });
}

} // namespace

Encoding Encoding::detect(std::string_view text)
{
    return readsAsUtf8(text) ? utf8() : windows1252();
}

bool Encoding::isReserved(char32_t c)
{
    return isReservedCharacter(c);
}

QString Encoding::decodeLine(std::string_view bytes) const
{
    return m_kind == Kind::Utf8 ? decodeUtf8(bytes, Breaks::Keep) : decodeCp1252(bytes, Breaks::Keep);
}

QString Encoding::decodeText(std::string_view bytes) const
{
    return m_kind == Kind::Utf8 ? decodeUtf8(bytes, Breaks::CrLfToLf)
                                : decodeCp1252(bytes, Breaks::CrLfToLf);
}

std::string Encoding::encodeLine(QStringView text) const
{
    std::string bytes;
    // At least a byte a character: a long line is not copied over and over as it grows.
    bytes.reserve(std::size_t(text.size()));
    appendEncoded(text, bytes);
    return bytes;
}

void Encoding::appendEncoded(QStringView text, std::string &bytes) const
{
    // Through a buffer on the stack that stays in the cache: a line is encoded at every read.
    char buffer[3 * 4096];
    const Encoder::Sink append = [&bytes](std::string_view piece) {
        bytes.append(piece);
        return true;
    };
    Encoder encoder(*this, append, buffer);
    if (encoder.add(text))
        encoder.finish();
}

namespace {

// Large enough that each piece costs little beside its bytes, small enough to stay in the cache.
constexpr std::size_t EncoderUnits = 64 * 1024;

} // namespace

Encoder::Encoder(Encoding encoding, const Sink &sink)
    // Left uninitialized: every byte handed on is written first.
    : m_encoding(encoding), m_sink(sink), m_owned(std::make_unique_for_overwrite<char[]>(3 * EncoderUnits)),
      m_buffer(m_owned.get(), 3 * EncoderUnits)
{
}

Encoder::Encoder(Encoding encoding, const Sink &sink, std::span<char> buffer)
    : m_encoding(encoding), m_sink(sink), m_buffer(buffer)
{
}

bool Encoder::add(QStringView text)
{
    if (m_high != 0 && !text.isEmpty()) {
        const char16_t pair[2] = {m_high, text.front().unicode()};
        m_high = 0;
        const bool joined = QChar::isLowSurrogate(pair[1]);
        if (!encode(QStringView(pair, joined ? 2 : 1)))
            return false;
        if (joined)
            text = text.sliced(1);
    }
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        m_high = text.back().unicode();
        text.chop(1);
    }
    return encode(text);
}

namespace {

// Latin-1 characters with LF for each line break, encoded into out, which has room for two
// bytes a character; sixteen at a time while they are ASCII and no line break.
char *encodeLatin1(std::string_view text, bool utf8, char *out)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
#ifdef __SSE2__
        const __m128i lineFeed = _mm_set1_epi8('\n');
        while (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const int special = _mm_movemask_epi8(bytes) | _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed));
            // Stored whole either way: the bytes after the first special one are written again.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), bytes);
            const int plain = special == 0 ? 16 : std::countr_zero(unsigned(special));
            p += plain;
            out += plain;
            if (special != 0)
                break;
        }
        if (p == end)
            break;
#endif
        const auto c = static_cast<unsigned char>(*p++);
        if (c == '\n') {
            *out++ = '\r';
            *out++ = '\n';
        } else if (c < 0x80) {
            *out++ = char(c);
        } else if (utf8) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            const int mapped = windows1252Byte(c);
            *out++ = mapped < 0 ? '?' : char(mapped);
        }
    }
    return out;
}

} // namespace

bool Encoder::addLatin1(std::string_view text)
{
    if (m_high != 0) {
        const char16_t high = m_high;
        m_high = 0;
        if (!encode(QStringView(&high, 1)))
            return false;
    }
    const bool utf8 = m_encoding.kind() == Encoding::Kind::Utf8;
    while (!text.empty() && !m_stopped) {
        // Two bytes at most for each character.
        if (m_buffer.size() - m_used < 2 && !flush())
            return false;
        std::string_view part = text.substr(0, (m_buffer.size() - m_used) / 2);
        text.remove_prefix(part.size());
        char *const start = m_buffer.data() + m_used;
        char *const out = encodeLatin1(part, utf8, start);
        m_used += std::size_t(out - start);
    }
    return !m_stopped;
}

bool Encoder::finish()
{
    if (m_high != 0) {
        const char16_t high = m_high;
        m_high = 0;
        if (!encode(QStringView(&high, 1)))
            return false;
    }
    return flush();
}

bool Encoder::encode(QStringView text)
{
    while (!text.isEmpty() && !m_stopped) {
        // Room for two code units at least, so that a surrogate pair always fits.
        if (m_buffer.size() - m_used < 6 && !flush())
            return false;
        qsizetype length = std::min(qsizetype((m_buffer.size() - m_used) / 3), text.size());
        if (length < text.size() && text[length - 1].isHighSurrogate())
            --length;
        const QStringView part = text.first(length);
        char *start = m_buffer.data() + m_used;
        const char *end = m_encoding.kind() == Encoding::Kind::Utf8 ? encodeUtf8(part, start)
                                                                    : encodeCp1252(part, start);
        m_used += std::size_t(end - start);
        text = text.sliced(length);
    }
    return !m_stopped;
}

bool Encoder::flush()
{
    if (m_used > 0 && !m_stopped)
        m_stopped = !m_sink(std::string_view(m_buffer.data(), m_used));
    m_used = 0;
    return !m_stopped;
}

std::string Encoding::encodeText(QStringView text) const
{
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    appendEncoded(text, bytes);
    return bytes;
}

QString Encoding::lacking(QStringView text) const
{
    QString lacked;
    if (m_kind == Kind::Utf8)
        return lacked;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        QStringView character = text.sliced(i, 1);
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            character = text.sliced(i++, 2);
        else if (c == 0)
            break;
        else if (isLineBreak(c) || QChar::isSurrogate(c) || isReserved(c) || windows1252Byte(c) >= 0)
            continue;
        if (!lacked.contains(character))
            lacked += character;
    }
    return lacked;
}

QString Encoding::toInsertable(QStringView text) const
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0)
            break;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (isLineBreak(c)) {
            result += u'\n';
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size()
                   && QChar::isLowSurrogate(text[i + 1].unicode())) {
            if (m_kind == Kind::Utf8) {
                result += QChar(c);
                result += text[i + 1];
            } else {
                result += u'?';
            }
            ++i;
        } else if (QChar::isSurrogate(c) || isReserved(c)
                   || (m_kind == Kind::Windows1252 && windows1252Byte(c) < 0)) {
            result += u'?';
        } else {
            result += QChar(c);
        }
    }
    return result;
}
