// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery.h"

#include "faqfile.h"
#include "journalfile.h"
#include "safesave.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far more than anyone leaves lying about; past it the folder is treated as refusing.
constexpr int MaxSuffix = 999;

std::string inFolder(const std::string &folder, const std::string &name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + '/' + name;
}

// Creates the folder and any missing parents, private to the user, as the state folder of a
// session that never ran the program before would lack them. Throws EFCreateError.
void makeFolder(const std::string &folder)
{
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw EFCreateError("Cannot create folder " + part + ": " + std::strerror(errno));
        if (end == std::string::npos)
            return;
    }
}

} // namespace

std::string recoveryBaseName(const std::optional<std::string> &documentName,
                             const std::string &folder, RecoveryKind kind)
{
    const char *suffix = kind == RecoveryKind::Text ? ".save" : ".editor.save";
    if (documentName)
        return *documentName + suffix;
    return inFolder(folder, std::string("Untitled") + suffix);
}

std::optional<std::string> freeRecoveryName(const std::string &base)
{
    for (int suffix = 0; suffix <= MaxSuffix; ++suffix) {
        const std::string name = suffix == 0 ? base : base + '.' + std::to_string(suffix);
        struct stat status {};
        if (::lstat(name.c_str(), &status) == 0)
            continue;
        if (errno != ENOENT)
            return std::nullopt;
        return name;
    }
    return std::nullopt;
}

std::optional<LeftRecoveryFile> leftRecoveryFile(const std::string &document)
{
    const std::string save = recoveryBaseName(document, {});
    struct stat saved {};
    struct stat file {};
    if (::stat(save.c_str(), &saved) != 0 || !S_ISREG(saved.st_mode))
        return std::nullopt;
    const bool fileThere = ::stat(document.c_str(), &file) == 0;
    const auto nanoseconds = [](const struct timespec &time) {
        return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
    };
    if (fileThere && nanoseconds(saved.st_mtim) <= nanoseconds(file.st_mtim))
        return std::nullopt;
    try {
        if (fileThere && readFaqFile(save) == readFaqFile(document)) {
            ::unlink(save.c_str());
            return std::nullopt;
        }
    } catch (const std::exception &) {
    }
    return LeftRecoveryFile{save, nanoseconds(saved.st_mtim)};
}

std::optional<std::string> unchangedFile(const JournalHeader &header)
{
    if (header.fileSize < 0)
        return std::nullopt;
    const std::optional<FileStamp> now = fileStampOf(header.document, 0);
    if (!now || now->size != header.fileSize || now->modifiedNs != header.fileModifiedNs)
        return std::nullopt;
    try {
        std::string bytes = readFaqFile(header.document, std::size_t(header.fileSize));
        if (journalChecksum(bytes) != header.fileChecksum)
            return std::nullopt;
        return bytes;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::string saveRecoveryFile(std::string_view text, const RecoveryPlaces &places, RecoveryKind kind)
{
    std::vector<std::string> bases;
    if (places.document)
        bases.push_back(recoveryBaseName(places.document, {}, kind));
    bases.push_back(recoveryBaseName(std::nullopt, places.home, kind));
    // Without a state folder the name would be relative, into whatever folder the program
    // runs in.
    if (!places.state.empty())
        bases.push_back(recoveryBaseName(std::nullopt, places.state, kind));

    std::string tried;
    for (const std::string &base : bases) {
        try {
            if (!places.state.empty() && &base == &bases.back())
                makeFolder(places.state);
            // Taken just before the write, so a file created in between would be replaced: the
            // safe save offers no exclusive create, and the window is a few microseconds.
            const std::optional<std::string> name = freeRecoveryName(base);
            if (!name)
                throw EFCreateError("Cannot create file " + base);
            saveFaqFile(*name, text);
            return *name;
        } catch (const Exception &failure) {
            tried += "\n  " + base + ": " + failure.what();
        }
    }
    throw ERecoveryLost(std::string(kind == RecoveryKind::Text ? "the unsaved text"
                                                               : "the editor's unsaved block")
                        + " was written nowhere; tried:" + tried);
}
