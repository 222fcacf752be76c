// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/encoding.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;

// Lets Encoding values go into QTest data columns and QFETCH.
Q_DECLARE_METATYPE(Encoding)

namespace {

// The 256 byte values in order, 0 first; callers drop the 0 with mid(1).
QByteArray allBytes()
{
    QByteArray bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes.append(char(byte));
    return bytes;
}

// Mostly valid UTF-8 of every length, with reserved characters, then a little damage.
QByteArray randomLine(QRandomGenerator &random)
{
    // Samples cover one- to four-byte UTF-8 sequences, the bounds 0x7FF and 0x800 between two and
    // three bytes, the largest code point 0x10FFFF, and the five reserved characters.
    static const char32_t samples[] = {u'a', u' ', 0xE9, 0x7FF, 0x800, 0x20AC, 0xFEFF, 0xFFFD,
                                       0x2028, 0x2029, 0xFDD0, 0xFDD1, 0xFFFC, 0x1F600, 0x10FFFF};
    QByteArray line;
    // 0 to 11 characters, so empty lines occur too.
    const int length = random.bounded(12);
    for (int i = 0; i < length; ++i) {
        const char32_t c = samples[random.bounded(int(std::size(samples)))];
        line += QString::fromUcs4(&c, 1).toUtf8();
    }
    // Up to two bytes are overwritten with any value, which can break a sequence or leave a lone
    // lead or continuation byte; an empty line is left as it is.
    for (int damage = random.bounded(3); damage > 0 && !line.isEmpty(); --damage) {
        const int at = random.bounded(int(line.size()));
        line[at] = char(random.bounded(256));
    }
    return line;
}

} // namespace

class TestEncoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void detect_data();
    void detect();
    void reservedAreWhatTheTextDocumentChanges();
    void everyLineComesBackAsItsBytes_data();
    void everyLineComesBackAsItsBytes();
    void encoderPiecesMakeTheWholeText_data();
    void encoderPiecesMakeTheWholeText();
    void windows1252CharacterIsOneQuestionMark_data();
    void windows1252CharacterIsOneQuestionMark();
};

void TestEncoding::detect_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Encoding>("expected");

    const Encoding utf8 = Encoding::utf8();
    const Encoding cp1252 = Encoding::windows1252();
    // An empty text counts as UTF-8.
    QTest::newRow("empty") << QByteArray() << utf8;
    QTest::newRow("ASCII") << QByteArray("Title\r\n---\r\n~") << utf8;
    QTest::newRow("two, three and four bytes")
        << QByteArray("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80") << utf8;
    QTest::newRow("largest code point") << QByteArray("\xf4\x8f\xbf\xbf") << utf8;
    // A byte-order mark at the start is still UTF-8.
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfT") << utf8;
    QTest::newRow("Latin-1 letter") << QByteArray("caf\xe9") << cp1252;
    // A lead byte with nothing after it at the end makes the whole text Windows-1252, though the
    // earlier é is valid UTF-8.
    QTest::newRow("cut at the end") << QByteArray("caf\xc3\xa9\r\n\xc3") << cp1252;
    QTest::newRow("stray continuation") << QByteArray("a\x80") << cp1252;
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << cp1252;
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << cp1252;
    QTest::newRow("overlong four bytes") << QByteArray("\xf0\x8f\xbf\xbf") << cp1252;
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << cp1252;
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << cp1252;
    QTest::newRow("F5 lead") << QByteArray("\xf5\x80\x80\x80") << cp1252;
    // From here to "object replacement" the sequences are well formed UTF-8 but encode reserved
    // characters, and detect still picks Windows-1252.
    QTest::newRow("line separator") << QByteArray("a\xe2\x80\xa8") << cp1252;
    QTest::newRow("paragraph separator") << QByteArray("a\xe2\x80\xa9") << cp1252;
    QTest::newRow("frame start") << QByteArray("\xef\xb7\x90") << cp1252;
    QTest::newRow("frame end") << QByteArray("\xef\xb7\x91") << cp1252;
    QTest::newRow("object replacement") << QByteArray("\xef\xbf\xbc") << cp1252;
    // Characters next to the reserved ones are not reserved, so this text stays UTF-8.
    QTest::newRow("non-character next to them") << QByteArray("\xef\xb7\x92\xef\xbf\xbd") << utf8;
    // Every byte value but 0, which cannot be UTF-8 as a whole.
    QTest::newRow("every byte") << allBytes().mid(1) << cp1252;
}

void TestEncoding::detect()
{
    QFETCH(QByteArray, text);
    QFETCH(Encoding, expected);
    QCOMPARE(Encoding::detect(text.toStdString()), expected);
}

// The reserved characters are exactly those QTextDocument does not hold as one character of
// a paragraph (it starts a new paragraph at CR, LF, U+2029, U+FDD0 and U+FDD1), and those it
// gives a meaning of its own: U+2028 ends a line, U+FFFC stands for an object.
void TestEncoding::reservedAreWhatTheTextDocumentChanges()
{
    QTextDocument document;
    QList<char32_t> changed;
    for (char32_t c = 1; c < 0x10000; ++c) {
        // Surrogate halves are skipped: a lone one is not a character to test here.
        if (QChar::isSurrogate(c))
            continue;
        const QString text = u"a"_s + QChar(char16_t(c)) + u"b"_s;
        document.setPlainText(text);
        // A character counts as changed if it splits the text into more than one block or does not
        // come back unchanged in the first block.
        if (document.blockCount() != 1 || document.firstBlock().text() != text)
            changed << c;
    }
    QCOMPARE(changed, (QList<char32_t>{'\n', '\r', 0x2029, 0xFDD0, 0xFDD1}));

    // U+2028 stays in one block but comes back from toPlainText as a newline, which is why it is
    // reserved though the first loop passes it.
    document.setPlainText(u"a\u2028b"_s);
    QCOMPARE(document.toPlainText(), u"a\nb"_s);
    QCOMPARE(QChar(0xFFFC), QChar(QChar::ObjectReplacementCharacter));

    // isReserved must hold for exactly these five; the first wrong code point is named as U+ and
    // at least four hex digits.
    for (char32_t c = 1; c < 0x110000; ++c) {
        const bool reserved = c == 0x2028 || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1 || c == 0xFFFC;
        if (Encoding::isReserved(c) != reserved)
            QFAIL(qPrintable(u"U+%1"_s.arg(uint(c), 4, 16, QChar(u'0'))));
    }
}

void TestEncoding::everyLineComesBackAsItsBytes_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::newRow("UTF-8") << Encoding::utf8();
    QTest::newRow("Windows-1252") << Encoding::windows1252();
}

// Whatever bytes a line operation gets, the text area hands back; every character shown
// has a byte sequence, so a line read and written again is the same line.
void TestEncoding::everyLineComesBackAsItsBytes()
{
    QFETCH(Encoding, encoding);
    // A fixed seed, so a failing line turns up again on each run.
    QRandomGenerator random(20261212);
    // The first line holds every byte value but 0.
    QList<QByteArray> lines{allBytes().mid(1)};
    for (int i = 0; i < 2000; ++i)
        lines << randomLine(random);
    for (const QByteArray &line : lines) {
        const std::string bytes = line.toStdString();
        const QString shown = encoding.decodeLine(bytes);
        // decodeLine then encodeLine gives back the exact bytes, damaged sequences included.
        QCOMPARE(QByteArray::fromStdString(encoding.encodeLine(shown)), line);
        // Nothing QTextDocument would turn into a paragraph break.
        QVERIFY(!shown.contains(QChar::ParagraphSeparator) && !shown.contains(QChar(0xFDD0)));
    }
}

void TestEncoding::encoderPiecesMakeTheWholeText_data()
{
    // 2 encodings, 6 special characters and 4 split points make 48 rows.
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("special");
    QTest::addColumn<int>("split");

    // The encoder's pieces hold 64 Ki code units.
    const QString cases[][2] = {
        {u"two bytes"_s, u"\u00e9"_s},
        {u"three bytes"_s, u"\u20ac"_s},
        {u"pair"_s, u"\U0001F600"_s},
        {u"paragraph separator"_s, u"\u2029"_s},
        {u"escaped byte"_s, QString(QChar(0xDCFF))},
        {u"lone high surrogate"_s, QString(QChar(0xD83D))},
    };
    for (const Encoding encoding : {Encoding::utf8(), Encoding::windows1252()}) {
        for (const auto &[name, special] : cases) {
            // 65535 and 65537 straddle the first piece boundary at 65536; 131071 sits one unit
            // before the second at 131072.
            for (const int split : {65535, 65536, 65537, 131071}) {
                QTest::addRow("%s %s at %d", encoding == Encoding::utf8() ? "UTF-8" : "1252",
                              qPrintable(name), split)
                    << encoding << special << split;
            }
        }
    }
}

// However a text is cut into the texts handed to the encoder, and wherever its pieces end,
// they make the bytes of the whole.
void TestEncoding::encoderPiecesMakeTheWholeText()
{
    QFETCH(Encoding, encoding);
    QFETCH(QString, special);
    QFETCH(int, split);
    QString text;
    // Each pass pads with 'a' up to split+offset and then appends the special. With a one-unit
    // special, the first pass adds split-17 a's and puts the special at split-17; the text is then
    // split-16 long, so the next pass adds none, and 35 specials sit back to back from split-17 to
    // split+17, across the boundary.
    for (int offset = -17; offset <= 17; ++offset) {
        text += QString(split + offset - int(text.size()), u'a');
        text += special;
    }
    // A plain tail after the last special.
    text += QString(40, u'b');
    // Reference bytes from encoding the whole text in one call.
    const std::string whole = encoding.encodeText(text);
    // Cut 0 hands everything to the second add; the others fall just before, on and just after the
    // split.
    for (const qsizetype cut : {qsizetype(0), qsizetype(split) - 1, qsizetype(split),
                                qsizetype(split) + 1}) {
        std::string bytes;
        // Collects each piece; returning true lets the encoder go on.
        const Encoder::Sink sink = [&](std::string_view piece) {
            bytes.append(piece);
            return true;
        };
        Encoder encoder(encoding, sink);
        QVERIFY(encoder.add(QStringView(text).first(cut)));
        QVERIFY(encoder.add(QStringView(text).sliced(cut)));
        // finish hands on what the encoder still holds, such as a high half left by the first add.
        QVERIFY(encoder.finish());
        QVERIFY2(bytes == whole, qPrintable(u"cut at %1"_s.arg(cut)));
    }
}

void TestEncoding::windows1252CharacterIsOneQuestionMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // The high and low halves of U+1F600.
    const QChar high(0xD83D), low(0xDE00);
    QTest::newRow("a pair") << u"a\U0001F600b"_s << QByteArray("a?b");
    QTest::newRow("two pairs") << u"\U0001F600\U0010FFFF"_s << QByteArray("??");
    // Windows-1252 has the euro as byte 0x80, so only the pair becomes "?".
    QTest::newRow("a pair beside a euro") << u"\u20ac\U0001F600\u20ac"_s << QByteArray("\x80?\x80");
    QTest::newRow("a lone high half") << u"a"_s + high + u"b"_s << QByteArray("a?b");
    QTest::newRow("a lone low half") << u"a"_s + low + u"b"_s << QByteArray("a?b");
    // A low half before a high half is two lone halves, each one "?".
    QTest::newRow("the halves swapped") << QString(low) + high << QByteArray("??");
    QTest::newRow("a high half last") << u"a"_s + high << QByteArray("a?");
    QTest::newRow("a pair after a long ASCII run") << QString(40, u'a') + u"\U0001F600"_s
                                                   << QByteArray(40, 'a') + "?";
}

// A character outside the basic plane is one character, and one "?" in a Windows-1252 text,
// however the text is handed to the encoder.
void TestEncoding::windows1252CharacterIsOneQuestionMark()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const Encoding cp1252 = Encoding::windows1252();

    // Line and whole-text encoding must agree.
    QCOMPARE(QByteArray::fromStdString(cp1252.encodeLine(text)), bytes);
    QCOMPARE(QByteArray::fromStdString(cp1252.encodeText(text)), bytes);
    // Every cut, including one between the two halves of a pair, must still give one "?" for the
    // pair, so the encoder carries a held half into the next add.
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        std::string written;
        const Encoder::Sink sink = [&](std::string_view piece) {
            written.append(piece);
            return true;
        };
        Encoder encoder(cp1252, sink);
        QVERIFY(encoder.add(QStringView(text).first(cut)));
        QVERIFY(encoder.add(QStringView(text).sliced(cut)));
        QVERIFY(encoder.finish());
        QCOMPARE(QByteArray::fromStdString(written), bytes);
    }
}

QTEST_MAIN(TestEncoding)
#include "tst_encoding.moc"
