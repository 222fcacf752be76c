// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery.h"

#include "faqfile.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <sys/stat.h>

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

std::string saveRecoveryFile(std::string_view text, const RecoveryPlaces &places, RecoveryKind kind)
{
    std::vector<std::string> bases;
    if (places.document)
        bases.push_back(recoveryBaseName(places.document, {}, kind));
    bases.push_back(recoveryBaseName(std::nullopt, places.home, kind));
    bases.push_back(recoveryBaseName(std::nullopt, places.state, kind));

    std::string tried;
    for (const std::string &base : bases) {
        try {
            if (&base == &bases.back())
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
