// SPDX-License-Identifier: GPL-3.0-or-later
#include "safesave.h"

#include "document/exceptions.h"
#include "filehandle.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/falloc.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

const SaveCalls &SaveCalls::system()
{
    static const SaveCalls calls{
        [](int folder, const char *name, int flags, unsigned mode) {
            return ::openat(folder, name, flags, static_cast<mode_t>(mode));
        },
        [](int fd, const void *data, std::size_t size) -> long { return ::write(fd, data, size); },
        [](int fd, long long length) {
            return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(length));
        },
        [](int fd, long long length) { return ::ftruncate(fd, static_cast<off_t>(length)); },
        [](int fd) { return ::fsync(fd); },
        [](int fd) { return ::close(fd); },
        [](int fd, int folder, const char *name) {
            // Linking the descriptor itself (AT_EMPTY_PATH) needs CAP_DAC_READ_SEARCH.
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            return ::linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW);
        },
        [](int folder, const char *from, const char *to) {
            return ::renameat(folder, from, folder, to);
        },
        [](int fd, unsigned owner, unsigned group) {
            return ::fchown(fd, static_cast<uid_t>(owner), static_cast<gid_t>(group));
        },
        [](int fd, const char *name, const void *value, std::size_t size) {
            return ::fsetxattr(fd, name, value, size, 0);
        },
        [](int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)); },
    };
    return calls;
}

namespace {

[[noreturn]] void cannotCreate(const std::string &name)
{
    throw EFCreateError("Cannot create file " + name);
}

[[noreturn]] void streamWriteError()
{
    throw EWriteError("Stream write error");
}

bool isPermissionError(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// Linux gives up on symbolic link chains at this length too.
constexpr int MaxLinks = 40;

// Where the text goes: the file that name leads to once its symbolic links are followed.
// Everything after finding it is done relative to the folder's descriptor, so a name close
// to PATH_MAX works as well as a short one.
struct Target
{
    FileHandle folder;
    std::string base;
    std::optional<struct stat> existing;
};

// The kernel's rule for fs.protected_symlinks, kept even where that switch is off: in a
// sticky folder that anyone may write to (/tmp), a link is followed only for its owner or
// when the folder's owner made it, so nobody can aim root's save at a file of their choice.
bool mayFollow(const struct stat &link, int folder)
{
    struct stat status {};
    if (::fstat(folder, &status) != 0)
        return false;
    const mode_t shared = S_ISVTX | S_IWOTH;
    return link.st_uid == ::geteuid() || (status.st_mode & shared) != shared
           || link.st_uid == status.st_uid;
}

Target findTarget(const std::string &name)
{
    std::string path = name;
    // A relative link starts from the folder it is in.
    FileHandle from;
    for (int links = 0;; ++links) {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        if (base.empty())
            cannotCreate(name);
        // Readable rather than O_PATH: the same descriptor flushes the folder at the end.
        FileHandle handle(::openat(from.fd() < 0 ? AT_FDCWD : from.fd(), folder.c_str(),
                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (handle.fd() < 0)
            cannotCreate(name);
        struct stat status {};
        if (::fstatat(handle.fd(), base.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // A new file, also the missing target of a dangling link.
            if (errno != ENOENT)
                cannotCreate(name);
            return {std::move(handle), std::move(base), std::nullopt};
        }
        if (S_ISREG(status.st_mode))
            return {std::move(handle), std::move(base), status};
        if (!S_ISLNK(status.st_mode) || links == MaxLinks || !mayFollow(status, handle.fd()))
            cannotCreate(name);
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlinkat(handle.fd(), base.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) == link.size())
            cannotCreate(name);
        link.resize(static_cast<std::size_t>(length));
        path = std::move(link);
        from = std::move(handle);
    }
}

// Root passes every access check, so for root a file that nobody may write counts as
// read-only, as the user would expect from its permission bits.
bool isWritable(const Target &target)
{
    if (::faccessat(target.folder.fd(), target.base.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    return ::geteuid() != 0 || (target.existing->st_mode & 0222) != 0;
}

// An append-only file or folder (chattr +a) lets nothing be renamed over or removed, so a new
// file there could neither replace the target nor be cleaned up.
bool isAppendOnly(int fd)
{
    int flags = 0;
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_APPEND_FL) != 0;
}

bool writeAll(int fd, std::string_view text, const SaveCalls &calls)
{
    while (!text.empty()) {
        const long written = calls.write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes every piece of text to fd; false once one cannot be written.
bool writeAll(int fd, const TextPieces &text, const SaveCalls &calls)
{
    // The disk starts on each few megabytes while the next are produced, so that the fsync at
    // the end has less left to wait for. Only a hint: the fsync still decides.
    constexpr off_t Early = 4 << 20;
    off_t done = 0;
    off_t started = 0;
    bool written = true;
    text([&](std::string_view piece) {
        written = writeAll(fd, piece, calls);
        done += static_cast<off_t>(piece.size());
        if (written && done - started >= Early) {
            ::sync_file_range(fd, started, done - started, SYNC_FILE_RANGE_WRITE);
            started = done;
        }
        return written;
    });
    return written;
}

long long sizeOf(const TextPieces &text)
{
    long long size = 0;
    text([&](std::string_view piece) {
        size += static_cast<long long>(piece.size());
        return true;
    });
    return size;
}

void writeInPlace(const std::string &name, const Target &target, const TextPieces &text,
                  const SaveCalls &calls)
{
    // No O_TRUNC: the old bytes stay until there is room for the new ones.
    FileHandle file(calls.openat(target.folder.fd(), target.base.c_str(),
                                 O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    if (file.fd() < 0)
        cannotCreate(name);
    // The rare save in place produces the text twice: once to learn how much room it needs.
    const long long length = sizeOf(text);
    // A file system that cannot reserve (EOPNOTSUPP) may still run out of room part-way,
    // and the file then holds the new text's start and the old one's end.
    if (length > 0 && calls.reserve(file.fd(), length) != 0 && errno != EOPNOTSUPP)
        streamWriteError();
    // Cut last, so that a failed write leaves no more of the old text lost than it overwrote.
    if (!writeAll(file.fd(), text, calls) || calls.ftruncate(file.fd(), length) != 0
        || calls.fsync(file.fd()) != 0 || calls.close(file.release()) != 0)
        streamWriteError();
}

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Every extended attribute of fd, the POSIX ACL among them; nullopt with errno set when they
// cannot be read. A file system without attributes has none.
std::optional<Attributes> attributesOf(int fd)
{
    for (;;) {
        // Attributes may come and go meanwhile: ERANGE asks to measure again.
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(Attributes{}) : std::nullopt;
        std::string names(static_cast<std::size_t>(size), '\0');
        const ssize_t listed = ::flistxattr(fd, names.data(), names.size());
        if (listed < 0 && errno == ERANGE)
            continue;
        if (listed < 0)
            return std::nullopt;
        names.resize(static_cast<std::size_t>(listed));
        Attributes attributes;
        bool changed = false;
        for (std::size_t at = 0; at < names.size() && !changed;) {
            const std::string attribute = names.c_str() + at;
            at += attribute.size() + 1;
            const ssize_t length = ::fgetxattr(fd, attribute.c_str(), nullptr, 0);
            if (length < 0 && errno == ENODATA)
                continue;
            if (length < 0)
                return std::nullopt;
            std::string value(static_cast<std::size_t>(length), '\0');
            const ssize_t got = ::fgetxattr(fd, attribute.c_str(), value.data(), value.size());
            changed = got < 0 && errno == ERANGE;
            if (got < 0 && !changed)
                return std::nullopt;
            value.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            attributes.emplace_back(attribute, std::move(value));
        }
        if (!changed)
            return attributes;
    }
}

// Gives fd exactly the attributes it is given: also a new file's default ACL from its folder
// goes when the old file had none. errno tells why when it returns false.
bool copyAttributes(int fd, const Attributes &attributes, const SaveCalls &calls)
{
    const std::optional<Attributes> current = attributesOf(fd);
    if (!current)
        return false;
    for (const auto &attribute : *current) {
        const auto kept =
            std::find_if(attributes.begin(), attributes.end(),
                         [&](const auto &old) { return old.first == attribute.first; });
        if (kept == attributes.end() && ::fremovexattr(fd, attribute.first.c_str()) != 0
            && errno != ENODATA)
            return false;
    }
    for (const auto &attribute : attributes) {
        // A label the new file already carries need not be set, which may need a privilege.
        if (std::find(current->begin(), current->end(), attribute) != current->end())
            continue;
        if (calls.fsetxattr(fd, attribute.first.c_str(), attribute.second.data(),
                            attribute.second.size())
            != 0)
            return false;
    }
    return true;
}

// The new file beside the target: unnamed until it is complete where the file system allows,
// so that a crash leaves nothing behind; else under a hidden name, removed again unless it
// replaced the target.
class NewFile
{
public:
    explicit NewFile(const Target &target) : m_target(target) {}
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    // If even our own leftover cannot go, the error on its way already says the save failed.
    ~NewFile() { discard(); }

    // errno tells why when it returns false.
    bool create(unsigned mode, const SaveCalls &calls)
    {
        // Without /proc an unnamed file could not be given a name at the end.
        if (::access("/proc/self/fd", X_OK) == 0) {
            m_file.reset(calls.openat(folder(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (m_file.fd() >= 0)
                return true;
            // Kernels and file systems without unnamed files say one of these.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
                return false;
        }
        return named([&](const char *hidden) {
            m_file.reset(calls.openat(folder(), hidden,
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, mode));
            return m_file.fd() >= 0;
        });
    }

    int fd() const { return m_file.fd(); }

    // Writes down the file and closes it. An unnamed file gets its name only now: the
    // target's own where there is none yet, so that nothing needs renaming (which an
    // append-only folder refuses), else a hidden one.
    bool complete(const SaveCalls &calls)
    {
        if (calls.fsync(fd()) != 0)
            return false;
        const auto link = [&](const char *name) { return calls.linkat(fd(), folder(), name) == 0; };
        if (m_hidden.empty() && !(m_target.existing ? named(link) : link(m_target.base.c_str())))
            return false;
        // Whatever close returns, the descriptor is gone.
        return calls.close(m_file.release()) == 0;
    }

    bool replaceTarget(const SaveCalls &calls)
    {
        if (m_hidden.empty())
            return true;
        if (calls.renameat(folder(), m_hidden.c_str(), m_target.base.c_str()) != 0)
            return false;
        m_hidden.clear();
        return true;
    }

    // Whether nothing of the new file is left.
    bool discard()
    {
        m_file.reset();
        if (!m_hidden.empty() && ::unlinkat(folder(), m_hidden.c_str(), 0) != 0)
            return false;
        m_hidden.clear();
        return true;
    }

private:
    int folder() const { return m_target.folder.fd(); }

    // Tries hidden names beside the target until make takes one that is free.
    template <typename Make>
    bool named(Make make)
    {
        std::minstd_rand generator(static_cast<unsigned>(
            std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
        // Cut a long name so that the new file's stays within the folder's name limit.
        const std::string base = m_target.base.substr(0, 200);
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(generator()));
            const std::string hidden = "." + base + suffix;
            if (make(hidden.c_str())) {
                m_hidden = hidden;
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }

    const Target &m_target;
    FileHandle m_file;
    std::string m_hidden;
};

// Makes the rename itself last. File systems that cannot flush a folder say EINVAL; the
// rename then stands as well as that file system allows.
bool flushFolder(const Target &target, const SaveCalls &calls)
{
    return calls.fsync(target.folder.fd()) == 0 || errno == EINVAL;
}

enum class Outcome { Replaced, OnlyInPlace };

// Writes text to a new file that takes the target's place. OnlyInPlace, with nothing changed
// and nothing left behind, where only the old file itself can keep what it is or the folder
// takes no new file; errno then tells why.
Outcome replace(const Target &target, const Attributes *attributes, const TextPieces &text,
                const SaveCalls &calls)
{
    NewFile file(target);
    // A new target gets what the umask and the folder's default ACL allow; an existing one's
    // bits are copied below.
    if (!file.create(target.existing ? 0600 : 0666, calls)) {
        if (!isPermissionError(errno))
            streamWriteError();
        return Outcome::OnlyInPlace;
    }
    if (target.existing) {
        const struct stat &old = *target.existing;
        struct stat created {};
        if (::fstat(file.fd(), &created) != 0)
            streamWriteError();
        if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid)
            && calls.fchown(file.fd(), old.st_uid, old.st_gid) != 0)
            return Outcome::OnlyInPlace;
    }
    if (!writeAll(file.fd(), text, calls))
        streamWriteError();
    if (target.existing) {
        // After the write, which may drop a file capability, and before the mode: the ACL
        // sets the group bits, and the mode puts back the set-ID bits a write or owner took.
        if (!copyAttributes(file.fd(), *attributes, calls)) {
            if (isPermissionError(errno) || errno == ENOTSUP)
                return Outcome::OnlyInPlace;
            streamWriteError();
        }
        if (calls.fchmod(file.fd(), target.existing->st_mode & 07777) != 0)
            streamWriteError();
    }
    if (!file.complete(calls))
        streamWriteError();
    if (!file.replaceTarget(calls)) {
        // A folder may refuse renames (EPERM) where it refuses no new file.
        if (errno == EPERM && target.existing && file.discard())
            return Outcome::OnlyInPlace;
        streamWriteError();
    }
    if (!flushFolder(target, calls))
        streamWriteError();
    return Outcome::Replaced;
}

} // namespace

void saveFaqFile(const std::string &name, std::string_view text, const SaveCalls &calls)
{
    saveFaqFile(name, [text](const TextSink &sink) { sink(text); }, calls);
}

void saveFaqFile(const std::string &name, const TextPieces &text, const SaveCalls &calls)
{
    const Target target = findTarget(name);
    if (!target.existing) {
        if (replace(target, nullptr, text, calls) == Outcome::OnlyInPlace)
            cannotCreate(name);
        return;
    }
    if (!isWritable(target))
        cannotCreate(name);
    // Replacing the file would cut it loose from its other names, and an append-only folder
    // lets nothing replace it.
    if (target.existing->st_nlink > 1 || isAppendOnly(target.folder.fd()))
        return writeInPlace(name, target, text, calls);

    // Attributes that cannot even be read cannot be kept on a new file.
    FileHandle old(::openat(target.folder.fd(), target.base.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    const bool sameFile = ::fstat(old.fd(), &opened) == 0
                          && opened.st_dev == target.existing->st_dev
                          && opened.st_ino == target.existing->st_ino;
    // An append-only file can be neither replaced nor rewritten from the start.
    if (old.fd() >= 0 && (!sameFile || isAppendOnly(old.fd())))
        cannotCreate(name);
    const std::optional<Attributes> attributes =
        old.fd() >= 0 ? attributesOf(old.fd()) : std::nullopt;
    old.reset();
    if (!attributes || replace(target, &*attributes, text, calls) == Outcome::OnlyInPlace)
        writeInPlace(name, target, text, calls);
}

void saveOwnFile(int folder, const std::string &base, std::string_view text, const std::string &name,
                 const SaveCalls &calls)
{
    Target target{FileHandle(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), base, std::nullopt};
    struct stat status {};
    if (target.folder.fd() < 0 || base.empty() || base.find('/') != std::string::npos)
        cannotCreate(name);
    if (::fstatat(folder, base.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        target.existing = status;
    else if (errno != ENOENT)
        cannotCreate(name);
    if (target.existing && S_ISDIR(status.st_mode))
        cannotCreate(name);
    NewFile file(target);
    if (!file.create(0600, calls))
        cannotCreate(name);
    if (!writeAll(file.fd(), text, calls) || !file.complete(calls) || !file.replaceTarget(calls)
        || !flushFolder(target, calls))
        streamWriteError();
}
