// SPDX-License-Identifier: GPL-3.0-or-later
#include "../bytesread.h"
#include "document/exceptions.h"
#include "storage/journalfile.h"
#include "document/textstore.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every field of the header is compared after reading, so each one must survive the round trip
// through the bytes. Untitled differs in having an empty document path.
const JournalHeader Header{"boot-1", 4242, "/home/me/faq.txt", "Windows-1252", 1234, 5678, 99, -1, ""};
const JournalHeader Untitled{"boot-1", 4242, "", "UTF-8", -1, 0, 0, -1, ""};

// Joins the header bytes and one record per edit directly in memory, with no writer or file, so
// that tests can cut and flip the result byte by byte.
std::string journalOf(const std::vector<JournalEdit> &edits)
{
    std::string bytes = journalStart(Header);
    for (const JournalEdit &edit : edits)
        bytes += journalRecord(edit);
    return bytes;
}

const std::vector<JournalEdit> ThreeEdits{
    {1, 0, 0, u"Title\u2029"},
    {2, 6, 0, u"\U0001F600 caf\u00e9"},
    {3, 0, 5, u"T"},
};

// Reads the whole file as binary. A file that cannot be opened gives an empty string.
std::string readFile(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A random edit of text, applied to it, as a text area would report it.
JournalEdit randomEdit(QRandomGenerator &random, std::u16string &text, std::uint64_t number)
{
    // The lone surrogate halves let edits split a pair or join two halves, so a replay must carry
    // unpaired UTF-16 units exactly as they are.
    static const char16_t pieces[] = {u'a', u' ', 0x2029, 0xE9, 0xD83D, 0xDE00, u'-'};
    // The position ranges from 0 to the text's length inclusive, so an edit can also append at the
    // end.
    const auto position = std::uint32_t(random.bounded(int(text.size()) + 1));
    // The number of units removed never runs past the end and is capped at 6. For example, with
    // length 10 and position 8 it is 0, 1 or 2.
    const auto removed = std::uint32_t(random.bounded(int(std::min<std::size_t>(text.size() - position, 6)) + 1));
    std::u16string added;
    // Adds 0 to 4 units.
    for (int n = random.bounded(5); n > 0; --n)
        added += pieces[random.bounded(int(std::size(pieces)))];
    // The edit is applied to the caller's text, which therefore stays the expected result of
    // replaying every edit returned so far.
    text.replace(position, removed, added);
    return {number, position, removed, added};
}

// A text as the text area's copy holds it: narrow chunks where it is Latin-1, wide elsewhere.
TextSnapshot held(std::u16string_view text)
{
    // The text is built in a fresh store with one insert at 0, and its snapshot is returned.
    TextStore store;
    store.replace(0, 0, text);
    return store.snapshot();
}

// A base provider with nothing to give, so recovery can succeed only from a snapshot.
std::optional<std::u16string> noBase()
{
    return std::nullopt;
}

} // namespace

class TestJournal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void records_data();
    void records();
    void foreignBytes_data();
    void foreignBytes();
    void replayFollowsRandomEdits();
    void replayRefusesWhatDoesNotFit();
    void checksumInPieces();
    void snapshotInPieces();
    void writerRecordsEveryEdit();
    void liveJournalIsNotOffered();
    void heldLockMeansLiveWhateverTheBoot();
    void everyCutRecoversWholeEdits();
    void untrusted_data();
    void untrusted();
    void snapshotStartsTheJournalOver();
    void baseFromTheFileWithoutSnapshot();
    void finishLeavesNothing();
    void scanSkipsWhatIsNoJournal();
    void hugeFileReadOnlyAtItsHead_data();
    void hugeFileReadOnlyAtItsHead();
    void unwritableFolder();
    void fullDisk();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // This folder is not created here. JournalWriter creates it, and writerRecordsEveryEdit checks
    // its mode.
    std::string folder() const { return m_dir->filePath("state/nobrex").toStdString(); }
};

void TestJournal::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestJournal::cleanup()
{
    m_dir.reset();
}

void TestJournal::records_data()
{
    // Columns are the bytes cut from the end, the byte to XOR (-1 for none), the XOR mask, how
    // many of ThreeEdits must read back, and whether the reader must report damage.
    QTest::addColumn<int>("cut");
    QTest::addColumn<int>("flipAt");
    QTest::addColumn<int>("flip");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("damaged");

    const int whole = int(journalOf(ThreeEdits).size());
    const int last = int(journalRecord(ThreeEdits[2]).size());
    // middle is the offset where the second record starts: the whole length minus the sizes of the
    // last two records.
    const int middle = whole - last - int(journalRecord(ThreeEdits[1]).size());
    // In the middle record: its length (4 bytes), kind, number (8), position, removed, the
    // count of units (4 each), then the units.
    const int kind = middle + 4;
    // This is a byte of the record's 4-byte unit count, which ends at offset 24 in the layout
    // above.
    const int unitCount = middle + 24;
    // The units start at offset 25, and two units of 2 bytes each lead to the third unit. That
    // unit is the space, since the emoji takes the first two.
    const int space = middle + 25 + 2 * 2;
    // The flipped kind and text still read as an edit: only the checksum tells them apart.
    const int otherEdit = 2 ^ 7;
    QTest::newRow("whole") << 0 << -1 << 0 << 3 << false;
    // Cutting 1 byte tears the checksum at the very end, so only two edits read back and the
    // journal is marked damaged.
    QTest::newRow("torn in the last record's checksum") << 1 << -1 << 0 << 2 << true;
    QTest::newRow("torn in the last record's text") << last - 12 << -1 << 0 << 2 << true;
    // Only 3 bytes of the last record remain, which is less than its 4-byte length field.
    QTest::newRow("only the last record's length") << last - 3 << -1 << 0 << 2 << true;
    // A cut exactly at a record boundary reads as a clean, shorter journal, not as a damaged one.
    QTest::newRow("last record gone whole") << last << -1 << 0 << 2 << false;
    // Damage in the middle record stops reading there. Only the first edit comes back, even though
    // the third record is intact.
    QTest::newRow("middle record's unit count flipped") << 0 << unitCount << 0x10 << 1 << true;
    QTest::newRow("middle record's text flipped") << 0 << space << 0x10 << 1 << true;
    QTest::newRow("middle record's kind flipped to a part of an edit") << 0 << kind << otherEdit << 1 << true;
}

void TestJournal::records()
{
    QFETCH(int, cut);
    QFETCH(int, flipAt);
    QFETCH(int, flip);
    QFETCH(int, expected);
    QFETCH(bool, damaged);

    std::string bytes = journalOf(ThreeEdits);
    // The data rows never cut more than the last record, so the size cannot wrap.
    bytes.resize(bytes.size() - std::size_t(cut));
    if (flipAt >= 0)
        bytes[std::size_t(flipAt)] ^= char(flip);
    const std::optional<JournalContents> contents = readJournal(bytes);
    QVERIFY(contents);
    QCOMPARE(contents->header, Header);
    QCOMPARE(contents->edits, std::vector<JournalEdit>(ThreeEdits.begin(), ThreeEdits.begin() + expected));
    QCOMPARE(contents->damaged, damaged);
}

void TestJournal::foreignBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const std::string journal = journalOf(ThreeEdits);
    std::string header = journal;
    // Flips one bit at byte 30, which lies past the 17 bytes that the magic-only row keeps.
    header[30] ^= 1;
    std::string backwards = journalStart(Header) + journalRecord(ThreeEdits[1]) + journalRecord(ThreeEdits[0]);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("a text file") << QByteArray("Frequently asked questions\r\n");
    // The first 17 bytes of a journal, the same length hugeFileReadOnlyAtItsHead takes as the
    // journal magic.
    QTest::newRow("magic only") << QByteArray(journal.data(), 17);
    QTest::newRow("damaged header") << QByteArray::fromStdString(header);
    std::string snapshot = snapshotFile({0, u"x"});
    QTest::newRow("a snapshot") << QByteArray::fromStdString(snapshot);
    // Dropping the last byte leaves a snapshot without its end.
    snapshot.pop_back();
    QTest::newRow("a torn snapshot") << QByteArray::fromStdString(snapshot);
}

void TestJournal::foreignBytes()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!readJournal(bytes.toStdString()));
    // The whole snapshot is the only row that readSnapshot accepts. Every other row must fail both
    // readers.
    if (QByteArrayView(QTest::currentDataTag()) != "a snapshot")
        QVERIFY(!readSnapshot(bytes.toStdString()));
}

void TestJournal::replayFollowsRandomEdits()
{
    // A fixed seed makes each run reproducible: 50 texts, with 200 edits each.
    QRandomGenerator random(20261213);
    for (int run = 0; run < 50; ++run) {
        std::u16string text = u"Title\u2029";
        JournalSnapshot base{0, text};
        std::vector<JournalEdit> edits;
        for (int step = 1; step <= 200; ++step) {
            edits.push_back(randomEdit(random, text, std::uint64_t(step)));
            // The base takes the number and text at step 120. Replay skips edits up to that number
            // and applies 121 onward.
            if (step == 120) // a snapshot part-way: the earlier edits are skipped
                base = {std::uint64_t(step), text};
        }
        const std::optional<JournalContents> read = readJournal(journalOf(edits));
        QVERIFY(read && !read->damaged);
        QCOMPARE(replayJournal(base, read->edits), std::optional(text));
        // The snapshot must come back field for field after being written and read.
        QCOMPARE(readSnapshot(snapshotFile(base)), std::optional(base));
    }
}

void TestJournal::replayRefusesWhatDoesNotFit()
{
    // Position 3 is past the end of "ab", which is 2 units long.
    QVERIFY(!replayJournal({0, u"ab"}, {{1, 3, 0, u"x"}}));
    // Removing 2 units from position 1 would run past the end.
    QVERIFY(!replayJournal({0, u"ab"}, {{1, 1, 2, u""}}));
    QVERIFY(!replayJournal({0, u"ab"}, {{2, 0, 0, u"x"}})); // edit 1 is missing
    // Edit 4 is older than base 5 and is skipped without its position being checked. Edit 6
    // follows the base directly, giving "abc".
    QCOMPARE(replayJournal({5, u"ab"}, {{4, 9, 9, u"old"}, {6, 2, 0, u"c"}}), std::optional<std::u16string>(u"abc"));
}

void TestJournal::checksumInPieces()
{
    std::string bytes;
    // char(i * 37) wraps around, which gives varied bytes, including zeros.
    for (int i = 0; i < 1000; ++i)
        bytes.push_back(char(i * 37));
    // Piece sizes around 8 and one piece longer than the rest put the piece boundaries at every
    // kind of offset. The sum over the pieces must equal the checksum over the whole buffer.
    for (const std::size_t piece : {1u, 3u, 7u, 8u, 9u, 64u, 999u}) {
        JournalChecksum sum;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            sum.add(std::string_view(bytes).substr(at, piece));
        QCOMPARE(sum.value(), journalChecksum(bytes));
        QCOMPARE(sum.size(), bytes.size());
    }
    // Length counts: a run of zero bytes differs from a longer one.
    QVERIFY(journalChecksum(std::string(8, '\0')) != journalChecksum(std::string(16, '\0')));
    // The second argument needs its explicit length of 2, or the NUL would end the literal.
    QVERIFY(journalChecksum("a") != journalChecksum(std::string_view("a\0", 2)));
}

void TestJournal::snapshotInPieces()
{
    // Chunks of Latin-1 and of wider text, with line breaks in both, many chunks long.
    std::u16string text;
    // The lines switch every 500 between Latin-1 lines (é) and wider ones (€ and an emoji), so the
    // store holds both kinds of chunk.
    for (int i = 0; i < 20000; ++i)
        text += i % 1000 < 500 ? u"caf\u00e9 line\u2029" : u"\u20ac \U0001F600\u2029";
    std::string path;
    {
        JournalWriter writer(folder(), Untitled, std::nullopt);
        writer.append(0, 0, text);
        writer.snapshot(held(text));
        writer.flush();
        // Edit 2 comes after the flushed snapshot, so recovery needs both the snapshot and the
        // journal.
        writer.append(0, 0, u"T");
        QVERIFY(writer.failure().empty());
        // The path is taken before the writer is destroyed. Destroying it without finish leaves an
        // ended journal, which the scan then finds.
        path = writer.path();
    }
    // The last 8 characters of the journal path are replaced with ".snapshot" to name the snapshot
    // beside it.
    std::string snapshot = readFile(path.substr(0, path.size() - 8) + ".snapshot");
    QCOMPARE(readSnapshot(snapshot), std::optional<JournalSnapshot>({1, text}));
    const JournalScan scan = findEndedJournals(folder());
    QCOMPARE(scan.ended.size(), 1u);
    // noBase gives nothing, so the result can come only from the snapshot at number 1 plus the "T"
    // of edit 2.
    QCOMPARE(recoverJournal(scan.ended[0], noBase), std::optional(u"T" + text));
    // A snapshot without its end is no snapshot, even where every record before it is sound.
    snapshot.resize(snapshot.size() - 21);
    QVERIFY(!readSnapshot(snapshot));
}

void TestJournal::writerRecordsEveryEdit()
{
    std::u16string text;
    {
        JournalWriter writer(folder(), Untitled, std::nullopt);
        QRandomGenerator random(7);
        for (std::uint64_t n = 1; n <= 300; ++n) {
            const JournalEdit edit = randomEdit(random, text, n);
            // append returns true only after the edit is recorded.
            QVERIFY(writer.append(edit.position, edit.removed, edit.added));
        }
        QCOMPARE(writer.editCount(), 300u);
        struct stat file {}, dir {};
        QCOMPARE(::stat(writer.path().c_str(), &file), 0);
        QCOMPARE(::stat(folder().c_str(), &dir), 0);
        // The journal is readable by its owner alone (0600) and the folder is the owner's alone
        // (0700).
        QCOMPARE(file.st_mode & 0777, 0600u);
        QCOMPARE(dir.st_mode & 0777, 0700u);
        // No flush: what was appended is in the file the moment append returns.
    }
    const JournalScan scan = findEndedJournals(folder());
    QCOMPARE(scan.ended.size(), 1u);
    // The writer is gone and never flushed, but all 300 edits replay into the final text.
    QCOMPARE(recoverJournal(scan.ended[0], noBase), std::optional(text));
}

void TestJournal::liveJournalIsNotOffered()
{
    JournalWriter writer(folder(), Header, std::nullopt);
    writer.append(0, 0, u"typed");
    // A journal whose writer is still alive is neither offered for recovery nor reported as
    // skipped.
    QVERIFY(findEndedJournals(folder()).ended.empty());
    QVERIFY(findEndedJournals(folder()).skipped.empty());
}

void TestJournal::heldLockMeansLiveWhateverTheBoot()
{
    // A home shared by two machines: the writer's boot is not the reader's, its lock is held.
    JournalHeader otherBoot = Header;
    otherBoot.bootId = "another machine";
    JournalWriter writer(folder(), otherBoot, std::nullopt);
    writer.append(0, 0, u"typed");
    QVERIFY(findEndedJournals(folder()).ended.empty());
    // What a second run asks before it opens the file.
    QVERIFY(documentHeldElsewhere(folder(), Header.document));
    QVERIFY(!documentHeldElsewhere(folder(), "/home/me/other.txt"));
    writer.finish();
    // After finish, nothing holds the document any longer.
    QVERIFY(!documentHeldElsewhere(folder(), Header.document));
}

// A journal cut at any record boundary gives the text as it was before or after each edit,
// never part of one made of several records, and the encoding it had then.
void TestJournal::everyCutRecoversWholeEdits()
{
    const std::u16string base = u"Title\u2029" + std::u16string(300, u'a');
    std::string bytes = journalStart(Untitled);
    // The first boundary is the end of the header, where the replay gives base itself.
    std::vector<std::size_t> boundaries{bytes.size()};
    const auto add = [&](const std::string &record) {
        bytes += record;
        boundaries.push_back(bytes.size());
    };
    add(journalRecord({1, 0, 0, u"T"}));
    // Replace all as a text area reports it: all out, then back a piece at a time.
    add(journalRecord({2, 0, 307, u""}, EditPiece::More));
    // whole lists only afterFirst with UTF-8, so this encoding record counts only once the replace
    // it sits in is closed.
    add(encodingRecord("Windows-1252"));
    add(journalRecord({3, 0, 0, u"TTitle\u2029"}, EditPiece::More));
    add(journalRecord({4, 7, 0, std::u16string(300, u'b')}, EditPiece::More));
    add(journalRecord({5, 0, 0, u""}));
    add(encodingRecord("UTF-8"));
    add(journalRecord({6, 0, 1, u""}));
    const std::u16string afterFirst = u"T" + base;
    const std::u16string afterAll = u"TTitle\u2029" + std::u16string(300, u'b');
    const std::vector<std::pair<std::u16string, std::string>> whole{
        {base, "UTF-8"}, {afterFirst, "UTF-8"}, {afterAll, "Windows-1252"}, {afterAll, "UTF-8"},
        {afterAll.substr(1), "UTF-8"}};
    std::size_t reached = 0;
    for (const std::size_t cut : boundaries) {
        const std::optional<JournalContents> read = readJournal(std::string_view(bytes).substr(0, cut));
        QVERIFY(read);
        const std::optional<std::u16string> text = replayJournal({0, base}, read->edits);
        QVERIFY(text);
        const auto at = std::find(whole.begin(), whole.end(), std::pair{*text, read->encoding});
        // On failure the message gives the cut offset that produced a state not in whole.
        QVERIFY2(at != whole.end(), qPrintable(QString::number(cut)));
        // Never back to an earlier state as the journal grows.
        QVERIFY(std::size_t(at - whole.begin()) >= reached);
        reached = std::size_t(at - whole.begin());
    }
    // The full journal must reach the last state: afterAll without its first unit, in UTF-8.
    QCOMPARE(reached, whole.size() - 1);
}

void TestJournal::untrusted_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a folder anyone may write") << "0777 folder";
    QTest::newRow("a folder that is a link elsewhere") << "linked folder";
    QTest::newRow("a journal of another user's") << "foreign journal";
    QTest::newRow("a journal anyone may write") << "0666 journal";
    QTest::newRow("a snapshot of another user's") << "foreign snapshot";
    QTest::newRow("a snapshot that is a link") << "linked snapshot";
}

// Whoever may write there could put a text in the user's way that names the user's file: such
// a folder is neither read nor written, such a journal never offered; each is named once.
void TestJournal::untrusted()
{
    QFETCH(QString, change);
    std::string path;
    {
        // The writer starts from a snapshot of "Title", then appends "!" and flushes, so a journal
        // and a snapshot both exist before any change.
        JournalWriter writer(folder(), Header, held(u"Title"));
        writer.append(5, 0, u"!");
        writer.flush();
        path = writer.path();
    }
    const std::string snapshot = path.substr(0, path.size() - 8) + ".snapshot";
    const std::string elsewhere = m_dir->filePath("elsewhere").toStdString();
    // Giving a file to another owner needs root. The rows that need this skip otherwise.
    const bool root = ::geteuid() == 0;
    if (change == "0777 folder") {
        QCOMPARE(::chmod(folder().c_str(), 0777), 0);
    } else if (change == "linked folder") {
        // The real folder moves elsewhere and a link to it takes its place, so the contents are
        // the same and only the link differs.
        std::filesystem::rename(folder(), elsewhere);
        std::filesystem::create_directory_symlink(elsewhere, folder());
    } else if (change == "0666 journal") {
        QCOMPARE(::chmod(path.c_str(), 0666), 0);
    } else if (change == "linked snapshot") {
        std::filesystem::rename(snapshot, elsewhere);
        std::filesystem::create_symlink(elsewhere, snapshot);
    } else if (!root) {
        QSKIP("giving a file to another user needs root");
    } else {
        // 4321 is used as owner and group, unlike the root the test runs as.
        QCOMPARE(::chown((change == "foreign journal" ? path : snapshot).c_str(), 4321, 4321), 0);
    }
    const JournalScan scan = findEndedJournals(folder());
    QVERIFY(scan.ended.empty());
    // Whichever item is untrusted, it is named exactly once in skipped.
    QCOMPARE(scan.skipped.size(), 1u);
    if (change.endsWith(u"folder"))
        QVERIFY_THROWS_EXCEPTION(EFCreateError, JournalWriter(folder(), Header, std::nullopt));
}

void TestJournal::snapshotStartsTheJournalOver()
{
    std::u16string text = u"Title\u2029";
    std::string path;
    std::size_t before = 0;
    {
        JournalWriter writer(folder(), Header, held(text));
        QRandomGenerator random(11);
        for (std::uint64_t n = 1; n <= 500; ++n) {
            const JournalEdit edit = randomEdit(random, text, n);
            writer.append(edit.position, edit.removed, edit.added);
        }
        // This is the size after 500 edits, before the snapshot.
        before = writer.size();
        writer.snapshot(held(text));
        writer.flush();
        for (std::uint64_t n = 501; n <= 510; ++n) {
            const JournalEdit edit = randomEdit(random, text, n);
            writer.append(edit.position, edit.removed, edit.added);
        }
        // The journal after the snapshot and 10 more edits must be under a tenth of that size, so
        // taking the snapshot starts the journal over.
        QVERIFY(writer.size() < before / 10);
        writer.flush();
        QVERIFY(writer.failure().empty());
        path = writer.path();
    }
    // The first record left in the journal is edit 501, so the edits covered by the snapshot are
    // gone from it.
    QCOMPARE(readJournal(readFile(path))->edits.front().number, 501u);
    const JournalScan scan = findEndedJournals(folder());
    QCOMPARE(scan.ended.size(), 1u);
    QCOMPARE(recoverJournal(scan.ended[0], noBase), std::optional(text));
}

void TestJournal::baseFromTheFileWithoutSnapshot()
{
    // Killed before the first snapshot reached the disk: the file it came from serves.
    std::string path;
    {
        JournalWriter writer(folder(), Header, std::nullopt);
        writer.append(5, 0, u"!");
        path = writer.path();
    }
    const JournalScan scan = findEndedJournals(folder());
    QCOMPARE(scan.ended.size(), 1u);
    // With no snapshot on disk, recovery takes its base from the provider and applies "!" at
    // position 5.
    QCOMPARE(recoverJournal(scan.ended[0], [] { return std::optional<std::u16string>(u"Title"); }),
             std::optional<std::u16string>(u"Title!"));
    // With neither a snapshot nor a base, there is nothing to recover.
    QVERIFY(!recoverJournal(scan.ended[0], noBase));
    removeJournal(path);
    QVERIFY(!std::filesystem::exists(path));
}

void TestJournal::finishLeavesNothing()
{
    JournalWriter writer(folder(), Header, held(u"base"));
    writer.append(0, 0, u"x");
    writer.flush();
    writer.finish();
    // finish leaves the folder empty, removing both journal and snapshot. Any append after it is
    // refused.
    QVERIFY(std::filesystem::is_empty(folder()));
    QVERIFY(!writer.append(0, 0, u"y"));
}

void TestJournal::scanSkipsWhatIsNoJournal()
{
    std::filesystem::create_directories(folder());
    // A file named like a journal but holding other bytes, and a folder named like one, are both
    // reported as skipped. other.txt is not counted, and the foreign file is left in place.
    const std::string foreign = folder() + "/notes.journal";
    std::ofstream(foreign) << "not a journal";
    std::filesystem::create_directory(folder() + "/odd.journal");
    std::ofstream(folder() + "/other.txt") << "ignored";
    const JournalScan scan = findEndedJournals(folder());
    QVERIFY(scan.ended.empty());
    QCOMPARE(scan.skipped.size(), 2u);
    QVERIFY(std::filesystem::exists(foreign));
}

void TestJournal::hugeFileReadOnlyAtItsHead_data()
{
    QTest::addColumn<bool>("snapshot");
    QTest::addColumn<QByteArray>("start");
    // The first 17 bytes of a journal, used as its magic.
    const std::string journalMagic = journalStart(Header).substr(0, 17);
    QTest::newRow("no journal") << false << QByteArray();
    // The magic is followed by four 0xFF bytes, which this row takes as a header length longer
    // than the file.
    QTest::newRow("a journal header longer than the file") << false << QByteArray::fromStdString(journalMagic + "\xff\xff\xff\xff");
    QTest::newRow("no snapshot") << true << QByteArray();
}

// A file of hundreds of megabytes in the folder, sparse, costs no more than its start to look
// at: what cannot be a journal or a snapshot is read no further.
void TestJournal::hugeFileReadOnlyAtItsHead()
{
    QFETCH(bool, snapshot);
    QFETCH(QByteArray, start);
    std::string name = folder() + "/huge.journal";
    // In the snapshot row, the writer ends at the closing brace and leaves an ended journal. The
    // huge file then takes the place of its snapshot.
    if (snapshot) {
        JournalWriter writer(folder(), Header, std::nullopt);
        writer.append(5, 0, u"!");
        name = writer.path().substr(0, writer.path().size() - 8) + ".snapshot";
    }
    std::filesystem::create_directories(folder());
    std::ofstream(name, std::ios::binary) << start.toStdString();
    // 256 << 20 is 256 MiB, made by resizing and so sparse.
    std::filesystem::resize_file(name, 256 << 20);
    const long long before = bytesRead();
    const JournalScan scan = findEndedJournals(folder());
    if (snapshot) {
        QCOMPARE(scan.ended.size(), 1u);
        // The huge, all-zero file is not taken as a snapshot. Recovery falls back to the base
        // "Title" and applies "!".
        QCOMPARE(recoverJournal(scan.ended[0], [] { return std::optional<std::u16string>(u"Title"); }),
                 std::optional<std::u16string>(u"Title!"));
    } else {
        QCOMPARE(scan.skipped, std::vector<std::string>{name + ": not a journal of this program"});
    }
    const long long read = bytesRead() - before;
    // All reading done by the scan and the recovery must stay under 1 MiB.
    QVERIFY2(read < (1 << 20), std::to_string(read).c_str());
}

// A small file system of our own, read-only or with little room; root only.
class SmallMount
{
public:
    // Mounts a tmpfs at where with the given flags and options. A failed mount, as without root,
    // only leaves mounted() false.
    SmallMount(const std::string &where, unsigned long flags, const char *options) : m_where(where)
    {
        std::filesystem::create_directories(where);
        m_mounted = ::mount("tmpfs", where.c_str(), "tmpfs", flags, options) == 0;
    }
    ~SmallMount()
    {
        // MNT_DETACH unmounts lazily, so a file still open under the mount does not keep it in
        // place.
        if (m_mounted)
            ::umount2(m_where.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }

private:
    std::string m_where;
    bool m_mounted = false;
};

void TestJournal::unwritableFolder()
{
    const std::string state = m_dir->filePath("state").toStdString();
    // A 1 MiB tmpfs mounted read-only, under which the writer has to create its folder.
    SmallMount readOnly(state, MS_RDONLY, "size=1m");
    if (!readOnly.mounted())
        QSKIP("mounting a file system needs root");
    try {
        JournalWriter writer(folder(), Header, std::nullopt);
        QFAIL("a journal was made on a read-only file system");
    } catch (const EFCreateError &error) {
        // The error's text ends with the system's message for a read-only file system.
        QVERIFY(std::string_view(error.what()).ends_with("Read-only file system"));
    }
}

void TestJournal::fullDisk()
{
    const std::string state = m_dir->filePath("state").toStdString();
    // A 64 KiB tmpfs, which a few 4096-unit blocks fill.
    SmallMount small(state, 0, "size=64k");
    if (!small.mounted())
        QSKIP("mounting a file system needs root");
    JournalWriter writer(folder(), Header, std::nullopt);
    const std::u16string block(4096, u'x');
    int appended = 0;
    // The loop stops at the first failed append and also after 100 successes, so it cannot run
    // forever if the file system never fills.
    while (writer.append(0, 0, block) && appended < 100)
        ++appended;
    QVERIFY(appended < 100);
    QVERIFY(writer.failure().ends_with("No space left on device"));
    // Once an append has failed, every later append is refused as well.
    QVERIFY(!writer.append(0, 0, u"more"));
    // What reached the disk still brings the text back as far as it goes.
    QCOMPARE(readJournal(readFile(writer.path()))->edits.size(), std::size_t(appended));
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
