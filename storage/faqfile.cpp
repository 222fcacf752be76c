// SPDX-License-Identifier: GPL-3.0-or-later
#include "faqfile.h"

#include "document/exceptions.h"
#include "document/faqformat.h"
#include "filehandle.h"
#include "journalfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string normaliseLineBreaks(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    const char *const end = bytes.data() + bytes.size();
    const char *run = bytes.data();
    for (const char *p = run; p != end; ++p) {
        if (*p != '\r' && *p != '\n')
            continue;
        text.append(run, p);
        text += LineBreak;
        if (*p == '\r' && p + 1 != end && p[1] == '\n')
            ++p;
        run = p + 1;
    }
    text.append(run, end);
    return text;
}

namespace {

// Whether some CR or LF is not part of a CR LF pair. Two memchr passes, since this runs
// over every loaded file.
bool hasLoneBreak(std::string_view bytes)
{
    const char *const begin = bytes.data();
    const char *const end = begin + bytes.size();
    const auto next = [end](const char *from, char c) {
        const auto size = static_cast<std::size_t>(end - from);
        return static_cast<const char *>(std::memchr(from, c, size));
    };
    for (const char *p = next(begin, '\n'); p != nullptr; p = next(p + 1, '\n')) {
        if (p == begin || p[-1] != '\r')
            return true;
    }
    for (const char *p = next(begin, '\r'); p != nullptr; p = next(p + 1, '\r')) {
        if (p + 1 == end || p[1] != '\n')
            return true;
    }
    return false;
}

} // namespace

std::string_view beforeFirstNul(std::string_view text)
{
    return text.substr(0, text.find('\0'));
}

std::size_t firstNulLine(std::string_view text)
{
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos)
        return 0;
    std::size_t line = 1;
    for (std::size_t i = 0; i < nul; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n'))
            ++line;
    }
    return line;
}

namespace {

[[noreturn]] void cannotOpen(const std::string &name)
{
    throw EFOpenError("Cannot open file " + name);
}

} // namespace

std::string readFaqFile(const std::string &name, std::size_t capacity)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    FileHandle file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd() < 0)
        cannotOpen(name);
    struct stat status {};
    if (::fstat(file.fd(), &status) != 0 || !S_ISREG(status.st_mode))
        cannotOpen(name);
    const auto fileSize = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
    if (fileSize > capacity)
        throw EInvalidOperation("Text exceeds memo capacity");

    // The size is only a hint (the file may grow, and some files report 0): read until the
    // end, but never more than one byte past the capacity.
    const std::size_t limit =
        capacity == std::numeric_limits<std::size_t>::max() ? capacity : capacity + 1;
    std::string bytes(std::min(std::max<std::size_t>(fileSize + 1, 4096), limit), '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled == limit)
                break;
            bytes.resize(std::min(std::max(filled * 2, filled + 4096), limit));
        }
        const ssize_t got = ::read(file.fd(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            cannotOpen(name);
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > capacity)
        throw EInvalidOperation("Text exceeds memo capacity");
    if (::close(file.release()) != 0)
        cannotOpen(name);
    bytes.resize(filled);
    // Most files already break lines with CR LF: hand them over without a second copy.
    if (!hasLoneBreak(bytes))
        return bytes;
    return normaliseLineBreaks(bytes);
}

bool changedOnDisk(const std::string &name, const FileStamp &stamp, std::size_t capacity)
{
    // Something else in its place, a folder say, is for the save to fail on and report.
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const std::optional<FileStamp> now = fileStampOf(name, stamp.checksum);
    if (!now)
        return false;
    if (now->size != stamp.size)
        return true;
    if (now->modifiedNs == stamp.modifiedNs && now->inode == stamp.inode)
        return false;
    try {
        return journalChecksum(readFaqFile(name, capacity)) != stamp.checksum;
    } catch (const std::exception &) {
        // There, yet no longer readable as a text: not what was loaded.
        return true;
    }
}
