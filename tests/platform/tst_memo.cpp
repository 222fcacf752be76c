// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/files.h"
#include "tests/linecases.h"
#include "tests/plainencoder.h"

#include "document/exceptions.h"
#include "document/longline.h"
#include "document/questionindex.h"
#include "platform/dialogs.h"
#include "platform/encoding.h"
#include "platform/memo.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>


using namespace Qt::StringLiterals;
using LineCases::LineOp;

// LineOp rows come from the shared line cases.
Q_DECLARE_METATYPE(LineOp)
Q_DECLARE_METATYPE(Encoding)
Q_DECLARE_METATYPE(TextSize)
enum class Way;
// Way is declared first as an opaque enum so its type can be registered here; its values are
// defined further down.
Q_DECLARE_METATYPE(Way)

namespace {

const std::string S(80, '-');

// Decodes the bytes in the memo's current encoding, so a test that sets an encoding first gets its
// text read that way. Clearing the modified flag keeps the setup from counting as an edit.
void setText(Memo &memo, const QByteArray &bytes)
{
    memo.setPlainText(memo.textCopy().encoding().decodeText(bytes.toStdString()));
    memo.setModified(false);
}

// Asked about characters the encoding lacks, the user keeps "?" in their place.
class QuestionMarks : public Dialogs
{
public:
    // Every yes/no question is cancelled.
    Reply askYesNo(const QString &, const QString &) override { return Reply::Cancel; }
    // Counts each choice asked and always answers 1.
    int askChoice(const QString &, const QString &, const QStringList &) override
    {
        ++asked;
        return 1;
    }
    void showError(const QString &, const QString &) override {}
    void showInformation(const QString &, const QString &) override {}
    std::optional<FileDialogResult> runFileDialog(const FileDialogRequest &) override { return {}; }

    // Reset by each test that checks it.
    int asked = 0;
};

} // namespace

class TestMemo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Installed for the whole run and uninstalled before m_dialogs goes away with the test object.
    void initTestCase() { Dialogs::install(&m_dialogs); }
    void cleanupTestCase() { Dialogs::install(nullptr); }
    void recoveredTextCountsLikeALoad();
    void lineOperations_data() { LineCases::addLineCases(); }
    void lineOperations();
    void changeEvents_data();
    void changeEvents();
    void wrappingNeverChangesLines();
    void loadShowsTheEncodingAndSavesTheSameBytes_data();
    void loadShowsTheEncodingAndSavesTheSameBytes();
    void randomTextsComeBackByteForByte();
    void saveFollowsEveryEdit();
    void loadNormalisesAndCutsAtNul_data();
    void loadNormalisesAndCutsAtNul();
    void failedLoadChangesNothing();
    void typedAndPastedTextKeepsWhatTheEncodingHolds_data();
    void typedAndPastedTextKeepsWhatTheEncodingHolds();
    void everyCharacterEntersOneWay_data();
    void everyCharacterEntersOneWay();
    void capacityRefusesWhole();
    void capacityCountsUtf8BytesThroughEdits();
    void lineCapacity();
    void requireRoom_data();
    void requireRoom();
    void jumpsCentreOnlyNearAnEdge_data();
    void jumpsCentreOnlyNearAnEdge();
    void copyKeepsNoBreakSpace();
    void longRunWrapsAnywhere();
    void replacingPastCapacityChangesNothing();
    void replaceAllIsOneStep_data();
    void replaceAllIsOneStep();

private:
    // Files are written here under fixed names and overwritten from row to row.
    QTemporaryDir m_dir;
    QuestionMarks m_dialogs;
};

void TestMemo::lineOperations()
{
    QFETCH(QByteArray, before);
    QFETCH(LineOp, op);
    QFETCH(QByteArray, after);
    QFETCH(int, count);
    QFETCH(bool, changed);

    Memo memo;
    setText(memo, before);
    QSignalSpy changes(&memo, &Memo::changed);
    op.applyTo(memo);

    QCOMPARE(QByteArray::fromStdString(memo.textCopy().text()), after);
    QCOMPARE(memo.count(), count);
    const QByteArrayList lines = LineCases::expectedLines(after);
    for (int i = 0; i < count; ++i)
        QCOMPARE(QByteArray::fromStdString(memo.line(i)), lines.at(i));
    // line(count), one past the last line, reads as empty.
    QCOMPARE(memo.line(count), std::string());
    // One change event when the operation changed the text and none otherwise, with the modified
    // flag agreeing.
    QCOMPARE(changes.count(), changed ? 1 : 0);
    QCOMPARE(memo.isModified(), changed);
}

enum class Action { Type, Compose, Paste, Undo, Insert, NoOpInsert, Remove, Clear, LoadOther, LoadEqual, Save };

// modifiedBefore is the flag set before the action. A clear resets it without an event. A load of
// another text sends one event with the flag clear. A load of an equal text sends none and keeps
// the flag. A save through the copy changes neither.
void TestMemo::changeEvents_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("modifiedBefore");
    QTest::addColumn<int>("events");
    QTest::addColumn<bool>("modifiedAfter");

    QTest::newRow("typing") << Action::Type << false << 1 << true;
    QTest::newRow("an input method's composition counts when committed")
        << Action::Compose << false << 1 << true;
    QTest::newRow("pasting two lines is one edit") << Action::Paste << false << 1 << true;
    QTest::newRow("undo is a change") << Action::Undo << false << 1 << true;
    QTest::newRow("insert") << Action::Insert << false << 1 << true;
    QTest::newRow("insert out of range") << Action::NoOpInsert << false << 0 << false;
    QTest::newRow("remove") << Action::Remove << false << 1 << true;
    QTest::newRow("clear") << Action::Clear << true << 0 << false;
    QTest::newRow("load of another text") << Action::LoadOther << true << 1 << false;
    QTest::newRow("load of an equal text") << Action::LoadEqual << true << 0 << true;
    QTest::newRow("save") << Action::Save << true << 0 << true;
}

void TestMemo::changeEvents()
{
    QFETCH(Action, action);
    QFETCH(bool, modifiedBefore);
    QFETCH(int, events);
    QFETCH(bool, modifiedAfter);

    Memo memo;
    setText(memo, "a\r\nb");
    // Something is typed first so the undo has an edit to take back; the flag is reset afterwards,
    // so the undo has to set it.
    if (action == Action::Undo)
        QTest::keyClicks(&memo, u"x"_s);
    memo.setModified(modifiedBefore);
    const QString equal = m_dir.filePath(u"equal.txt"_s);
    const QString other = m_dir.filePath(u"other.txt"_s);
    writeFile(equal, "a\r\nb");
    writeFile(other, "other");

    // The flag is already clear when a load's event arrives.
    bool modifiedAtEvent = true;
    QSignalSpy changes(&memo, &Memo::changed);
    connect(&memo, &Memo::changed, &memo, [&] { modifiedAtEvent = memo.isModified(); });

    switch (action) {
    case Action::Type:
        // Types "x" alone.
        QTest::keyClicks(&memo, u"xy"_s.left(1));
        break;
    case Action::Compose: {
        // The composition in progress must not reach the text; only the committed string does, at
        // the cursor before "a".
        QInputMethodEvent composing(u"\u00e9t"_s, {});
        QApplication::sendEvent(&memo, &composing);
        QCOMPARE(memo.textCopy().text(), "a\r\nb");
        QInputMethodEvent commit;
        commit.setCommitString(u"\u00e9t\u00e9"_s);
        QApplication::sendEvent(&memo, &commit);
        // The literal is split because "a" would otherwise extend the \xa9 hex escape.
        QCOMPARE(memo.textCopy().text(), "\xc3\xa9t\xc3\xa9" "a\r\nb");
        break;
    }
    case Action::Paste: {
        QApplication::clipboard()->setText(u"one\ntwo"_s);
        memo.paste();
        break;
    }
    case Action::Undo:
        memo.undo();
        break;
    case Action::Insert:
        memo.insert(1, "x");
        break;
    case Action::NoOpInsert:
        memo.insert(5, "x");
        break;
    case Action::Remove:
        memo.remove(0);
        break;
    case Action::Clear:
        memo.clear();
        QCOMPARE(memo.textCopy().text(), "");
        break;
    case Action::LoadOther:
        memo.load(other.toStdString());
        QVERIFY(!modifiedAtEvent);
        break;
    case Action::LoadEqual:
        memo.load(equal.toStdString());
        break;
    case Action::Save:
        // Saving only the copy leaves the memo's flag as it was.
        memo.textCopy().save(m_dir.filePath(u"saved.txt"_s).toStdString());
        break;
    }
    QCOMPARE(changes.count(), events);
    QCOMPARE(memo.isModified(), modifiedAfter);
}

// A window this narrow wraps the 5000-character line into many screen rows, yet the count, the
// lines and the index see five hard lines.
void TestMemo::wrappingNeverChangesLines()
{
    Memo memo;
    memo.resize(120, 200);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    const std::string longAnswer(5000, 'w');
    const std::string text = "T\r\n" + S + "\r\nq\r\n---\r\n" + longAnswer;
    setText(memo, QByteArray::fromStdString(text));

    QCOMPARE(memo.count(), 5);
    QCOMPARE(memo.line(1), S);
    QCOMPARE(memo.line(4), longAnswer);
    // Two entries: the title and the one question.
    QCOMPARE(memo.questionIndex().entryCount(), 2);
    QCOMPARE(memo.questionIndex().entry(memo, 1), "q");
    // Rewrapping at a new width must not change the bytes either.
    memo.resize(60, 200);
    QCOMPARE(memo.count(), 5);
    QCOMPARE(memo.textCopy().text(), text);
}

void TestMemo::loadShowsTheEncodingAndSavesTheSameBytes_data()
{
    // Each row holds the file's bytes, the encoding the load must pick, and the first line as
    // shown.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("shown");

    const Encoding utf8 = Encoding::utf8();
    const Encoding cp1252 = Encoding::windows1252();
    QByteArray bytes;
    // Bytes 1 to 255 without CR and LF, so no byte breaks the line. This run is not valid UTF-8,
    // so the file loads as Windows-1252.
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n')
            bytes.append(char(byte));
    }

    QTest::newRow("ASCII") << QByteArray::fromStdString("Title\r\n" + S + "\r\nq?\r\n") << utf8 << u"Title"_s;
    QTest::newRow("UTF-8 accents and emoji")
        << QByteArray::fromStdString("Caf\xc3\xa9 \xf0\x9f\x98\x80 \xe2\x82\xac\r\n" + S + "\r\n\xc3\xbc?") << utf8
        << u"Caf\u00e9 \U0001F600 \u20ac"_s;
    // The mark is shown as U+FEFF and saved back.
    QTest::newRow("byte-order mark stays")
        << QByteArray("\xef\xbb\xbfT\xc3\xa9\r\n") << utf8 << u"\ufeffT\u00e9"_s;
    QTest::newRow("Windows-1252")
        << QByteArray("Caf\xe9 \x80 \x93q\x94 \xa0\xff\r\n") << cp1252 << u"Caf\u00e9 \u20ac \u201cq\u201d \u00a0\u00ff"_s;
    // One cut-off sequence at the end is enough to read the whole file as Windows-1252, so "é"
    // shows as two characters.
    QTest::newRow("UTF-8 but its last byte")
        << QByteArray("Caf\xc3\xa9\r\n\xc3") << cp1252 << u"Caf\u00c3\u00a9"_s;
    // Invalid UTF-8, and valid UTF-8 for characters the text area reserves, both load as
    // Windows-1252, one character per byte.
    QTest::newRow("overlong") << QByteArray("a\xc0\xaf") << cp1252 << u"a\u00c0\u00af"_s;
    QTest::newRow("encoded surrogate") << QByteArray("a\xed\xa0\x80") << cp1252 << u"a\u00ed\u00a0\u20ac"_s;
    QTest::newRow("line separator") << QByteArray("a\xe2\x80\xa8") << cp1252 << u"a\u00e2\u20ac\u00a8"_s;
    QTest::newRow("paragraph separator") << QByteArray("a\xe2\x80\xa9") << cp1252 << u"a\u00e2\u20ac\u00a9"_s;
    QTest::newRow("frame start") << QByteArray("a\xef\xb7\x90") << cp1252 << u"a\u00ef\u00b7\u0090"_s;
    QTest::newRow("frame end") << QByteArray("a\xef\xb7\x91") << cp1252 << u"a\u00ef\u00b7\u2018"_s;
    QTest::newRow("object replacement") << QByteArray("a\xef\xbf\xbc") << cp1252 << u"a\u00ef\u00bf\u00bc"_s;
    QTest::newRow("every byte 1 to 255")
        << QByteArray("title\r\n" + bytes + "\r\n\xa0\xa0 nbsp\r\n") << cp1252 << u"title"_s;
}

void TestMemo::loadShowsTheEncodingAndSavesTheSameBytes()
{
    QFETCH(QByteArray, file);
    QFETCH(Encoding, encoding);
    QFETCH(QString, shown);
    const QString in = m_dir.filePath(u"in.txt"_s);
    const QString out = m_dir.filePath(u"out.txt"_s);
    writeFile(in, file);

    Memo memo;
    memo.load(in.toStdString());
    QCOMPARE(memo.textCopy().encoding(), encoding);
    QCOMPARE(memo.shown().lineText(0), shown);
    // Each line must decode to what is shown; after that, a save writes the file back unchanged.
    for (int i = 0; i < memo.count(); ++i)
        QCOMPARE(memo.textCopy().encoding().decodeLine(memo.line(i)), memo.shown().lineText(i));
    memo.textCopy().save(out.toStdString());
    QCOMPARE(readFile(out), file);
}

// Random texts, mostly UTF-8 with some damage, each loaded and saved back, then given a
// random line through the line operations: the bytes always come back as they were.
void TestMemo::randomTextsComeBackByteForByte()
{
    // Characters of one to four UTF-8 bytes, including the two-to-three-byte boundary, the
    // byte-order mark and the highest code point.
    static const char32_t samples[] = {u'a', u'-', u' ', 0xA0, 0xE9, 0x7FF, 0x800, 0x20AC, 0xFEFF,
                                       0x1F600, 0x10FFFF};
    // Reserved characters, picked once in 60, make a text load as Windows-1252 even though it is
    // valid UTF-8.
    static const char32_t reserved[] = {0x2028, 0x2029, 0xFDD0, 0xFDD1, 0xFFFC};
    const auto randomText = [](QRandomGenerator &random, bool breaks) {
        QByteArray text;
        const int length = random.bounded(40);
        for (int i = 0; i < length; ++i) {
            if (breaks && random.bounded(8) == 0) {
                text += "\r\n";
                continue;
            }
            const char32_t c = random.bounded(60) == 0
                                   ? reserved[random.bounded(int(std::size(reserved)))]
                                   : samples[random.bounded(int(std::size(samples)))];
            text += QString::fromUcs4(&c, 1).toUtf8();
        }
        // bounded(4) - 1 runs from -1 to 2, so half the texts stay whole and the rest get one or
        // two changed bytes.
        for (int damage = random.bounded(4) - 1; damage > 0 && !text.isEmpty(); --damage) {
            const int at = random.bounded(int(text.size()));
            // Every byte but the three a load changes.
            const char byte = char(random.bounded(0x0E, 256));
            // A CR or LF is never overwritten, because its lone other half would come back as CR
            // LF after a load.
            if (text[at] != '\r' && text[at] != '\n')
                text[at] = byte;
        }
        return text;
    };
    const QString in = m_dir.filePath(u"random.txt"_s);
    const QString out = m_dir.filePath(u"random-out.txt"_s);
    QRandomGenerator random(20261212);
    int utf8Texts = 0;
    for (int round = 0; round < 300; ++round) {
        const QByteArray file = randomText(random, true);
        writeFile(in, file);
        Memo memo;
        memo.load(in.toStdString());
        utf8Texts += memo.textCopy().encoding() == Encoding::utf8() ? 1 : 0;
        memo.textCopy().save(out.toStdString());
        // The saved bytes must equal the file, whichever encoding the load chose.
        QCOMPARE(readFile(out), file);

        // A line without breaks, inserted at an index from 0 to count, must read back byte for
        // byte.
        const QByteArray line = randomText(random, false);
        const int at = random.bounded(memo.count() + 1);
        memo.insert(at, line.toStdString());
        QCOMPARE(QByteArray::fromStdString(memo.line(at)), line);
    }
    // Both encodings had their share.
    QVERIFY(utf8Texts > 30 && utf8Texts < 270);
}

// The text's copy follows each kind of edit: what is saved is the document's own text,
// encoded apart from the program.
void TestMemo::saveFollowsEveryEdit()
{
    const QString in = m_dir.filePath(u"edits.txt"_s);
    const QString out = m_dir.filePath(u"edits-out.txt"_s);
    QByteArray file;
    // 200 lines, each with a two-byte and a four-byte UTF-8 character, each ending in a break.
    for (int i = 0; i < 200; ++i)
        file += "line " + QByteArray::number(i) + " caf\xc3\xa9 \xf0\x9f\x98\x80\r\n";
    writeFile(in, file);
    Memo memo;
    memo.load(in.toStdString());
    // Both the saved file and the copy's bytes must equal an independent encoding of the
    // document's raw text.
    const auto saveMatchesText = [&] {
        memo.textCopy().save(out.toStdString());
        const QByteArray expected = PlainEncoder::encode(memo.document()->toRawText(), memo.textCopy().encoding() == Encoding::utf8());
        return readFile(out) == expected && QByteArray::fromStdString(memo.textCopy().text()) == expected;
    };
    QTextCursor cursor(memo.document());
    // Positions count characters in the document, with each break counting as one.
    const auto at = [&](int position) {
        cursor.setPosition(position);
        return cursor;
    };
    memo.insert(7, "inserted \xe2\x82\xac");
    QVERIFY(saveMatchesText());
    at(100).insertText(u"typed"_s);
    // Inserted through a cursor, a raw paragraph separator breaks the line at that point.
    at(3).insertText(u"\u2029"_s);
    QVERIFY(saveMatchesText());
    // The halves of one pair typed apart, the second first, so each is a piece of its own.
    at(50).insertText(QString(QChar(0xDE03)));
    // The high half goes in front of the low one at 50, so together they form U+1F603, which is F0
    // 9F 98 83 in UTF-8.
    at(50).insertText(QString(QChar(0xD83D)));
    QVERIFY(memo.textCopy().text().find("\xf0\x9f\x98\x83") != std::string::npos);
    QVERIFY(saveMatchesText());
    // The selection from 40 to 900 spans several lines.
    cursor = at(40);
    cursor.setPosition(900, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    memo.remove(20);
    QVERIFY(saveMatchesText());
    // The two undos take back the line removal and the deletion of the selection.
    memo.undo();
    memo.undo();
    QVERIFY(saveMatchesText());
    // After the switch, the copy's bytes must be the same text encoded as Windows-1252.
    memo.textCopy().setEncoding(Encoding::windows1252());
    QVERIFY(saveMatchesText());
}

void TestMemo::loadNormalisesAndCutsAtNul_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("CR LF kept") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
    // LF becomes CR LF, so does a lone CR, and LF followed by CR is two breaks.
    QTest::newRow("LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\r\nb");
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QByteArray("a\r\n\r\nb");
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QByteArray("a\r\nb");
    // The length 7 keeps the NUL and what follows it in the file; the load keeps only "a\nb",
    // normalised.
    QTest::newRow("cut at NUL") << QByteArray("a\nb\0c\nd", 7) << QByteArray("a\r\nb");
}

void TestMemo::loadNormalisesAndCutsAtNul()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    const QString in = m_dir.filePath(u"in.txt"_s);
    const QString out = m_dir.filePath(u"out.txt"_s);
    writeFile(in, file);

    Memo memo;
    const LoadedPart loaded = memo.load(in.toStdString());
    QCOMPARE(QByteArray::fromStdString(memo.textCopy().text()), text);
    // BeforeNul exactly when the file holds a NUL.
    QCOMPARE(loaded, file.contains('\0') ? LoadedPart::BeforeNul : LoadedPart::Whole);
    memo.textCopy().save(out.toStdString());
    QCOMPARE(readFile(out), text);
}

void TestMemo::failedLoadChangesNothing()
{
    // A capacity of 16 bytes.
    Memo memo(nullptr, 16);
    setText(memo, "kept");
    memo.setModified(true);
    const QString big = m_dir.filePath(u"big.txt"_s);
    // One byte over the capacity.
    writeFile(big, QByteArray(17, 'x'));
    // Within capacity as a file, over it once LF became CR LF.
    const QString grows = m_dir.filePath(u"grows.txt"_s);
    // Nine LFs are 9 bytes and become 18 as CR LF.
    writeFile(grows, QByteArray("\n\n\n\n\n\n\n\n\n"));
    const std::string missing = m_dir.filePath(u"missing.txt"_s).toStdString();
    QSignalSpy changes(&memo, &Memo::changed);

    QVERIFY_THROWS_EXCEPTION(EFOpenError, memo.load(missing));
    QVERIFY_THROWS_EXCEPTION(EInvalidOperation, memo.load(big.toStdString()));
    QVERIFY_THROWS_EXCEPTION(EInvalidOperation, memo.load(grows.toStdString()));
    // The error message names the missing path.
    try {
        memo.load(missing);
    } catch (const EFOpenError &error) {
        QCOMPARE(std::string(error.what()), "Cannot open file " + missing);
    }
    // No failed load sends an event, replaces the text or clears the flag.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(memo.textCopy().text(), "kept");
    QVERIFY(memo.isModified());
}

void TestMemo::typedAndPastedTextKeepsWhatTheEncodingHolds_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("pasted");

    // Shift+Return enters a hard break like Return does, and Enter at the end adds a final break,
    // which the count leaves out: two lines. In the paste, U+2028, U+2029, CR LF and a lone CR
    // each become one break; a lone surrogate and U+FDD0 each become "?"; everything from the NUL
    // on is dropped. The literal is split where "f" would extend a hex escape.
    QTest::newRow("UTF-8 keeps every character")
        << Encoding::utf8() << QByteArray("a\xce\xb1\xe2\x82\xac\r\nb\r\n")
        << QByteArray("a\r\nb\r\nc\r\nd\r\ne\xf0\x9f\x98\x80" "f\xc2\xa0??");
    // Windows-1252 holds "€" as 0x80 and the no-break space as 0xA0, but has neither "α" nor the
    // emoji.
    QTest::newRow("Windows-1252 turns what it lacks into ?")
        << Encoding::windows1252() << QByteArray("a?\x80\r\nb\r\n")
        << QByteArray("a\r\nb\r\nc\r\nd\r\ne?f\xa0??");
}

void TestMemo::typedAndPastedTextKeepsWhatTheEncodingHolds()
{
    QFETCH(Encoding, encoding);
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, pasted);

    m_dialogs.asked = 0;

    Memo memo;
    memo.textCopy().setEncoding(encoding);
    QSignalSpy changes(&memo, &Memo::changed);
    for (const QString &key : {u"a"_s, u"\u03b1"_s, u"\u20ac"_s}) {
        // A key press carrying text but no key code, so any character can be typed.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(&memo, &press);
    }
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&memo, u"b"_s);
    QTest::keyClick(&memo, Qt::Key_Enter);
    QCOMPARE(QByteArray::fromStdString(memo.textCopy().text()), typed);
    QCOMPARE(memo.count(), 2);
    // Six edits: three characters, two breaks and "b".
    QCOMPARE(changes.count(), 6);

    // Lone surrogates and the characters the text area reserves become "?" too.
    memo.clear();
    memo.textCopy().setEncoding(encoding);
    changes.clear();
    QApplication::clipboard()->setText(u"a\u2028b\u2029c\r\nd\re\U0001F600f\u00a0"_s + QChar(0xD800)
                                       + QChar(0xFDD0) + QChar(0) + u"lost"_s);
    memo.paste();
    QCOMPARE(QByteArray::fromStdString(memo.textCopy().text()), pasted);
    QCOMPARE(changes.count(), 1);
    // Once for the typed alpha, once for the pasted emoji.
    QCOMPARE(m_dialogs.asked, encoding == Encoding::utf8() ? 0 : 2);
}

enum class Way { Key, Commit, Paste };

void TestMemo::everyCharacterEntersOneWay_data()
{
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QByteArray>("bytes");

    // utf8 and cp1252 are the bytes the character must become in each encoding; typed is false
    // where no key can enter it.
    struct Class
    {
        const char *name;
        QString character;
        QByteArray utf8;
        QByteArray cp1252;
        bool typed;
    };
    const Class classes[] = {
        {"a letter", u"\u00e9"_s, "\xc3\xa9", "\xe9", true},
        {"the euro sign", u"\u20ac"_s, "\xe2\x82\xac", "\x80", true},
        {"outside the basic plane", u"\U0001F600"_s, "\xf0\x9f\x98\x80", "?", true},
        {"a zero-width space", u"\u200b"_s, "\xe2\x80\x8b", "?", true},
        {"a right-to-left mark", u"\u200f"_s, "\xe2\x80\x8f", "?", true},
        {"private use", u"\ue000"_s, "\xee\x80\x80", "?", true},
        {"private use outside the basic plane", u"\U000F0000"_s, "\xf3\xb0\x80\x80", "?", true},
        {"reserved by the text area", QString(QChar(0xFDD0)), "?", "?", false},
        {"a lone surrogate", QString(QChar(0xD800)), "?", "?", false},
    };
    const std::pair<const char *, Way> ways[] = {
        {"typed", Way::Key}, {"committed", Way::Commit}, {"pasted", Way::Paste}};
    // 2 encodings times (7 typed classes times 3 ways, plus 2 untyped classes times 2 ways): 50
    // rows.
    for (const Encoding encoding : {Encoding::utf8(), Encoding::windows1252()}) {
        for (const Class &c : classes) {
            for (const auto &[wayName, way] : ways) {
                // No key types what Qt would not insert.
                if (way == Way::Key && !c.typed)
                    continue;
                QTest::addRow("%s, %s, %s", encoding == Encoding::utf8() ? "UTF-8" : "1252", c.name,
                              wayName)
                    << encoding << way << c.character
                    << (encoding == Encoding::utf8() ? c.utf8 : c.cp1252);
            }
        }
    }
}

// Whichever way a character comes in, it is cleaned for the encoding and counted against
// the capacity as what it will be on disk: one byte short of room, nothing enters.
void TestMemo::everyCharacterEntersOneWay()
{
    QFETCH(Encoding, encoding);
    QFETCH(Way, way);
    QFETCH(QString, character);
    QFETCH(QByteArray, bytes);

    const QByteArray start = "Caf";
    // First one byte short, then exactly enough. The euro sign needs 3 bytes in UTF-8, so with
    // "Caf" taking 3 the capacities are 5 and 6; a "?" gets 3 and 4.
    for (const std::size_t room : {std::size_t(bytes.size()) - 1, std::size_t(bytes.size())}) {
        Memo memo(nullptr, std::size_t(start.size()) + room);
        memo.textCopy().setEncoding(encoding);
        setText(memo, start);
        // The character goes in after "Caf".
        memo.moveCursor(QTextCursor::End);
        switch (way) {
        case Way::Key: {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
            QApplication::sendEvent(&memo, &press);
            break;
        }
        case Way::Commit: {
            QInputMethodEvent commit;
            commit.setCommitString(character);
            QApplication::sendEvent(&memo, &commit);
            break;
        }
        case Way::Paste:
            QApplication::clipboard()->setText(character);
            memo.paste();
            break;
        }
        const bool fits = room == std::size_t(bytes.size());
        QCOMPARE(QByteArray::fromStdString(memo.textCopy().text()), fits ? start + bytes : start);
        QCOMPARE(QByteArray::fromStdString(memo.line(0)), fits ? start + bytes : start);
    }
}

// A text rebuilt after a crash is refused past the capacity, as a file that large would be,
// and changes nothing; one that fits is the text, modified, with one change event, and goes
// to no recorder, the journal it came from being the record of it.
void TestMemo::recoveredTextCountsLikeALoad()
{
    // 12 bytes and 2 lines.
    Memo memo(nullptr, 12, 2);
    setText(memo, "kept");
    int recorded = 0;
    // Counts each edit handed to the recorder.
    memo.textCopy().setRecorder([&](std::size_t, std::size_t, std::u16string_view, EditPiece) { ++recorded; });
    QSignalSpy changes(&memo, &Memo::changed);
    // Thirteen characters of one byte each, over the 12 allowed.
    QVERIFY_THROWS_EXCEPTION(EInvalidOperation, memo.recover(u"1234567890123"_s, Encoding::utf8()));
    // Only 7 bytes, but the two paragraph separators make three lines.
    QVERIFY_THROWS_EXCEPTION(EInvalidOperation,
                             memo.recover(u"a\u2029b\u2029c"_s, Encoding::utf8()));
    // Five characters, fifteen bytes in UTF-8.
    QVERIFY_THROWS_EXCEPTION(EInvalidOperation, memo.recover(u"\u20ac\u20ac\u20ac\u20ac\u20ac"_s, Encoding::utf8()));
    QCOMPARE(memo.textCopy().text(), "kept");
    QCOMPARE(changes.count(), 0);
    // In Windows-1252 "é" is one byte: 7 bytes and two lines, with the separator as CR LF.
    memo.recover(u"caf\u00e9\u2029x"_s, Encoding::windows1252());
    QCOMPARE(memo.textCopy().text(), "caf\xe9\r\nx");
    QVERIFY(memo.isModified());
    QCOMPARE(changes.count(), 1);
    // The text has no separator, so only the title entry exists.
    QCOMPARE(memo.questionIndex().entryCount(), 1);
    QCOMPARE(recorded, 0);
    QTest::keyClicks(&memo, u"y"_s);
    // A typed character is recorded.
    QCOMPARE(recorded, 1);
}

void TestMemo::capacityRefusesWhole()
{
    // Seven bytes while the text holds six: room for one.
    Memo memo(nullptr, 7);
    setText(memo, "123456");
    QSignalSpy changes(&memo, &Memo::changed);
    QApplication::clipboard()->setText(u"ab"_s);
    // The two-byte paste and the two-byte CR LF of Return are each refused whole. Of "ab" typed at
    // the start only "a" fits, so there is one change in all.
    memo.paste();
    QTest::keyClick(&memo, Qt::Key_Return);
    QCOMPARE(memo.textCopy().text(), "123456");
    QTest::keyClicks(&memo, u"ab"_s);
    QCOMPARE(memo.textCopy().text(), "a123456");
    QCOMPARE(changes.count(), 1);

    // What a paste replaces makes room for it.
    memo.selectAll();
    QApplication::clipboard()->setText(u"abcdefg"_s);
    memo.paste();
    QCOMPARE(memo.textCopy().text(), "abcdefg");
}

// Three bytes per character would not fit, so the text area counts what UTF-8 takes and
// keeps the count through typing, removing, pasting and undoing.
void TestMemo::capacityCountsUtf8BytesThroughEdits()
{
    const auto typeKey = [](Memo &memo, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&memo, &press);
    };
    // Twelve bytes; "éé" CR LF "ab" takes 8.
    Memo memo(nullptr, 12);
    setText(memo, "\xc3\xa9\xc3\xa9\r\nab");
    // "xy" makes 10 and "é" makes 12, which is full, so "z" is refused.
    QTest::keyClicks(&memo, u"xy"_s);
    typeKey(memo, u"\u00e9"_s);
    QCOMPARE(memo.textCopy().text(), "xy\xc3\xa9\xc3\xa9\xc3\xa9\r\nab");
    typeKey(memo, u"z"_s);
    QCOMPARE(memo.textCopy().text().size(), std::size_t(12));

    // Removing the first line leaves "ab", 2 bytes. Three euro signs add 9 to reach 11, and a
    // two-byte "é" would make 13.
    memo.remove(0);
    QCOMPARE(memo.textCopy().text(), "ab");
    QApplication::clipboard()->setText(u"\u20ac\u20ac\u20ac"_s);
    memo.paste();
    QCOMPARE(memo.textCopy().text().size(), std::size_t(11));
    typeKey(memo, u"\u00e9"_s);
    QCOMPARE(memo.textCopy().text().size(), std::size_t(11));
    // The undo takes back the paste and leaves 2 bytes; "é" and the four-byte emoji then fit at
    // the start, 8 bytes in all.
    memo.undo();
    typeKey(memo, u"\u00e9"_s);
    typeKey(memo, u"\U0001F600"_s);
    // The literal is split so "ab" does not extend the \x80 escape.
    QCOMPARE(memo.textCopy().text(), "\xc3\xa9\xf0\x9f\x98\x80" "ab");
}

// Hard lines count as well as bytes: a load past either is refused, and a line break that
// would pass the limit is not typed or pasted.
void TestMemo::lineCapacity()
{
    // 1000 bytes but only 3 lines.
    Memo memo(nullptr, 1000, 3);
    const QString fits = m_dir.filePath(u"fits.txt"_s);
    const QString over = m_dir.filePath(u"over.txt"_s);
    writeFile(fits, "a\nb\nc");
    // Its final break makes a fourth line, over the limit, while "a\nb\nc" fits.
    writeFile(over, "a\nb\nc\n");
    QVERIFY_THROWS_EXCEPTION(EInvalidOperation, memo.load(over.toStdString()));
    // The refused load leaves the text empty.
    QCOMPARE(memo.textCopy().text(), "");
    QCOMPARE(memo.load(fits.toStdString()), LoadedPart::Whole);
    QCOMPARE(memo.textCopy().text(), "a\r\nb\r\nc");

    QSignalSpy changes(&memo, &Memo::changed);
    // Return and the two-line paste would each make a fourth line.
    QTest::keyClick(&memo, Qt::Key_Return);
    QApplication::clipboard()->setText(u"x\ny"_s);
    memo.paste();
    QCOMPARE(memo.textCopy().text(), "a\r\nb\r\nc");
    QCOMPARE(changes.count(), 0);
    // A selection holding a break makes room for one.
    memo.selectAll();
    // The selection's two breaks go, so the paste's one break fits.
    memo.paste();
    QCOMPARE(memo.textCopy().text(), "x\r\ny");
}

void TestMemo::requireRoom_data()
{
    // A TextSize here is bytes, then lines.
    QTest::addColumn<TextSize>("removed");
    QTest::addColumn<TextSize>("added");
    QTest::addColumn<bool>("fits");
    // The memo holds "ab" CR LF "cd": 6 bytes, 2 lines, within 10 bytes and 3 lines.
    QTest::newRow("up to both limits") << TextSize{} << TextSize{4, 1} << true;
    // 11 bytes.
    QTest::newRow("one byte over") << TextSize{} << TextSize{5, 1} << false;
    // 4 lines.
    QTest::newRow("one line over") << TextSize{} << TextSize{1, 2} << false;
    // 6 - 4 + 8 = 10 bytes and 2 - 1 + 2 = 3 lines.
    QTest::newRow("what goes makes room") << TextSize{4, 1} << TextSize{8, 2} << true;
    // Removing more than the memo holds still admits only what fits by itself: 10 bytes and 3
    // lines.
    QTest::newRow("more removed than held") << TextSize{100, 100} << TextSize{10, 3} << true;
}

void TestMemo::requireRoom()
{
    QFETCH(TextSize, removed);
    QFETCH(TextSize, added);
    QFETCH(bool, fits);
    Memo memo(nullptr, 10, 3);
    setText(memo, "ab\r\ncd");
    // A fit must throw nothing; a refusal must be EInvalidOperation with this message.
    if (fits) {
        memo.textCopy().requireRoom(removed, added);
    } else {
        try {
            memo.textCopy().requireRoom(removed, added);
            QFAIL("no error");
        } catch (const EInvalidOperation &error) {
            QCOMPARE(std::string(error.what()), "Text exceeds memo capacity");
        }
    }
}

void TestMemo::jumpsCentreOnlyNearAnEdge_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<bool>("near");
    // A view 600 high: its top sixth and bottom quarter are near an edge.
    QTest::newRow("inside") << 100 << 450 << false;
    // 99 lies above 100, the bottom of the top sixth of 600.
    QTest::newRow("in the top sixth") << 99 << 120 << true;
    // 451 passes 450, where the bottom quarter begins; the "inside" row touches both bounds and is
    // not near.
    QTest::newRow("in the bottom quarter") << 430 << 451 << true;
    QTest::newRow("above the view") << -40 << -20 << true;
    QTest::newRow("below the view") << 700 << 720 << true;
}

void TestMemo::jumpsCentreOnlyNearAnEdge()
{
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(bool, near);
    QCOMPARE(nearViewEdge(top, bottom, 600), near);
}

void TestMemo::copyKeepsNoBreakSpace()
{
    Memo memo;
    // The literal is split so "b" does not extend the \xa0 escape.
    setText(memo, "a\xc2\xa0" "b\r\nc");
    memo.selectAll();
    memo.copy();
    Memo other;
    other.paste();
    // The no-break space comes through the clipboard as U+00A0 and is stored as C2 A0.
    QCOMPARE(other.textCopy().text(), "a\xc2\xa0" "b\r\nc");
}

// A line with a long run without a blank is wrapped anywhere, or showing it would take
// minutes; the text itself never changes. Only a load or a clear goes back to word wrap.
void TestMemo::longRunWrapsAnywhere()
{
    // A run of exactly the limit; one more "x" passes it.
    const std::string run(LongestWrappedRun, 'x');
    const auto wrapsAnywhere = [](const Memo &memo) {
        return memo.wordWrapMode() == QTextOption::WrapAnywhere;
    };
    const QString runFile = m_dir.filePath(u"run.txt"_s);
    const QString wordsFile = m_dir.filePath(u"words.txt"_s);
    // The title wraps as usual, but the second line is one past the limit.
    writeFile(runFile, QByteArray::fromStdString("Title\r\n" + run + "x"));
    // Two runs at the limit with a blank between them, so no run passes it.
    writeFile(wordsFile, QByteArray::fromStdString(run + " " + run));

    Memo memo;
    memo.load(runFile.toStdString());
    QVERIFY(wrapsAnywhere(memo));
    QCOMPARE(memo.count(), 2);
    QCOMPARE(memo.line(1), run + "x");
    memo.load(wordsFile.toStdString());
    QVERIFY(!wrapsAnywhere(memo));

    // Typed one character past the limit.
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    // " y" at the end puts a blank first, so no run grows; "y" at the start lengthens the first
    // run past the limit.
    QTest::keyClicks(&memo, u" y"_s);
    QVERIFY(!wrapsAnywhere(memo));
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(&memo, u"y"_s);
    QVERIFY(wrapsAnywhere(memo));
    memo.clear();
    QVERIFY(!wrapsAnywhere(memo));

    // Inserted by a block command, and pasted.
    memo.insert(0, run + "x");
    QVERIFY(wrapsAnywhere(memo));
    memo.clear();
    QApplication::clipboard()->setText(QString::fromStdString(run + "x"));
    memo.paste();
    QVERIFY(wrapsAnywhere(memo));
    QCOMPARE(memo.textCopy().text(), run + "x");
}

void TestMemo::replacingPastCapacityChangesNothing()
{
    // 12 bytes; "ab" CR LF "ab" holds 6.
    Memo memo(nullptr, 12);
    setText(memo, "ab\r\nab");
    QSignalSpy changes(&memo, &Memo::changed);
    memo.selectAll();
    // The 6 bytes go and 13 come in: over the capacity.
    QVERIFY_THROWS_EXCEPTION(EInvalidOperation, memo.replaceSelection(u"0123456789abc"_s));
    // Both "b" match when case is ignored, and each grows by 5: 16 bytes.
    QVERIFY_THROWS_EXCEPTION(EInvalidOperation, memo.replaceAll(TextSearch(u"B"_s, {Qt::CaseInsensitive}), u"xyzxyz"_s));
    QCOMPARE(memo.textCopy().text(), "ab\r\nab");
    QCOMPARE(changes.count(), 0);
    QVERIFY(!memo.isModified());

    // Exactly at the capacity is still room.
    QCOMPARE(memo.replaceAll(TextSearch(u"B"_s, {Qt::CaseInsensitive}), u"xyzx"_s), 2);
    QCOMPARE(memo.textCopy().text(), "axyzx\r\naxyzx");
    QCOMPARE(changes.count(), 1);
    // No match returns 0 and sends no event.
    QCOMPARE(memo.replaceAll(TextSearch(u"q"_s, {Qt::CaseSensitive}), u"r"_s), 0);
    QCOMPARE(changes.count(), 1);
}

void TestMemo::replaceAllIsOneStep_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("term");
    QTest::addColumn<Qt::CaseSensitivity>("cs");
    QTest::addColumn<QString>("with");
    QTest::addColumn<QByteArray>("expected");

    // One line of 600,000 bytes.
    QByteArray longLine;
    for (int i = 0; i < 100000; ++i)
        longLine += "ab cd ";
    QByteArray manyLines;
    for (int i = 0; i < 30000; ++i)
        manyLines += "line " + QByteArray::number(i) + " a\r\n";
    // 500 blocks, each opened by an 80-dash separator.
    QByteArray blocks;
    QByteArray blocksReplaced;
    for (int i = 0; i < 500; ++i) {
        blocks += QByteArray(80, '-') + "\r\nQuestion\r\n---\r\nAnswer\r\n";
        blocksReplaced += QByteArray(80, '-') + "\r\nQ\r\nline\r\n---\r\nAnswer\r\n";
    }

    QTest::newRow("one long line")
        << longLine << u"ab"_s << Qt::CaseSensitive << u"xyz"_s << longLine.replace("ab", "xyz");
    // The only "a" on each line is its last character, so replacing " a" before CR gives the
    // expected text.
    QTest::newRow("every line, past one piece") << manyLines << u"a"_s << Qt::CaseSensitive << u"bb"_s
                                                << QByteArray(manyLines).replace(" a\r", " bb\r");
    QTest::newRow("runs of lines between unchanged ones")
        << manyLines << u"line 999 "_s << Qt::CaseSensitive << u"999 "_s
        << QByteArray(manyLines).replace("line 999 ", "999 ");
    // The "\n" adds a hard line inside each question, splitting it into "Q" and "line".
    QTest::newRow("a line break in the replacement")
        << blocks << u"uestion"_s << Qt::CaseSensitive << u"\nline"_s << blocksReplaced;
    QTest::newRow("without case, last line without a break")
        << QByteArray("Old\r\nold\r\nOLD") << u"oLd"_s << Qt::CaseInsensitive << u"new"_s
        << QByteArray("new\r\nnew\r\nnew");
}

// However many lines and matches, Replace all is one change event and one undo step, and the
// undo gives the text back.
void TestMemo::replaceAllIsOneStep()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, term);
    QFETCH(Qt::CaseSensitivity, cs);
    QFETCH(QString, with);
    QFETCH(QByteArray, expected);

    Memo memo;
    setText(memo, text);
    // With the stacks empty, one undo that leaves nothing more to undo shows that Replace all was
    // a single step.
    memo.document()->clearUndoRedoStacks();
    QSignalSpy changes(&memo, &Memo::changed);
    QVERIFY(memo.replaceAll(TextSearch(term, {cs}), with) > 0);
    QCOMPARE(QByteArray::fromStdString(memo.textCopy().text()), expected);
    QCOMPARE(changes.count(), 1);
    // One entry per separator plus the title, even after the new lines.
    QCOMPARE(memo.questionIndex().entryCount(), int(text.count(QByteArray(80, '-'))) + 1);
    memo.undo();
    QCOMPARE(QByteArray::fromStdString(memo.textCopy().text()), text);
    QVERIFY(!memo.document()->isUndoAvailable());
}

QTEST_MAIN(TestMemo)
#include "tst_memo.moc"
