// SPDX-License-Identifier: GPL-3.0-or-later
#include "ignoredbeside.h"

#include "filehandle.h"
#include "ownfiles.h"
#include "safesave.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Far past what people ignore by hand.
constexpr std::size_t ListLimit = 1 << 20;

} // namespace

std::string ignoredListBeside(const std::string &faqFile)
{
    const std::size_t nameStart = faqFile.rfind('/') == std::string::npos ? 0 : faqFile.rfind('/') + 1;
    const std::size_t dot = faqFile.rfind('.');
    // A dot that starts the name, as in ".faq", begins no extension.
    const std::size_t end = dot != std::string::npos && dot > nameStart ? dot : faqFile.size();
    return faqFile.substr(0, end) + ".ignored";
}

IgnoredListRead readIgnoredBeside(const std::string &faqFile)
{
    IgnoredListRead read;
    const std::string name = ignoredListBeside(faqFile);
    // Not followed, and never waited on as a FIFO would make a reader wait.
    const FileHandle file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat info {};
    if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0) {
        if (errno != ENOENT)
            read.skipped = (errno == ELOOP ? "a symbolic link" : std::strerror(errno));
        return read;
    }
    const std::string tooLarge = "larger than " + std::to_string(ListLimit) + " bytes";
    if (!S_ISREG(info.st_mode)) {
        read.skipped = "not a plain file";
        return read;
    }
    if (std::uint64_t(info.st_size) > ListLimit) {
        read.skipped = tooLarge;
        return read;
    }
    const std::optional<std::string> bytes = readAll(file.fd(), ListLimit + 1);
    if (!bytes) {
        read.skipped = std::strerror(errno);
        return read;
    }
    if (bytes->size() > ListLimit) {
        read.skipped = tooLarge;
        return read;
    }
    std::set<std::string> texts;
    for (std::size_t start = 0; start < bytes->size();) {
        std::size_t end = bytes->find('\n', start);
        if (end == std::string::npos)
            end = bytes->size();
        std::string_view line(bytes->data() + start, end - start);
        // A list edited on Windows, or checked out with CR LF line breaks.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!line.empty())
            texts.emplace(line);
        start = end + 1;
    }
    read.texts = std::move(texts);
    return read;
}

void writeIgnoredBeside(const std::string &faqFile, const std::set<std::string> &texts)
{
    std::string bytes;
    for (const std::string &text : texts)
        bytes += text + '\n';
    saveFaqFile(ignoredListBeside(faqFile), bytes);
}
