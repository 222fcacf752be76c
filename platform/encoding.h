// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// How a text area shows its bytes as characters and turns characters back into bytes: as
// UTF-8, or as Windows-1252, which gives every byte a character of its own (the five bytes
// the code page leaves undefined show as the C1 controls of the same value).
//
// Whatever bytes a UTF-8 text area is given, it gives them back: a byte that is not part
// of valid UTF-8, and the bytes of a character that QTextDocument reserves for itself, are
// held as the lone surrogates U+DC80 to U+DCFF, one per byte. Loading never needs them,
// because a text that would is shown as Windows-1252.
class Encoding
{
public:
    enum class Kind { Utf8, Windows1252 };

    static constexpr Encoding utf8() { return Encoding(Kind::Utf8); }
    static constexpr Encoding windows1252() { return Encoding(Kind::Windows1252); }

    // UTF-8 for a text of strict UTF-8 (no overlong form, no surrogate, nothing above
    // U+10FFFF) that holds no reserved character; Windows-1252 for any other.
    static Encoding detect(std::string_view text);
    // U+2028 and U+2029 break lines, U+FDD0 and U+FDD1 open and close frames, U+FFFC
    // stands for an embedded object: QTextDocument never keeps them as plain characters.
    static bool isReserved(char32_t c);

    Kind kind() const { return m_kind; }

    QString decodeLine(std::string_view bytes) const;
    // CR LF separated bytes to a text for QTextDocument, where "\n" separates paragraphs.
    QString decodeText(std::string_view bytes) const;

    // Characters the encoding lacks become "?"; the paragraph separators of a
    // QTextDocument's raw text become CR LF.
    std::string encodeLine(QStringView text) const;
    std::string encodeText(QStringView text) const;
    void appendEncoded(QStringView text, std::string &bytes) const;

    // What may enter a text area of ours from the keyboard, the clipboard or a drop: every
    // line break (CR LF, CR, LF, U+2028, U+2029) becomes "\n", a NUL ends the text, and any
    // other character the encoding cannot hold, or the text area reserves, becomes "?".
    QString toInsertable(QStringView text) const;
    // The characters of text, each once, that this encoding would turn into "?" but UTF-8
    // keeps.
    QString lacking(QStringView text) const;

    friend bool operator==(Encoding, Encoding) = default;

private:
    constexpr explicit Encoding(Kind kind) : m_kind(kind) {}

    Kind m_kind;
};

// The one way from characters to bytes: encodes texts handed to it one after another and passes
// the bytes on in pieces as large as its buffer. A surrogate pair split between two texts still
// becomes its character.
class Encoder
{
public:
    // Takes the next piece; false stops the encoder.
    using Sink = std::function<bool(std::string_view piece)>;

    // With a buffer of its own, 192 KiB, for a whole text.
    Encoder(Encoding encoding, const Sink &sink);
    // With the caller's buffer, for a line; it holds at least six bytes.
    Encoder(Encoding encoding, const Sink &sink, std::span<char> buffer);

    // Each returns false once the sink has stopped. finish hands on the rest.
    bool add(QStringView text);
    // Latin-1 characters with LF for each line break, as a text store's narrow chunks hold them.
    bool addLatin1(std::string_view text);
    bool finish();

private:
    bool encode(QStringView text);
    bool flush();

    Encoding m_encoding;
    const Sink &m_sink;
    std::unique_ptr<char[]> m_owned;
    std::span<char> m_buffer;
    std::size_t m_used = 0;
    // The high surrogate that ended the last text, waiting for its low half.
    char16_t m_high = 0;
    bool m_stopped = false;
};
