// SPDX-License-Identifier: GPL-3.0-or-later
#include "journalfile.h"

#include "document/exceptions.h"
#include "filehandle.h"
#include "ownfiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view JournalSuffix = ".journal";
constexpr std::string_view SnapshotSuffix = ".snapshot";

std::string snapshotPath(std::string journal)
{
    journal.resize(journal.size() - JournalSuffix.size());
    return journal + std::string(SnapshotSuffix);
}

std::string baseName(const std::string &path)
{
    return path.substr(path.rfind('/') + 1);
}

std::string systemError(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

// A new, locked file that no other run can have chosen: the process id and a counter, and
// O_EXCL in case a dead process left the same name behind.
int createLocked(int dir, const std::string &name)
{
    FileHandle file(::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.fd() < 0 || ::flock(file.fd(), LOCK_EX | LOCK_NB) != 0)
        return -1;
    return file.release();
}

std::int64_t nanoseconds(const struct timespec &time)
{
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

JournalWriter::JournalWriter(const std::string &folder, const JournalHeader &header,
                             std::optional<TextSnapshot> base)
    : m_folder(folder), m_header(header), m_encoding(header.encoding)
{
    static std::atomic<unsigned> serial = 0;
    std::string why;
    if (!makeOwnFolder(folder))
        throw EFCreateError(systemError(folder));
    m_dir = openOwnFolder(folder, why);
    if (m_dir < 0)
        throw EFCreateError(why);
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_name = std::to_string(::getpid()) + '-' + std::to_string(serial++);
        m_path = folder + '/' + m_name + std::string(JournalSuffix);
        m_fd = createLocked(m_dir, m_name + std::string(JournalSuffix));
        if (m_fd < 0 && (errno != EEXIST || attempt == 100)) {
            why = systemError(m_path);
            ::close(m_dir);
            throw EFCreateError(why);
        }
    }
    if (!writeAll(m_fd, journalStart(m_header))) {
        why = systemError(m_path);
        ::close(m_fd);
        ::unlinkat(m_dir, baseName(m_path).c_str(), 0);
        ::close(m_dir);
        throw EFCreateError(why);
    }
    // The new name reaches the disk with the first edits.
    m_folderDirty = true;
    m_thread = std::thread([this] { run(); });
    if (base && base->size() > 0)
        snapshot(std::move(*base));
}

JournalWriter::~JournalWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_dir >= 0)
        ::close(m_dir);
}

bool JournalWriter::append(std::uint32_t position, std::uint32_t removed, std::u16string_view added,
                           EditPiece piece)
{
    m_record.clear();
    appendJournalRecord(m_record, m_number + 1, position, removed, added, piece);
    if (!appendRecord(m_record, m_number + 1))
        return false;
    ++m_number;
    m_inEdit = piece == EditPiece::More;
    return true;
}

bool JournalWriter::appendEncoding(const std::string &encoding)
{
    if (!appendRecord(encodingRecord(encoding), 0))
        return false;
    m_encoding = encoding;
    return true;
}

bool JournalWriter::appendRecord(std::string_view record, std::uint64_t edit)
{
    if (m_failed)
        return false;
    // Never inside an edit: the journal that starts over holds all of its records.
    if (!m_inEdit && m_snapshotReady.load(std::memory_order_acquire)) {
        std::optional<std::uint64_t> written;
        {
            std::lock_guard lock(m_mutex);
            written = std::exchange(m_snapshotWritten, std::nullopt);
            m_snapshotReady = false;
        }
        if (written)
            restartAfter(*written);
    }
    if (!writeAll(m_fd, record)) {
        fail(systemError("Cannot write " + m_path));
        return false;
    }
    m_size += record.size();
    if (m_snapshotNumber)
        m_sinceSnapshot += record;
    bool idle = false;
    {
        std::lock_guard lock(m_mutex);
        idle = !m_dirty;
        m_dirty = true;
        if (edit > 0)
            m_appendedUpTo = edit;
    }
    // The thread waits out the delay once woken: later appends need not wake it again.
    if (idle)
        m_wake.notify_all();
    return true;
}

void JournalWriter::snapshot(TextSnapshot text)
{
    if (m_failed)
        return;
    m_snapshotNumber = m_number;
    m_snapshotEncoding = m_encoding;
    m_sinceSnapshot.clear();
    {
        std::lock_guard lock(m_mutex);
        // Only the newest text matters: an older one still waiting is dropped.
        m_snapshots.clear();
        m_snapshots.emplace_back(m_number, std::move(text));
    }
    m_wake.notify_all();
}

void JournalWriter::restartAfter(std::uint64_t number)
{
    if (m_snapshotNumber != number)
        return; // a newer snapshot was asked for meanwhile; wait for that one
    m_snapshotNumber.reset();
    const std::string carried = std::exchange(m_sinceSnapshot, {});
    if (number == 0)
        return; // the journal holds only what came after the first snapshot anyway
    // The new journal takes the place of the old in one rename, so a crash leaves one or the
    // other, and either replays onto the snapshot already on disk. Its bytes are on disk
    // before the rename, which some file systems would otherwise put first.
    JournalHeader header = m_header;
    header.encoding = m_snapshotEncoding;
    const std::string fresh = m_name + ".new";
    ::unlinkat(m_dir, fresh.c_str(), 0);
    const int fd = createLocked(m_dir, fresh);
    if (fd < 0 || !writeAll(fd, journalStart(header)) || !writeAll(fd, carried) || ::fdatasync(fd) != 0
        || ::renameat(m_dir, fresh.c_str(), m_dir, baseName(m_path).c_str()) != 0) {
        const std::string why = systemError("Cannot start " + m_path + " over");
        if (fd >= 0)
            ::close(fd);
        ::unlinkat(m_dir, fresh.c_str(), 0);
        fail(why);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        ::close(std::exchange(m_fd, fd));
        m_dirty = true;
        // Until the folder is on disk too, a power cut could bring back the old journal, which
        // lacks the edits since.
        m_folderDirty = true;
    }
    m_size = carried.size();
    m_wake.notify_all();
}

void JournalWriter::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_snapshots.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    ::unlinkat(m_dir, baseName(snapshotPath(m_path)).c_str(), 0);
    ::unlinkat(m_dir, baseName(m_path).c_str(), 0);
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    m_failed = true;
}

void JournalWriter::flush()
{
    std::unique_lock lock(m_mutex);
    ++m_flushing;
    m_wake.notify_all();
    m_synced.wait(lock, [this] {
        return !m_failure.empty() || m_stopping
            || (m_syncedUpTo >= m_appendedUpTo && !m_dirty && m_snapshots.empty()
                && !m_writingSnapshot);
    });
    --m_flushing;
}

std::string JournalWriter::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_failure;
}

void JournalWriter::fail(const std::string &why)
{
    m_failed = true;
    std::lock_guard lock(m_mutex);
    if (m_failure.empty())
        m_failure = why;
    m_synced.notify_all();
}

void JournalWriter::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        m_wake.wait(lock, [this] { return m_stopping || m_dirty || !m_snapshots.empty(); });
        if (m_stopping)
            break;
        if (!m_snapshots.empty()) {
            auto [number, text] = std::move(m_snapshots.front());
            m_snapshots.pop_front();
            m_writingSnapshot = true;
            lock.unlock();
            writeSnapshot(number, text);
            text = TextSnapshot();
            lock.lock();
            m_writingSnapshot = false;
            m_synced.notify_all();
            continue;
        }
        // Edits that come close together share one trip to the disk.
        m_wake.wait_for(lock, SyncDelay, [this] { return m_stopping || m_flushing > 0; });
        const int fd = ::dup(m_fd);
        const std::uint64_t upTo = m_appendedUpTo;
        const bool folder = std::exchange(m_folderDirty, false);
        m_dirty = false;
        lock.unlock();
        const bool synced = fd >= 0 && ::fdatasync(fd) == 0 && (!folder || ::fsync(m_dir) == 0);
        if (fd >= 0)
            ::close(fd);
        if (!synced)
            fail(systemError("Cannot write " + m_path));
        lock.lock();
        m_syncedUpTo = std::max(m_syncedUpTo, upTo);
        m_synced.notify_all();
    }
    m_synced.notify_all();
}

void JournalWriter::writeSnapshot(std::uint64_t number, const TextSnapshot &text)
{
    const std::string name = baseName(snapshotPath(m_path));
    const std::string temporary = name + ".new";
    ::unlinkat(m_dir, temporary.c_str(), 0);
    FileHandle file(::openat(m_dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    // A piece at a time, as the text store holds it, so that no copy of the whole text is made.
    bool written = file.fd() >= 0 && writeAll(file.fd(), snapshotStart(number));
    if (written)
        text.walkHeld([&](const textstore::HeldPiece &piece) {
            written = writeAll(file.fd(), piece.units.empty() ? snapshotLatin1(piece.latin1)
                                                              : snapshotUnits(piece.units));
            return written;
        });
    if (!written || !writeAll(file.fd(), snapshotEnd(text.size())) || ::fdatasync(file.fd()) != 0
        || ::close(file.release()) != 0 || ::renameat(m_dir, temporary.c_str(), m_dir, name.c_str()) != 0
        || ::fsync(m_dir) != 0) {
        const std::string why = systemError("Cannot write " + m_folder + '/' + name);
        ::unlinkat(m_dir, temporary.c_str(), 0);
        fail(why);
        return;
    }
    std::lock_guard lock(m_mutex);
    m_snapshotWritten = number;
    m_snapshotReady = true;
}

namespace {

// The journals of the folder, each read whole with whether its writer holds it; a journal a
// running writer has just replaced by a new one is left out, as its lock is on the new file.
struct ReadJournal
{
    std::string path;
    JournalContents contents;
    bool live = false;
    std::int64_t modifiedNs = 0;
};

enum class JournalPart { Head, Whole };

// The bytes of the journal open as fd, of size bytes, or of its header only; none where its
// first bytes start no journal, and nothing when it cannot be read. A file that is no journal
// is read no further than those, however large.
std::optional<std::string> readJournalFile(int fd, std::uint64_t size, JournalPart part)
{
    std::optional<std::string> bytes = readAll(fd, JournalProbeSize);
    if (!bytes)
        return std::nullopt;
    const std::size_t head = journalHeadSize(*bytes);
    if (head == 0 || head > size)
        return std::string();
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return std::nullopt;
    return readAll(fd, part == JournalPart::Head ? head : SIZE_MAX);
}

std::vector<ReadJournal> readJournals(const std::string &folder, std::vector<std::string> &skipped)
{
    std::vector<ReadJournal> journals;
    std::string why;
    FileHandle dir(openOwnFolder(folder, why));
    if (dir.fd() < 0) {
        if (errno != ENOENT)
            skipped.push_back(why);
        return journals;
    }
    DIR *list = ::fdopendir(::dup(dir.fd()));
    if (!list)
        return journals;
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(list)) {
        const std::string_view name = entry->d_name;
        if (name.size() > JournalSuffix.size() && name.ends_with(JournalSuffix))
            names.emplace_back(name);
    }
    ::closedir(list);
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        const std::string path = folder + '/' + name;
        struct stat opened {};
        FileHandle file(openOwnFile(dir.fd(), name, why, opened));
        if (file.fd() < 0) {
            skipped.push_back(path + ": " + why);
            continue;
        }
        const bool live = ::flock(file.fd(), LOCK_SH | LOCK_NB) != 0;
        struct stat now {};
        if (::fstatat(dir.fd(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_ino != opened.st_ino)
            continue;
        // Of a running writer's journal only the header counts.
        const std::optional<std::string> bytes = readJournalFile(
            file.fd(), std::uint64_t(opened.st_size), live ? JournalPart::Head : JournalPart::Whole);
        const std::optional<JournalContents> contents = bytes ? readJournal(*bytes) : std::nullopt;
        if (!contents) {
            skipped.push_back(bytes ? path + ": not a journal of this program" : systemError(path));
            continue;
        }
        journals.push_back({path, std::move(*contents), live, nanoseconds(opened.st_mtim)});
    }
    return journals;
}

// The snapshot beside a journal, read only from a plain file of the user's own alone.
std::optional<JournalSnapshot> snapshotOf(const std::string &journal)
{
    FileHandle file(::open(snapshotPath(journal).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info {};
    if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) || !distrust(info).empty())
        return std::nullopt;
    // A file that is no snapshot, of any size, is read no further than its start.
    std::optional<std::string> bytes = readAll(file.fd(), SnapshotProbeSize);
    if (!bytes || !startsSnapshot(*bytes) || ::lseek(file.fd(), 0, SEEK_SET) != 0)
        return std::nullopt;
    bytes = readAll(file.fd());
    return bytes ? readSnapshot(*bytes) : std::nullopt;
}

// Whether something stands beside the journal as its snapshot that may not be trusted.
bool foreignSnapshot(const std::string &journal)
{
    struct stat info {};
    return ::lstat(snapshotPath(journal).c_str(), &info) == 0
           && (!S_ISREG(info.st_mode) || !distrust(info).empty());
}

} // namespace

JournalScan findEndedJournals(const std::string &folder)
{
    JournalScan scan;
    for (ReadJournal &journal : readJournals(folder, scan.skipped)) {
        if (journal.live)
            continue; // its program is running
        if (foreignSnapshot(journal.path)) {
            scan.skipped.push_back(snapshotPath(journal.path)
                                   + ": owned by another user, writable by others or no plain file");
            continue;
        }
        scan.ended.push_back({journal.path, std::move(journal.contents), journal.modifiedNs});
    }
    return scan;
}

bool documentHeldElsewhere(const std::string &folder, const std::string &document)
{
    std::vector<std::string> skipped;
    for (const ReadJournal &journal : readJournals(folder, skipped)) {
        const JournalHeader &header = journal.contents.header;
        if (journal.live && header.document == document && header.editItem < 0
            && header.pid != ::getpid())
            return true;
    }
    return false;
}

std::optional<std::u16string> recoverJournal(
    const FoundJournal &journal,
    const std::function<std::optional<std::u16string>()> &base)
{
    std::optional<JournalSnapshot> start = snapshotOf(journal.path);
    if (!start && journal.contents.header.fileSize < 0)
        start = JournalSnapshot{};
    if (!start) {
        std::optional<std::u16string> text = base();
        if (!text)
            return std::nullopt;
        start = JournalSnapshot{0, std::move(*text)};
    }
    return replayJournal(std::move(*start), journal.contents.edits);
}

void removeJournal(const std::string &path)
{
    if (path.ends_with(JournalSuffix))
        ::unlink(snapshotPath(path).c_str());
    ::unlink(path.c_str());
}

bool hasSnapshot(const std::string &journal)
{
    struct stat info {};
    return journal.ends_with(JournalSuffix) && ::stat(snapshotPath(journal).c_str(), &info) == 0;
}

std::string stateFolder()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/')
        return std::string(state) + "/nobrex";
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return {};
    return std::string(home) + "/.local/state/nobrex";
}

std::string journalFolder()
{
    const std::string state = stateFolder();
    return state.empty() ? state : state + "/journals";
}

std::string currentBootId()
{
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return id;
}

std::optional<FileStamp> fileStampOf(const std::string &fileName, std::uint64_t checksum)
{
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0)
        return std::nullopt;
    return FileStamp{std::int64_t(info.st_size), nanoseconds(info.st_mtim), checksum, info.st_ino};
}
