// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "journal.h"
#include "document/textstore.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// One document's journal on disk: NAME.journal, appended as the text changes, and
// NAME.snapshot, the whole text now and then, in a folder of the user's own (0700, files
// 0600). The journal stays locked (flock) while its writer lives, which is how another run
// of the program tells a running one's journal from a crashed one's.
//
// Whoever can write into the folder could put a text in the user's way, so a folder or a
// file that another user owns or may write, or a symbolic link, is never used.
//
// Appending is a write(2) on the caller's thread: once it returns, a killed process loses
// nothing. A thread of its own brings the file to the disk at most SyncDelay after the last
// change, and writes snapshots, so that neither ever waits on the disk in the caller's thread.
class JournalWriter
{
public:
    static constexpr auto SyncDelay = std::chrono::milliseconds(500);

    // Creates the journal of a text holding base; throws EFCreateError when the folder or the
    // file cannot be made, the folder is not the user's own alone, or the header cannot be
    // written. The base's snapshot is written in the background, unless the text is empty.
    JournalWriter(const std::string &folder, const JournalHeader &header,
                  std::optional<TextSnapshot> base);
    // Stops the thread; the files stay. Call finish() first to remove them.
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // Records one edit, or a piece of one, numbered on from the last. False once the journal
    // has failed: it then records nothing more, and failure() says why; what it holds stays.
    bool append(std::uint32_t position, std::uint32_t removed, std::u16string_view added,
                EditPiece piece = EditPiece::Last);
    // Records that the text's encoding is now the named one.
    bool appendEncoding(const std::string &encoding);
    // Starts writing text, which holds every edit recorded so far, as the new snapshot; once
    // it is on disk, the journal starts over after it. Only between whole edits.
    void snapshot(TextSnapshot text);
    // Removes the journal and its snapshot: the text they held is safe elsewhere.
    void finish();
    // Waits until everything appended is on disk; for tests and for an orderly end.
    void flush();

    // The bytes of edits since the last snapshot, to decide when to take the next one.
    std::uint64_t size() const { return m_size; }
    std::uint64_t editCount() const { return m_number; }
    // Whether a snapshot was asked for and the journal has not yet started over after it.
    bool snapshotPending() const { return m_snapshotNumber.has_value(); }
    // Whether the last record appended left an edit unfinished.
    bool inEdit() const { return m_inEdit; }
    const std::string &path() const { return m_path; }
    // Empty while the journal works; else why it stopped.
    std::string failure() const;

private:
    void run();
    void fail(const std::string &why);
    void writeSnapshot(std::uint64_t number, const TextSnapshot &text);
    void restartAfter(std::uint64_t number);
    // edit: the number of the edit it records, 0 for none.
    bool appendRecord(std::string_view record, std::uint64_t edit);

    // Set by the constructor, then only read, by both threads.
    std::string m_folder;
    std::string m_name;
    std::string m_path;
    JournalHeader m_header;
    // The folder, opened once and checked: every file is made and renamed relative to it.
    int m_dir = -1;

    // The caller's thread only.
    bool m_inEdit = false;
    // The record being appended, its room kept from one edit to the next.
    std::string m_record;
    // The encoding now, and when the pending snapshot was asked for: the journal that starts
    // over after it begins in that one.
    std::string m_encoding;
    std::string m_snapshotEncoding;
    std::uint64_t m_number = 0;
    std::uint64_t m_size = 0;
    // Records appended since the snapshot being written was asked for, to carry over into
    // the journal that starts after it.
    std::string m_sinceSnapshot;
    std::optional<std::uint64_t> m_snapshotNumber;

    // Either thread, without the lock.
    // Whether m_snapshotWritten holds a number, so that an append looks without the lock.
    std::atomic<bool> m_snapshotReady = false;
    std::atomic<bool> m_failed = false;

    // Under m_mutex. The journal's descriptor is the exception: only the caller's thread
    // replaces it, under the mutex, so that thread alone also reads it without.
    mutable std::mutex m_mutex;
    int m_fd = -1;
    std::condition_variable m_wake;
    std::string m_failure;
    bool m_dirty = false;
    bool m_folderDirty = false;
    bool m_stopping = false;
    // Callers waiting in flush(): the sync thread goes to the disk at once, not after the delay.
    int m_flushing = 0;
    std::uint64_t m_syncedUpTo = 0;
    std::uint64_t m_appendedUpTo = 0;
    std::condition_variable m_synced;
    std::deque<std::pair<std::uint64_t, TextSnapshot>> m_snapshots;
    std::optional<std::uint64_t> m_snapshotWritten;
    bool m_writingSnapshot = false;

    // Started and joined by the caller's thread; last, so it is gone before anything it uses.
    std::thread m_thread;
};

// A journal found in the folder, left by a program that ended without saving.
struct FoundJournal
{
    std::string path;
    JournalContents contents;
    // When the journal last changed, in nanoseconds since the epoch.
    std::int64_t modifiedNs = 0;
};

struct JournalScan
{
    std::vector<FoundJournal> ended;
    // Files that are no journal or cannot be read: "<file>: <why>", left where they are.
    std::vector<std::string> skipped;
};

// The program's state: $XDG_STATE_HOME/nobrex, or ~/.local/state/nobrex when that variable
// is unset or not an absolute path; empty when neither it nor HOME is set.
std::string stateFolder();
// The place journals are kept: the "journals" folder in the state folder.
std::string journalFolder();

// The journals in folder whose writer is gone: their lock is free. A held lock means a live
// writer whatever boot the journal names (a home shared by two machines, a container), so a
// running program's journal is never among them. Nothing is read from a folder or a file that
// is not the user's own alone: each is named in skipped.
JournalScan findEndedJournals(const std::string &folder);

// Whether a live program holds the journal of the document named (as in its header) with
// edits in it.
bool documentHeldElsewhere(const std::string &folder, const std::string &document);

// The text a found journal holds: its snapshot, or else base() (the text of the file it
// began from, or nothing when that is gone or has changed), with the edits after it applied.
std::optional<std::u16string> recoverJournal(
    const FoundJournal &journal,
    const std::function<std::optional<std::u16string>()> &base);

// Removes a journal and its snapshot.
void removeJournal(const std::string &path);
// Whether anything stands beside the journal as its snapshot.
bool hasSnapshot(const std::string &journal);

// The size, modification time and inode of a file as it is now, with the checksum of its
// bytes; nothing when it cannot be looked at.
std::optional<FileStamp> fileStampOf(const std::string &fileName, std::uint64_t checksum);

// This boot's id (/proc/sys/kernel/random/boot_id), empty where there is none.
std::string currentBootId();
