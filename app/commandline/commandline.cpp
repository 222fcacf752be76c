// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "document/exceptions.h"
#include "storage/faqfile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Why name cannot be read as a file.
std::string unreadableReason(const std::string &name)
{
    // Runs only after the FAQ reader has failed to open the file, to find out why. O_NONBLOCK
    // keeps a named pipe with no writer from holding the open, and O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return reasonOf(errno);
    struct stat status {};
    // The check uses fstat on the descriptor just opened, so it looks at the object that was
    // actually opened rather than at the name again.
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // errno is saved before close, which may overwrite it. For a regular file it keeps whatever
    // was last set, and reasonOf turns 0 into a generic phrase.
    const int error = errno;
    ::close(fd);
    if (!regular)
        return S_ISDIR(status.st_mode) ? "is a folder" : "is not a regular file";
    return reasonOf(error);
}

// Writes text into a device or a named pipe as it is.
void writeSpecialFile(const std::string &name, const TextPieces &text)
{
    // There is no O_CREAT or O_TRUNC, because the file already exists and is not regular. Without
    // O_NONBLOCK, opening a named pipe waits until a reader opens it.
    const int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw FileError{name, "cannot be written: " + reasonOf(errno)};
    int error = 0;
    // Each piece is written whole before the sink returns true. A false return carries the failure
    // out, and error keeps the reason until after close.
    text([&](std::string_view piece) {
        while (!piece.empty()) {
            // Short writes loop on what is left. For example, a 10-byte piece whose write returns
            // 4 has remove_prefix(4) applied, and the remaining 6 bytes are written next.
            const ssize_t done = ::write(fd, piece.data(), piece.size());
            if (done < 0 && errno == EINTR)
                continue;
            // A write that returns 0 for a non-empty piece counts as EIO, so the loop cannot spin
            // forever without progress.
            if (done <= 0) {
                error = done < 0 ? errno : EIO;
                return false;
            }
            piece.remove_prefix(std::size_t(done));
        }
        return true;
    });
    // A failing close is reported only when no write failed first, and never for EINTR.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        throw FileError{name, "cannot be written: " + reasonOf(error)};
}

} // namespace

// Each Option gets args and a reference to i, so take() can advance i to use up the next argument,
// and the loop's ++i then steps past it. "--name=value" splits at the first '=' (for example
// "--output=a=b" gives the value "a=b"). "-xvalue" splits after two characters ("-ofaq.html" gives
// "-o" and "faq.html"). A bare "--name" or "-x" has no value.
std::vector<std::string> parseArguments(const std::vector<std::string_view> &args,
                                        const std::function<void(Option &)> &setOption)
{
    std::vector<std::string> files;
    bool optionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // An empty argument is kept as a file, as is "-".
        if (optionsEnd || arg == "-" || arg.empty() || arg.front() != '-') {
            files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        Option option{std::string(arg), std::nullopt, args, i};
        if (arg.starts_with("--")) {
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                option.name = arg.substr(0, eq);
                option.value = std::string(arg.substr(eq + 1));
            }
        } else if (arg.size() > 2) {
            option.name = arg.substr(0, 2);
            option.value = std::string(arg.substr(2));
        }
        setOption(option);
    }
    return files;
}

bool setHelpOrVersion(Option &option, bool &help, bool &version)
{
    // "-hx" reaches here as "-h" with the value "x", so none() refuses it just as it refuses
    // "--help=x".
    const bool isHelp = option.name == "--help" || option.name == "-h";
    if (!isHelp && option.name != "--version")
        return false;
    option.none();
    (isHelp ? help : version) = true;
    return true;
}

// With three files, only the second is named in the error.
std::string oneFile(const std::vector<std::string> &files, const std::string &name, const std::string &kind)
{
    if (files.empty())
        throw UsageError{name, "no " + kind + " given"};
    if (files.size() > 1)
        throw UsageError{files[1], "one " + kind + " at a time"};
    return files.front();
}

std::optional<int> answerHelpOrVersion(bool help, bool version, std::string_view program,
                                       std::string_view text, std::string_view versionNumber)
{
    // Help wins when both flags are set. The status is 0 unless flushing standard output fails,
    // and then it is 1.
    if (help)
        std::fwrite(text.data(), 1, text.size(), stdout);
    else if (version)
        std::printf("%.*s %.*s\n", int(program.size()), program.data(), int(versionNumber.size()),
                    versionNumber.data());
    else
        return std::nullopt;
    return std::fflush(stdout) == 0 ? 0 : 1;
}

std::string reasonOf(int error)
{
    // An errno of 0 gives a generic phrase instead of the C library's text for "no error".
    return error != 0 ? std::strerror(error) : "cannot be read";
}

std::string readFile(const std::string &name)
{
    try {
        // No size limit is passed. Only a failure to open is translated, by looking at the file
        // again; other exceptions pass through unchanged.
        return readFaqFile(name, std::numeric_limits<std::size_t>::max());
    } catch (const EFOpenError &) {
        throw FileError{name, unreadableReason(name)};
    }
}

std::string readFaqText(const std::string &name)
{
    std::string text = readFile(name);
    // A nonzero value is the line of the first NUL byte; 0 means the text holds none.
    if (const std::size_t line = firstNulLine(text); line != 0)
        throw FileError{name, "line " + std::to_string(line) + " holds a NUL byte, where the editor ends the text"};
    return text;
}

bool sameFile(const std::string &a, const std::string &b)
{
    struct stat first {};
    struct stat second {};
    // Device and inode are compared, so two paths or hard links to one file match. A name that
    // cannot be stat'ed never matches anything.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void writeFile(const std::string &name, const TextPieces &text)
{
    // Our own standard output, whatever it is: a file the shell opened to append to must not
    // be replaced.
    if (name == "/dev/stdout") {
        writeStandardOutput(text);
        return;
    }
    struct stat status {};
    // A name that does not exist yet skips both checks and goes to saveFaqFile, which creates it.
    const bool exists = ::stat(name.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        throw FileError{name, "is a folder"};
    // A device or a pipe cannot be replaced, only written.
    if (exists && !S_ISREG(status.st_mode)) {
        writeSpecialFile(name, text);
        return;
    }
    try {
        saveFaqFile(name, text);
    } catch (const Exception &) {
        // errno is read straight after the failure, before anything else can change it. A value of
        // 0 leaves the reason out.
        const int error = errno;
        throw FileError{name, error != 0 ? "cannot be written: " + reasonOf(error) : "cannot be written"};
    }
}

void writeStandardOutput(const TextPieces &text)
{
    bool written = true;
    text([&](std::string_view piece) {
        // Writing stops at the first short write. The flush below makes buffered failures show up
        // here rather than at exit.
        written = std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
        return written;
    });
    if (!written || std::fflush(stdout) != 0)
        throw FileError{"standard output", "cannot be written: " + reasonOf(errno)};
}

void report(std::string_view program, std::string_view what, std::string_view why)
{
    std::fprintf(stderr, "%.*s: %.*s: %.*s\n", int(program.size()), program.data(), int(what.size()), what.data(),
                 int(why.size()), why.data());
}

int runCommand(std::string_view program, std::string_view input, int argc, char *argv[],
               int (*command)(const std::vector<std::string_view> &args))
{
    // argv[0], the program's own name, is left out of args.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // Past a file size limit a write should fail and be reported, not end the program with
    // the output half written.
    std::signal(SIGXFSZ, SIG_IGN);
    // UsageError and FileError are plain structs, not std::exception, so they need their own
    // handlers. bad_alloc is caught before std::exception, which would otherwise take it.
    try {
        return command(args);
    } catch (const UsageError &e) {
        report(program, e.what, e.why);
        std::fprintf(stderr, "Try '%.*s --help' for more information.\n", int(program.size()), program.data());
        return 2;
    } catch (const FileError &e) {
        report(program, e.what, e.why);
        return 1;
    } catch (const std::bad_alloc &) {
        // A memory failure names the last argument, usually the file being read; with no arguments
        // it names input.
        report(program, args.empty() ? input : args.back(), "not enough memory");
        return 1;
    } catch (const std::exception &e) {
        report(program, "error", e.what());
        return 1;
    }
}
