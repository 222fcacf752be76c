// SPDX-License-Identifier: GPL-3.0-or-later
#include "journal.h"

#include "document/textstore.h"

#include <algorithm>
#include <cstring>

namespace {

// JournalMagic is 17 bytes and SnapshotMagic 18. The static_asserts in journalHeadSize and
// startsSnapshot hold the probe sizes to them.
constexpr std::string_view JournalMagic = "NOBREX JOURNAL 1\n";
constexpr std::string_view SnapshotMagic = "NOBREX SNAPSHOT 1\n";

// These values are the kind byte on disk. Header opens a journal, and Edit, EditPart and Encoding
// follow it. Snapshot, Units, Latin1 and SnapshotEnd make up a snapshot file.
enum class RecordKind : std::uint8_t {
    Header = 1,
    Edit = 2,
    Snapshot = 3,
    Units = 4,
    Latin1 = 5,
    SnapshotEnd = 6,
    EditPart = 7,
    Encoding = 8,
};

// A record: its payload's length (4 bytes), its kind (1 byte), the payload, and the checksum
// of kind and payload (8 bytes). Numbers are little-endian.
constexpr std::size_t RecordOverhead = 4 + 1 + 8;

// Writes the low bytes of value, least significant first; any higher bits are dropped.
void putNumber(std::string &out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

void putString(std::string &out, std::string_view text)
{
    putNumber(out, text.size(), 4);
    out.append(text);
}

// Grows out once, then writes each unit low byte first in place, so a long paste costs no per-unit
// push_back.
void putUnits(std::string &out, std::u16string_view units)
{
    putNumber(out, units.size(), 4);
    const std::size_t at = out.size();
    out.resize(at + 2 * units.size());
    char *to = out.data() + at;
    for (char16_t unit : units) {
        *to++ = char(unit & 0xFF);
        *to++ = char(unit >> 8);
    }
}

// The checksum starts after the length field, so it covers the kind byte and the payload only.
std::string record(RecordKind kind, std::string_view payload)
{
    std::string out;
    out.reserve(RecordOverhead + payload.size());
    putNumber(out, payload.size(), 4);
    out.push_back(char(kind));
    out.append(payload);
    putNumber(out, journalChecksum(std::string_view(out).substr(4)), 8);
    return out;
}

// Reads numbers and strings off the front of bytes; any read past the end marks it failed.
class Reader
{
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    bool failed() const { return m_failed; }
    bool atEnd() const { return m_bytes.empty(); }

    // A read past the end returns 0 and sets the failed mark. Once it is set every later read
    // fails too, so callers can check once after a run of reads.
    std::uint64_t number(int bytes)
    {
        if (!has(std::size_t(bytes)))
            return 0;
        std::uint64_t value = 0;
        for (int i = 0; i < bytes; ++i)
            value |= std::uint64_t(std::uint8_t(m_bytes[std::size_t(i)])) << (8 * i);
        m_bytes.remove_prefix(std::size_t(bytes));
        return value;
    }

    std::string_view bytes(std::size_t size)
    {
        if (!has(size))
            return {};
        const std::string_view taken = m_bytes.substr(0, size);
        m_bytes.remove_prefix(size);
        return taken;
    }

    std::string string() { return std::string(bytes(number(4))); }

    // The count is checked against what is left before anything is allocated. A damaged count of
    // 0xFFFFFFFF with 10 bytes left fails instead of building a huge string.
    std::u16string units()
    {
        const std::uint64_t count = number(4);
        if (count > m_bytes.size() / 2)
            m_failed = true;
        if (m_failed)
            return {};
        const std::string_view raw = bytes(2 * count);
        std::u16string text(count, u'\0');
        for (std::size_t i = 0; i < count; ++i)
            text[i] = char16_t(std::uint8_t(raw[2 * i]) | (std::uint8_t(raw[2 * i + 1]) << 8));
        return text;
    }

    // The next record's kind and payload, or nothing at the end or at a torn or damaged one.
    std::optional<std::pair<RecordKind, std::string_view>> record()
    {
        // The length is read through a separate Reader, and nothing is consumed until the checksum
        // matches. A torn record stays unread and does not set failed.
        if (m_bytes.size() < RecordOverhead)
            return std::nullopt;
        Reader head(m_bytes);
        const std::uint64_t size = head.number(4);
        // Safe from wrap-around because the size check above guarantees at least RecordOverhead
        // bytes.
        if (size > m_bytes.size() - RecordOverhead)
            return std::nullopt;
        const std::string_view checked = m_bytes.substr(4, 1 + size);
        Reader tail(m_bytes.substr(4 + 1 + size));
        if (tail.number(8) != journalChecksum(checked))
            return std::nullopt;
        m_bytes.remove_prefix(RecordOverhead + size);
        // An unknown kind byte passes through here; readRecords and readSnapshot reject it.
        return std::pair{RecordKind(std::uint8_t(checked[0])), checked.substr(1)};
    }

private:
    bool has(std::size_t size)
    {
        if (m_failed || m_bytes.size() < size)
            m_failed = true;
        return !m_failed;
    }

    std::string_view m_bytes;
    bool m_failed = false;
};

// The payload must be used up exactly; a trailing byte makes the edit unreadable.
std::optional<JournalEdit> readEdit(std::string_view payload)
{
    Reader in(payload);
    JournalEdit edit;
    edit.number = in.number(8);
    edit.position = std::uint32_t(in.number(4));
    edit.removed = std::uint32_t(in.number(4));
    edit.added = in.units();
    if (in.failed() || !in.atEnd())
        return std::nullopt;
    return edit;
}

// Reads the records after the header: the edits up to the last one whose every record is
// there, and the encoding then.
void readRecords(Reader &in, JournalContents &contents)
{
    // encoding follows every Encoding record, but contents.encoding only takes it when no edit is
    // half written. Take Edit 1, then EditPart 2, then Encoding "X", then a tear: the result is
    // edit 1 with the encoding it had.
    std::string encoding = contents.header.encoding;
    contents.encoding = encoding;
    std::size_t whole = 0;
    while (!in.atEnd()) {
        const auto next = in.record();
        if (next && next->first == RecordKind::Encoding) {
            encoding = std::string(next->second);
            if (whole == contents.edits.size())
                contents.encoding = encoding;
            continue;
        }
        std::optional<JournalEdit> edit;
        if (next && (next->first == RecordKind::Edit || next->first == RecordKind::EditPart))
            edit = readEdit(next->second);
        // Numbers only ever rise; one that does not belongs to no edit of this journal.
        if (!edit || (!contents.edits.empty() && edit->number <= contents.edits.back().number)) {
            // A torn record, an unknown kind or a number that does not rise all end the reading
            // here. A clean end of the bytes leaves damaged false.
            contents.damaged = true;
            break;
        }
        contents.edits.push_back(std::move(*edit));
        if (next->first == RecordKind::Edit) {
            whole = contents.edits.size();
            contents.encoding = encoding;
        }
    }
    // Drops trailing EditPart records whose closing Edit never reached the disk.
    contents.edits.resize(whole);
}

} // namespace

std::uint64_t journalChecksum(std::string_view bytes)
{
    JournalChecksum sum;
    sum.add(bytes);
    return sum.value();
}

// FNV-1a over eight bytes at a time, then a final mix with the length so that every input bit
// reaches every output bit: quick on a 30 MB file, and a torn or flipped record never passes.
namespace {
constexpr std::uint64_t ChecksumPrime = 0x100000001B3ULL;
}

// The shift after the multiply folds high bits back down, which plain FNV-1a does not do.
void JournalChecksum::mix(std::uint64_t word)
{
    m_hash = (m_hash ^ word) * ChecksumPrime;
    m_hash ^= m_hash >> 29;
}

// Words are cut at the same 8-byte boundaries however the input is split, so pieces hash like one
// call over the whole. add("abc") then add("defghij") mixes "abcdefgh" and keeps "ij" waiting.
void JournalChecksum::add(std::string_view bytes)
{
    m_size += bytes.size();
    if (m_partialSize > 0) {
        const std::size_t take = std::min(bytes.size(), 8 - m_partialSize);
        std::memcpy(m_partial + m_partialSize, bytes.data(), take);
        m_partialSize += take;
        bytes.remove_prefix(take);
        if (m_partialSize < 8)
            return;
        std::uint64_t word;
        std::memcpy(&word, m_partial, 8);
        mix(word);
        m_partialSize = 0;
    }
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        mix(word);
    }
    std::memcpy(m_partial, bytes.data() + i, bytes.size() - i);
    m_partialSize = bytes.size() - i;
}

// Works on a copy, so more bytes may still be added after a value is taken. Left-over bytes are
// mixed one at a time, then the length and the shift-multiply steps spread the result.
std::uint64_t JournalChecksum::value() const
{
    std::uint64_t hash = m_hash;
    for (std::size_t i = 0; i < m_partialSize; ++i)
        hash = (hash ^ std::uint8_t(m_partial[i])) * ChecksumPrime;
    hash ^= m_size;
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    return hash;
}

// The field order is the format; readJournal reads them back in exactly this order.
std::string journalStart(const JournalHeader &header)
{
    std::string payload;
    putString(payload, header.bootId);
    putNumber(payload, std::uint64_t(header.pid), 8);
    putString(payload, header.document);
    putString(payload, header.encoding);
    putNumber(payload, std::uint64_t(header.fileSize), 8);
    putNumber(payload, std::uint64_t(header.fileModifiedNs), 8);
    putNumber(payload, header.fileChecksum, 8);
    putNumber(payload, std::uint64_t(header.editItem), 8);
    putString(payload, header.editRead);
    return std::string(JournalMagic) + record(RecordKind::Header, payload);
}

std::string journalRecord(const JournalEdit &edit, EditPiece piece)
{
    std::string out;
    appendJournalRecord(out, edit.number, edit.position, edit.removed, edit.added, piece);
    return out;
}

// The payload length is known ahead (8 + 4 + 4 + 4 + 2 per unit), so the record is built in place.
// The checksum starts at start + 4, which leaves out whatever out held before.
void appendJournalRecord(std::string &out, std::uint64_t number, std::uint32_t position,
                         std::uint32_t removed, std::u16string_view added, EditPiece piece)
{
    const std::size_t start = out.size();
    const std::size_t payload = 8 + 4 + 4 + 4 + 2 * added.size();
    out.reserve(start + RecordOverhead + payload);
    putNumber(out, payload, 4);
    out.push_back(char(piece == EditPiece::Last ? RecordKind::Edit : RecordKind::EditPart));
    putNumber(out, number, 8);
    putNumber(out, position, 4);
    putNumber(out, removed, 4);
    putUnits(out, added);
    putNumber(out, journalChecksum(std::string_view(out).substr(start + 4)), 8);
}

std::string encodingRecord(std::string_view encoding)
{
    return record(RecordKind::Encoding, encoding);
}

std::string snapshotStart(std::uint64_t number)
{
    std::string payload;
    putNumber(payload, number, 8);
    return std::string(SnapshotMagic) + record(RecordKind::Snapshot, payload);
}

std::string snapshotUnits(std::u16string_view units)
{
    std::string payload;
    payload.reserve(4 + 2 * units.size());
    putUnits(payload, units);
    return record(RecordKind::Units, payload);
}

std::string snapshotLatin1(std::string_view bytes)
{
    return record(RecordKind::Latin1, bytes);
}

std::string snapshotEnd(std::uint64_t units)
{
    std::string payload;
    putNumber(payload, units, 8);
    return record(RecordKind::SnapshotEnd, payload);
}

std::string snapshotFile(const JournalSnapshot &snapshot)
{
    return snapshotStart(snapshot.number) + snapshotUnits(snapshot.text)
           + snapshotEnd(snapshot.text.size());
}

// The magic, the record overhead and the header's payload length; a 100-byte payload gives 17 + 13
// + 100 = 130.
std::size_t journalHeadSize(std::string_view probe)
{
    static_assert(JournalProbeSize == JournalMagic.size() + 4);
    if (probe.size() < JournalProbeSize || !probe.starts_with(JournalMagic))
        return 0;
    Reader in(probe.substr(JournalMagic.size()));
    return JournalMagic.size() + RecordOverhead + in.number(4);
}

bool startsSnapshot(std::string_view probe)
{
    static_assert(SnapshotProbeSize == SnapshotMagic.size());
    return probe == SnapshotMagic;
}

// The header must be the first record. The edits after it are read up to the first bad record.
std::optional<JournalContents> readJournal(std::string_view bytes)
{
    if (!bytes.starts_with(JournalMagic))
        return std::nullopt;
    Reader in(bytes.substr(JournalMagic.size()));
    const auto first = in.record();
    if (!first || first->first != RecordKind::Header)
        return std::nullopt;
    JournalContents contents;
    Reader header(first->second);
    JournalHeader &h = contents.header;
    h.bootId = header.string();
    h.pid = std::int64_t(header.number(8));
    h.document = header.string();
    h.encoding = header.string();
    h.fileSize = std::int64_t(header.number(8));
    h.fileModifiedNs = std::int64_t(header.number(8));
    h.fileChecksum = header.number(8);
    // Journals of the main text written before the editor's had none of these.
    if (!header.atEnd()) {
        h.editItem = std::int64_t(header.number(8));
        h.editRead = header.string();
    }
    // A header that is short or has bytes left over rejects the whole journal.
    if (header.failed() || !header.atEnd())
        return std::nullopt;
    readRecords(in, contents);
    return contents;
}

std::optional<JournalSnapshot> readSnapshot(std::string_view bytes)
{
    if (!bytes.starts_with(SnapshotMagic))
        return std::nullopt;
    Reader in(bytes.substr(SnapshotMagic.size()));
    const auto first = in.record();
    if (!first || first->first != RecordKind::Snapshot)
        return std::nullopt;
    Reader start(first->second);
    JournalSnapshot snapshot;
    snapshot.number = start.number(8);
    if (start.failed() || !start.atEnd())
        return std::nullopt;
    // Unlike a journal, any bad record here discards the whole snapshot.
    for (;;) {
        const auto next = in.record();
        if (!next)
            return std::nullopt;
        Reader payload(next->second);
        switch (next->first) {
        case RecordKind::Units:
            snapshot.text += payload.units();
            break;
        case RecordKind::Latin1:
            // An LF byte becomes U+2029, and every other byte becomes the unit of the same value.
            // The bytes call then consumes the payload so that the end check below passes.
            for (char c : next->second)
                snapshot.text.push_back(c == '\n' ? u'\u2029' : char16_t(std::uint8_t(c)));
            payload.bytes(next->second.size());
            break;
        case RecordKind::SnapshotEnd:
            // Only a whole snapshot counts: its end names every unit written before it.
            if (payload.number(8) != snapshot.text.size() || !in.atEnd())
                return std::nullopt;
            break;
        default:
            return std::nullopt;
        }
        if (payload.failed() || !payload.atEnd())
            return std::nullopt;
        if (next->first == RecordKind::SnapshotEnd)
            return snapshot;
    }
}

// base is taken by value so its text can be freed once the store holds it, leaving one copy at a
// time.
std::optional<std::u16string> replayJournal(JournalSnapshot base,
                                            const std::vector<JournalEdit> &edits)
{
    TextStore text;
    text.replace(0, 0, base.text);
    base.text = {};
    std::uint64_t last = base.number;
    for (const JournalEdit &edit : edits) {
        // Edits the snapshot already holds are skipped; the first one after it must be base.number
        // + 1.
        if (edit.number <= last)
            continue;
        // A gap means edits the base does not hold were lost.
        if (edit.number != last + 1 || edit.position > text.size()
            || edit.removed > text.size() - edit.position)
            return std::nullopt;
        text.replace(edit.position, edit.removed, edit.added);
        last = edit.number;
    }
    std::u16string whole;
    whole.reserve(text.size());
    // Collects the store's pieces in order; returning true asks for the next one.
    text.walk([&whole](std::u16string_view piece) {
        whole += piece;
        return true;
    });
    return whole;
}
