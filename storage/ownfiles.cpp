// SPDX-License-Identifier: GPL-3.0-or-later
#include "ownfiles.h"

#include "document/exceptions.h"
#include "filehandle.h"
#include "safesave.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string systemError(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

// Followed lets the last part of the name be a symbolic link; Refused opens with O_NOFOLLOW, so a
// link there fails with ELOOP.
enum class LastLink { Followed, Refused };

// The folder name of at (AT_FDCWD for none), opened and checked as openOwnFolder does; path
// names it in why.
int openChecked(int at, const std::string &name, const std::string &path, LastLink link, std::string &why)
{
    const int nofollow = link == LastLink::Refused ? O_NOFOLLOW : 0;
    FileHandle dir(::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | nofollow));
    struct stat info {};
    if (dir.fd() < 0 || ::fstat(dir.fd(), &info) != 0) {
        // ELOOP comes from O_NOFOLLOW meeting a link, ENOTDIR from O_DIRECTORY meeting something
        // that is no folder; both get one message.
        why = errno == ELOOP || errno == ENOTDIR ? path + ": a symbolic link or no folder"
                                                 : systemError(path);
        return -1;
    }
    why = distrust(info);
    if (!why.empty()) {
        why = path + ": " + why;
        // errno is set so that callers which let ENOENT pass quietly still report a folder that is
        // there but refused.
        errno = EPERM;
        return -1;
    }
    return dir.release();
}

// The folder of the state folder, each of the two checked, the folder opened relative to the
// state folder as it was checked; -1, with why set and errno ENOENT when either is not there.
int openStateFolder(const std::string &state, const std::string &folder, std::string &why)
{
    // The state folder itself may be a link: the user may keep it elsewhere.
    const FileHandle top(openChecked(AT_FDCWD, state, state, LastLink::Followed, why));
    if (top.fd() < 0)
        return -1;
    return openChecked(top.fd(), folder, state + '/' + folder, LastLink::Refused, why);
}

} // namespace

bool makeOwnFolder(const std::string &folder)
{
    // The search starts at 1 so a leading '/' yields no empty part. For "/a/b": "/a" is made
    // first, then find gives npos and substr makes "/a/b" before returning true. Folders that
    // already exist are accepted unchecked; checking them is left to openOwnFolder.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

std::string distrust(const struct stat &info)
{
    // Empty means the file may be used; otherwise the reason, which callers prefix with the path.
    if (info.st_uid != ::geteuid())
        return "owned by another user";
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "writable by others";
    return {};
}

int openOwnFolder(const std::string &folder, std::string &why)
{
    return openChecked(AT_FDCWD, folder, folder, LastLink::Refused, why);
}

int openOwnFile(int dir, const std::string &name, std::string &why, struct stat &info)
{
    // O_NONBLOCK keeps a FIFO under this name from blocking the open before S_ISREG can turn it
    // down.
    FileHandle file(::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0) {
        // The reason has no path; the caller adds it.
        why = errno == ELOOP ? "a symbolic link" : std::strerror(errno);
        return -1;
    }
    why = S_ISREG(info.st_mode) ? distrust(info) : "not a plain file";
    if (!why.empty()) {
        errno = EPERM;
        return -1;
    }
    return file.release();
}

std::optional<std::string> readAll(int fd, std::size_t limit)
{
    std::string bytes;
    char buffer[1 << 16];
    // Stops at limit bytes or at end of file, whichever comes first. A read failing with EINTR is
    // tried again; any other failure discards what was read.
    while (bytes.size() < limit) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return bytes;
        bytes.append(buffer, std::size_t(got));
    }
    return bytes;
}

OwnFileRead readOwnFile(const std::string &state, const std::string &folder,
                        const std::string &name, std::size_t limit)
{
    OwnFileRead read;
    std::string why;
    const FileHandle dir(openStateFolder(state, folder, why));
    if (dir.fd() < 0) {
        // A missing folder is no fault: the result then holds neither bytes nor a reason.
        if (errno != ENOENT)
            read.skipped = why;
        return read;
    }
    const std::string path = state + '/' + folder + '/' + name;
    struct stat info {};
    const FileHandle file(openOwnFile(dir.fd(), name, why, info));
    if (file.fd() < 0) {
        if (errno != ENOENT)
            read.skipped = path + ": " + why;
        return read;
    }
    const std::string tooLarge = path + ": larger than " + std::to_string(limit) + " bytes";
    // Checked before reading, so an oversized file is never read.
    if (std::uint64_t(info.st_size) > limit) {
        read.skipped = tooLarge;
        return read;
    }
    // One more than the limit tells a file that grew since it was looked at.
    std::optional<std::string> bytes = readAll(file.fd(), limit + 1);
    if (!bytes)
        read.skipped = systemError(path);
    else if (bytes->size() > limit)
        read.skipped = tooLarge;
    else
        read.bytes = std::move(bytes);
    return read;
}

void writeOwnFile(const std::string &state, const std::string &folder, const std::string &name,
                  std::string_view bytes)
{
    const std::string path = state + '/' + folder + '/' + name;
    std::string why;
    // When makeOwnFolder fails, why stays empty and only the exception names the path.
    const FileHandle dir(makeOwnFolder(state + '/' + folder) ? openStateFolder(state, folder, why) : -1);
    if (dir.fd() < 0) {
        if (!why.empty())
            noteSkipped(why);
        throw EFCreateError("Cannot create file " + path);
    }
    // The file is written relative to the descriptor of the folder as it was checked, not through
    // its path again.
    saveOwnFile(dir.fd(), name, bytes, path);
}

void noteSkipped(const std::string &skipped)
{
    // Each distinct message goes to stderr once per process; the mutex lets several threads report
    // at once.
    static std::mutex mutex;
    static std::set<std::string> told;
    const std::lock_guard lock(mutex);
    if (told.insert(skipped).second)
        std::fprintf(stderr, "nobrex: skipped %s\n", skipped.c_str());
}
