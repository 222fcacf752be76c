// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/safesave.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the command-line programs share: their two kinds of failure, reading a file, and
// writing their output whole or not at all.

// Exit status 2: the command line asks for something that cannot be done.
struct UsageError
{
    std::string what;
    std::string why;
};

// Exit status 1: a file that cannot be read or written.
struct FileError
{
    std::string what;
    std::string why;
};

// An option of the command line, and its value when it came as --name=value or -xvalue.
struct Option
{
    std::string name;
    std::optional<std::string> value;
    const std::vector<std::string_view> &args;
    std::size_t &next;

    // The value, joined to the option or else the next argument, which it then uses up.
    std::string take()
    {
        if (value)
            return *value;
        if (next + 1 >= args.size())
            throw UsageError{name, "needs a value"};
        return std::string(args[++next]);
    }
    void none() const
    {
        if (value)
            throw UsageError{name, "takes no value"};
    }
    // The value as take() gives it, refused when empty: it names a file to read or write.
    std::string takeFileName()
    {
        std::string file = take();
        if (file.empty())
            throw UsageError{name, "needs a file name"};
        return file;
    }
};

// Sets help for --help or -h and version for --version, which take no value; false for any
// other option.
bool setHelpOrVersion(Option &option, bool &help, bool &version);

// Hands each option of args, in order, to setOption and returns the other arguments: "-",
// any not starting with '-', and every one after "--".
std::vector<std::string> parseArguments(const std::vector<std::string_view> &args,
                                        const std::function<void(Option &)> &setOption);

// The one file among the arguments; a UsageError on name ("no <kind> given") when there is
// none, on the second when there are more ("one <kind> at a time").
std::string oneFile(const std::vector<std::string> &files, const std::string &name, const std::string &kind);

// --help prints text and --version the program's name and version on standard output; the
// exit status when either was asked for.
std::optional<int> answerHelpOrVersion(bool help, bool version, std::string_view program,
                                       std::string_view text, std::string_view versionNumber);

// The whole of a regular file, its line breaks made CR LF; FileError saying why not.
std::string readFile(const std::string &name);

// The whole of a FAQ file as readFile() gives it; FileError when it holds a NUL byte: the
// editor reads a text only up to it and tells its user so, and a page or a check that
// silently ended there would miss the rest.
std::string readFaqText(const std::string &name);

bool sameFile(const std::string &a, const std::string &b);

// Replaces the file name whole with text, or leaves it as it was; FileError saying why not.
void writeFile(const std::string &name, const TextPieces &text);
void writeStandardOutput(const TextPieces &text);

// "program: what: why" on standard error.
void report(std::string_view program, std::string_view what, std::string_view why);

std::string reasonOf(int error);

// A command-line program's whole run: its arguments to command, every failure reported on
// standard error as program's and mapped to its exit status (2 usage, 1 files or memory).
// input: what the program calls the file it reads, for a failure to allocate.
int runCommand(std::string_view program, std::string_view input, int argc, char *argv[],
               int (*command)(const std::vector<std::string_view> &args));
