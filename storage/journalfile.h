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
// Appending is a write(2) on the caller's thread: once it returns, a killed process loses
// nothing. A thread of its own brings the file to the disk at most SyncDelay after the last
// change, and writes snapshots, so that neither ever waits on the disk in the caller's thread.
class JournalWriter
{
public:
    static constexpr auto SyncDelay = std::chrono::milliseconds(500);

    // Creates the journal of a text holding base; throws EFCreateError when the folder or the
    // file cannot be made, or the header cannot be written. The base's snapshot is written in
    // the background, unless the text is empty.
    JournalWriter(const std::string &folder, const JournalHeader &header,
                  std::optional<TextSnapshot> base);
    // Stops the thread; the files stay. Call finish() first to remove them.
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // Records one edit, numbered on from the last. False once the journal has failed: it then
    // records nothing more, and failure() says why.
    bool append(std::uint32_t position, std::uint32_t removed, std::u16string_view added);
    // Starts writing text, which holds every edit recorded so far, as the new snapshot; once
    // it is on disk, the journal starts over after it.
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
    const std::string &path() const { return m_path; }
    // Empty while the journal works; else why it stopped.
    std::string failure() const;

private:
    void run();
    void fail(const std::string &why);
    void writeSnapshot(std::uint64_t number, const TextSnapshot &text);
    void restartAfter(std::uint64_t number);

    std::string m_folder;
    std::string m_name;
    std::string m_path;
    std::string m_start;
    int m_fd = -1;
    std::uint64_t m_number = 0;
    std::uint64_t m_size = 0;
    // Records appended since the snapshot being written was asked for, to carry over into
    // the journal that starts after it.
    std::string m_sinceSnapshot;
    std::optional<std::uint64_t> m_snapshotNumber;
    std::atomic<bool> m_failed = false;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_failure;
    bool m_dirty = false;
    bool m_folderDirty = false;
    bool m_stopping = false;
    std::uint64_t m_syncedUpTo = 0;
    std::uint64_t m_appendedUpTo = 0;
    std::condition_variable m_synced;
    std::deque<std::pair<std::uint64_t, TextSnapshot>> m_snapshots;
    std::optional<std::uint64_t> m_snapshotWritten;
    bool m_writingSnapshot = false;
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

// The journals in folder whose writer is gone: their lock is free or they come from an
// earlier boot. A running program's journal is never among them.
JournalScan findEndedJournals(const std::string &folder, const std::string &bootId);

// The text a found journal holds: its snapshot, or else base() (the text of the file it
// began from, or nothing when that is gone or has changed), with the edits after it applied.
std::optional<std::u16string> recoverJournal(
    const FoundJournal &journal,
    const std::function<std::optional<std::u16string>()> &base);

// Removes a journal and its snapshot.
void removeJournal(const std::string &path);

// The size and modification time of a file as it is now, with the checksum of its bytes;
// nothing when it cannot be looked at.
std::optional<FileStamp> fileStampOf(const std::string &fileName, std::uint64_t checksum);

// This boot's id (/proc/sys/kernel/random/boot_id), empty where there is none.
std::string currentBootId();
