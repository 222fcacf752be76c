#include "journalfile.h"

#include "document/exceptions.h"
#include "filehandle.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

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

// Makes the folder and its parents, each only for the user; one that exists stays as it is.
bool makeFolder(const std::string &folder)
{
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

bool syncFolder(const std::string &folder)
{
    FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.fd() >= 0 && ::fsync(dir.fd()) == 0;
}

// A new, locked file that no other run can have chosen: the process id and a counter, and
// O_EXCL in case a dead process left the same name behind.
int createLocked(const std::string &path)
{
    FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.fd() < 0 || ::flock(file.fd(), LOCK_EX | LOCK_NB) != 0)
        return -1;
    return file.release();
}

std::optional<std::string> readWhole(int fd)
{
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(buffer, std::size_t(got));
    }
}

std::int64_t nanoseconds(const struct timespec &time)
{
    return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

JournalWriter::JournalWriter(const std::string &folder, const JournalHeader &header,
                             std::optional<TextSnapshot> base)
    : m_folder(folder), m_start(journalStart(header))
{
    static std::atomic<unsigned> serial = 0;
    if (!makeFolder(folder))
        throw EFCreateError(folder);
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_name = std::to_string(::getpid()) + '-' + std::to_string(serial++);
        m_path = folder + '/' + m_name + std::string(JournalSuffix);
        m_fd = createLocked(m_path);
        if (m_fd < 0 && (errno != EEXIST || attempt == 100))
            throw EFCreateError(m_path);
    }
    if (!writeAll(m_fd, m_start)) {
        ::close(m_fd);
        ::unlink(m_path.c_str());
        throw EFCreateError(m_path);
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
}

bool JournalWriter::append(std::uint32_t position, std::uint32_t removed, std::u16string_view added)
{
    if (m_failed)
        return false;
    std::optional<std::uint64_t> written;
    {
        std::lock_guard lock(m_mutex);
        written = std::exchange(m_snapshotWritten, std::nullopt);
    }
    if (written)
        restartAfter(*written);
    const std::string record = journalRecord({m_number + 1, position, removed, std::u16string(added)});
    if (!writeAll(m_fd, record)) {
        fail(systemError("Cannot write " + m_path));
        return false;
    }
    ++m_number;
    m_size += record.size();
    if (m_snapshotNumber)
        m_sinceSnapshot += record;
    {
        std::lock_guard lock(m_mutex);
        m_dirty = true;
        m_appendedUpTo = m_number;
    }
    m_wake.notify_all();
    return true;
}

void JournalWriter::snapshot(TextSnapshot text)
{
    if (m_failed)
        return;
    m_snapshotNumber = m_number;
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
    // other, and either replays onto the snapshot already on disk.
    const std::string fresh = m_folder + '/' + m_name + ".new";
    ::unlink(fresh.c_str());
    const int fd = createLocked(fresh);
    if (fd < 0 || !writeAll(fd, m_start) || !writeAll(fd, carried)
        || ::rename(fresh.c_str(), m_path.c_str()) != 0) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(fresh.c_str());
        fail(systemError("Cannot start " + m_path + " over"));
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
    ::unlink(snapshotPath(m_path).c_str());
    ::unlink(m_path.c_str());
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    m_failed = true;
}

void JournalWriter::flush()
{
    std::unique_lock lock(m_mutex);
    m_wake.notify_all();
    m_synced.wait(lock, [this] {
        return !m_failure.empty() || m_stopping
            || (m_syncedUpTo >= m_appendedUpTo && !m_dirty && m_snapshots.empty()
                && !m_writingSnapshot);
    });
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
        m_wake.wait_for(lock, SyncDelay, [this] { return m_stopping; });
        const int fd = ::dup(m_fd);
        const std::uint64_t upTo = m_appendedUpTo;
        const bool folder = std::exchange(m_folderDirty, false);
        m_dirty = false;
        lock.unlock();
        const bool synced = fd >= 0 && ::fdatasync(fd) == 0 && (!folder || syncFolder(m_folder));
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
    const std::string path = snapshotPath(m_path);
    const std::string temporary = path + ".new";
    ::unlink(temporary.c_str());
    FileHandle file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    // A piece at a time, as the text store holds it, so that no copy of the whole text is made.
    bool written = file.fd() >= 0 && writeAll(file.fd(), snapshotStart(number));
    if (written)
        text.walkHeld([&](const textstore::HeldPiece &piece) {
            written = writeAll(file.fd(), piece.units.empty() ? snapshotLatin1(piece.latin1)
                                                              : snapshotUnits(piece.units));
            return written;
        });
    if (!written || !writeAll(file.fd(), snapshotEnd(text.size())) || ::fdatasync(file.fd()) != 0
        || ::close(file.release()) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0
        || !syncFolder(m_folder)) {
        const std::string why = systemError("Cannot write " + path);
        ::unlink(temporary.c_str());
        fail(why);
        return;
    }
    std::lock_guard lock(m_mutex);
    m_snapshotWritten = number;
}

JournalScan findEndedJournals(const std::string &folder, const std::string &bootId)
{
    JournalScan scan;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return scan;
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() > JournalSuffix.size() && name.ends_with(JournalSuffix))
            names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        const std::string path = folder + '/' + name;
        FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat opened {};
        if (file.fd() < 0 || ::fstat(file.fd(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
            scan.skipped.push_back(systemError(path));
            continue;
        }
        const bool locked = ::flock(file.fd(), LOCK_SH | LOCK_NB) != 0;
        // A running writer that has just put a new journal in this one's place holds the lock
        // on the new file, not on the one opened here.
        struct stat now {};
        if (::stat(path.c_str(), &now) != 0 || now.st_ino != opened.st_ino)
            continue;
        const std::optional<std::string> bytes = readWhole(file.fd());
        if (!bytes) {
            scan.skipped.push_back(systemError(path));
            continue;
        }
        std::optional<JournalContents> contents = readJournal(*bytes);
        if (!contents) {
            scan.skipped.push_back(path + ": not a journal of this program");
            continue;
        }
        if (locked && contents->header.bootId == bootId)
            continue; // its program is running
        scan.ended.push_back({path, std::move(*contents), nanoseconds(opened.st_mtim)});
    }
    return scan;
}

std::optional<std::u16string> recoverJournal(
    const FoundJournal &journal,
    const std::function<std::optional<std::u16string>()> &base)
{
    std::optional<JournalSnapshot> start;
    std::ifstream in(snapshotPath(journal.path), std::ios::binary);
    if (in) {
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        start = readSnapshot(bytes);
    }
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
    return FileStamp{std::int64_t(info.st_size), nanoseconds(info.st_mtim), checksum};
}
