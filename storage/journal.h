// SPDX-License-Identifier: GPL-3.0-or-later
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

// What the journal is of. fileSize is -1 for a text that came from no file. encoding is the
// one the file's bytes are read in to give the text the journal began from; a change of the
// text's encoding afterwards is a record of its own.
//
// The journal of the question and answer editor has an editItem of 0 or more (the block it
// writes back, 0 for a new one) and the block as it was read, in the document's bytes; its
// text is the question, U+0000 (which no text area holds), and the answer.
struct JournalHeader
{
    std::string bootId;
    std::int64_t pid = 0;
    std::string document;
    std::string encoding;
    std::int64_t fileSize = -1;
    std::int64_t fileModifiedNs = 0;
    std::uint64_t fileChecksum = 0;
    std::int64_t editItem = -1;
    std::string editRead;

    friend bool operator==(const JournalHeader &, const JournalHeader &) = default;
};

// The file a text was last loaded from or saved to, as it was then.
struct FileStamp
{
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t checksum = 0;
    std::uint64_t inode = 0;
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

// Whether more records of the same edit follow this one. An edit that takes several records
// (a large paste, Replace all, its undo) counts only once its last record is on disk, so
// that a crash brings back the text as it was before or after the edit, never part of it.
enum class EditPiece { Last, More };

// Where the question and the answer part in the text of the editor's journal.
constexpr char16_t EditorTextBreak = u'\0';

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
std::string journalRecord(const JournalEdit &edit, EditPiece piece = EditPiece::Last);
// The same appended to out, without a copy of added: a keystroke's way.
void appendJournalRecord(std::string &out, std::uint64_t number, std::uint32_t position,
                         std::uint32_t removed, std::u16string_view added, EditPiece piece);
// The record of the text's encoding becoming the named one.
std::string encodingRecord(std::string_view encoding);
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
    // The whole edits only: the records of one that was cut short are left out.
    std::vector<JournalEdit> edits;
    // The text's encoding after the last of them.
    std::string encoding;
    // Whether bytes after the last good record were left out: a torn or damaged record.
    bool damaged = false;
};

// A journal file's first bytes, enough to tell whether it is one and how long its header is.
constexpr std::size_t JournalProbeSize = 17 + 4;
// The bytes from a journal's start to the end of its header, told from its first
// JournalProbeSize bytes; 0 when they start no journal.
std::size_t journalHeadSize(std::string_view probe);

// Whether a file's first bytes, SnapshotProbeSize of them, may start a snapshot.
constexpr std::size_t SnapshotProbeSize = 18;
bool startsSnapshot(std::string_view probe);

// Nothing when the bytes are not a journal or its header is damaged.
std::optional<JournalContents> readJournal(std::string_view bytes);
// Nothing when the bytes are not a whole, sound snapshot file.
std::optional<JournalSnapshot> readSnapshot(std::string_view bytes);

// The text after applying, in order, the edits numbered after base's. Nothing when an edit
// is missing or does not fit the text it is applied to, which only a damaged journal holds.
// The edits are applied to a chunked copy, so that each costs what a keystroke does.
std::optional<std::u16string> replayJournal(JournalSnapshot base,
                                            const std::vector<JournalEdit> &edits);
