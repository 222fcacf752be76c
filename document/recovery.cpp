#include "recovery.h"

#include "exceptions.h"
#include "faqfile.h"

#include <cerrno>
#include <exception>

#include <sys/stat.h>

namespace {

const char UntitledRecovery[] = "Untitled.save";
// Far more than anyone leaves lying about; past it the folder is treated as refusing.
constexpr int MaxSuffix = 999;

} // namespace

std::string recoveryBaseName(const std::optional<std::string> &documentName,
                             const std::string &homeFolder)
{
    if (documentName)
        return *documentName + ".save";
    if (homeFolder.empty() || homeFolder.back() == '/')
        return homeFolder + UntitledRecovery;
    return homeFolder + '/' + UntitledRecovery;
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

std::string saveRecoveryFile(std::string_view text,
                             const std::optional<std::string> &documentName,
                             const std::string &homeFolder)
{
    std::exception_ptr failure;
    const auto saveAt = [&](const std::optional<std::string> &place) -> std::optional<std::string> {
        const std::string base = recoveryBaseName(place, homeFolder);
        // Taken just before the write, so a file created in between would be replaced: the
        // safe save offers no exclusive create, and the window is a few microseconds.
        const std::optional<std::string> name = freeRecoveryName(base);
        try {
            if (!name)
                throw EFCreateError("Cannot create file " + base);
            saveFaqFile(*name, text);
            return name;
        } catch (const Exception &) {
            failure = std::current_exception();
            return std::nullopt;
        }
    };
    if (documentName) {
        if (auto written = saveAt(documentName))
            return *written;
    }
    if (auto written = saveAt(std::nullopt))
        return *written;
    std::rethrow_exception(failure);
}
