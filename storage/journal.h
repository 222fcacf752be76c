#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The record of a document's edits that lets its text be rebuilt after the program died
// without saving. A journal file starts with what identifies the document, then holds one
// record per edit, each appended as the edit happens; a snapshot file holds the whole text as
// it stood after a given edit, so that a long journal can start over from it.
//
// Texts are UTF-16 units, as the text area counts them, so an edit's position is the text
// area's. Every record carries its own checksum: a record torn by a crash or a power cut ends
// the journal where it starts, and nothing after it is read.

// What the journal is of. fileSize is -1 for a text that came from no file.
struct JournalHeader
{
    std::string bootId;
    std::int64_t pid = 0;
    std::string document;
    std::string encoding;
    std::int64_t fileSize = -1;
    std::int64_t fileModifiedNs = 0;
    std::uint64_t fileChecksum = 0;

    friend bool operator==(const JournalHeader &, const JournalHeader &) = default;
};

// The file a text was last loaded from or saved to, as it was then.
struct FileStamp
{
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t checksum = 0;
};

// position and removed count UTF-16 units; edits are numbered from 1.
struct JournalEdit
{
    std::uint64_t number = 0;
    std::uint32_t position = 0;
    std::uint32_t removed = 0;
    std::u16string added;

    friend bool operator==(const JournalEdit &, const JournalEdit &) = default;
};

struct JournalSnapshot
{
    // The number of the last edit the text holds; 0 for the text the journal began with.
    std::uint64_t number = 0;
    std::u16string text;

    friend bool operator==(const JournalSnapshot &, const JournalSnapshot &) = default;
};

// A checksum of bytes, fast enough to run over a whole file as it loads.
std::uint64_t journalChecksum(std::string_view bytes);

// The same checksum taken over bytes that come in pieces, as a save writes them.
class JournalChecksum
{
public:
    void add(std::string_view bytes);
    std::uint64_t value() const;
    std::uint64_t size() const { return m_size; }

private:
    void mix(std::uint64_t word);

    std::uint64_t m_hash = 0xCBF29CE484222325ULL;
    std::uint64_t m_size = 0;
    // The bytes of a word not yet whole.
    char m_partial[8] = {};
    std::size_t m_partialSize = 0;
};

// The journal file's first bytes: its magic and header.
std::string journalStart(const JournalHeader &header);
// One edit's record, to append to the journal file.
std::string journalRecord(const JournalEdit &edit);
// A whole snapshot file.
std::string snapshotFile(const JournalSnapshot &snapshot);
// A snapshot file written a piece at a time, so that a large text is never copied whole:
// its start, one record per piece (units, or Latin-1 bytes with LF for a line break, as the
// text store holds them), and its end, which names how many units came before it.
std::string snapshotStart(std::uint64_t number);
std::string snapshotUnits(std::u16string_view units);
std::string snapshotLatin1(std::string_view bytes);
std::string snapshotEnd(std::uint64_t units);

struct JournalContents
{
    JournalHeader header;
    std::vector<JournalEdit> edits;
    // Whether bytes after the last good record were left out: a torn or damaged record.
    bool damaged = false;
};

// Nothing when the bytes are not a journal or its header is damaged.
std::optional<JournalContents> readJournal(std::string_view bytes);
// Nothing when the bytes are not a whole, sound snapshot file.
std::optional<JournalSnapshot> readSnapshot(std::string_view bytes);

// The text after applying, in order, the edits numbered after base's. Nothing when an edit
// is missing or does not fit the text it is applied to, which only a damaged journal holds.
// The edits are applied to a chunked copy, so that each costs what a keystroke does.
std::optional<std::u16string> replayJournal(JournalSnapshot base,
                                            const std::vector<JournalEdit> &edits);
