// nobrex-export: publishes a FAQ document as a web page or as CommonMark.
#include "formats/anchors.h"
#include "document/codepage.h"
#include "document/exceptions.h"
#include "formats/exporter.h"
#include "storage/faqfile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The prefix of every message on standard error, and the first word of the version line.
constexpr std::string_view Program = "nobrex-export";

constexpr std::string_view Help =
    "Usage: nobrex-export [OPTION]... FAQFILE\n"
    "Publish a FAQ document as one web page (HTML) or as CommonMark (Markdown).\n"
    "\n"
    "  -f, --format=FORMAT  html or markdown; without it the output's extension\n"
    "                       decides (.html, .htm, .md, .markdown), else html\n"
    "  -o, --output=FILE    write to FILE instead of standard output; FILE is\n"
    "                       replaced whole or not at all\n"
    "      --anchors=FILE   keep every anchor ever published in FILE, a manifest\n"
    "                       to keep beside the FAQ, and update it\n"
    "      --lang=TAG       the page's language (default: en)\n"
    "      --collapsed      show the questions only; each answer opens under its\n"
    "                       question (HTML)\n"
    "      --schema         add the questions and answers as schema.org FAQPage\n"
    "                       data, for programs to read (HTML)\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Exit status: 0 when the output was written, 1 when a file cannot be read or\n"
    "written, 2 for a usage error.\n";

// what names the option or argument at fault and why says what is wrong; main prints both, adds
// the --help hint and returns 2.
struct UsageError
{
    std::string what;
    std::string why;
};

// what names a file or standard output; main prints it with why and returns 1.
struct FileError
{
    std::string what;
    std::string why;
};

// format holds only an explicit --format; parse folds it, or the output's extension, into
// options.format, which is what the export uses.
struct Command
{
    std::string faqFile;
    std::optional<std::string> output;
    std::optional<std::string> anchors;
    std::optional<ExportFormat> format;
    ExportOptions options;
    bool help = false;
    bool version = false;
};

// Only the capitals in text are folded, so suffix must be given in lower case: "FAQ.MD" ends with
// ".md", but "faq.md" does not end with ".MD".
bool endsWithCaseless(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = text[text.size() - suffix.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

// A BCP 47 tag in its shape: a language of 2 to 8 letters, then subtags of 1 to 8 letters
// or digits.
bool isLanguageTag(std::string_view tag)
{
    std::size_t start = 0;
    for (int part = 0;; ++part) {
        // Each pass takes the text up to the next hyphen or the end: "pt-BR" gives "pt" and then
        // "BR", and the second pass reaches the end and accepts.
        const std::size_t end = std::min(tag.find('-', start), tag.size());
        const std::string_view subtag = tag.substr(start, end - start);
        // An empty subtag rejects an empty tag, a leading or trailing hyphen and "--"; the first
        // subtag must also be at least 2 long.
        if (subtag.empty() || subtag.size() > 8 || (part == 0 && subtag.size() < 2))
            return false;
        for (const char c : subtag) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            // Digits are allowed only after the first subtag: "en-419" passes and "e1" fails.
            if (!letter && (part == 0 || c < '0' || c > '9'))
                return false;
        }
        if (end == tag.size())
            return true;
        start = end + 1;
    }
}

Command parse(const std::vector<std::string_view> &args)
{
    Command command;
    std::vector<std::string> files;
    bool optionsEnd = false;
    // Arguments are walked by index so that takeValue can consume the one after an option.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // "-", an empty argument, anything not starting with '-', and everything after "--" are
        // files.
        if (optionsEnd || arg == "-" || arg.empty() || arg.front() != '-') {
            files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        // The option's name, and its value when it came as --name=value or -xvalue.
        std::string name(arg);
        std::optional<std::string> value;
        if (arg.starts_with("--")) {
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                value = std::string(arg.substr(eq + 1));
            }
        } else if (arg.size() > 2) {
            name = arg.substr(0, 2);
            value = std::string(arg.substr(2));
        }
        const auto takeValue = [&]() -> std::string {
            if (value)
                return *value;
            // Without an attached value the next argument is taken whatever it looks like, so "-o
            // --schema" names a file "--schema".
            if (i + 1 >= args.size())
                throw UsageError{name, "needs a value"};
            return std::string(args[++i]);
        };
        // A flag given a value, such as --schema=yes or -hx, is refused rather than having the
        // value dropped.
        const auto noValue = [&] {
            if (value)
                throw UsageError{name, "takes no value"};
        };
        if (name == "-f" || name == "--format") {
            const std::string format = takeValue();
            // "md" is accepted as short for markdown.
            if (format == "html")
                command.format = ExportFormat::Html;
            else if (format == "markdown" || format == "md")
                command.format = ExportFormat::Markdown;
            else
                throw UsageError{name, "unknown format '" + format + "' (html or markdown)"};
        } else if (name == "-o" || name == "--output") {
            command.output = takeValue();
            // "--output=" would otherwise pass as an empty file name.
            if (command.output->empty())
                throw UsageError{name, "needs a file name"};
        } else if (name == "--anchors") {
            command.anchors = takeValue();
            if (command.anchors->empty())
                throw UsageError{name, "needs a file name"};
        } else if (name == "--lang") {
            command.options.language = takeValue();
            if (!isLanguageTag(command.options.language))
                throw UsageError{name, "'" + command.options.language + "' is not a language tag such as en or pt-BR"};
        } else if (name == "--collapsed") {
            noValue();
            command.options.answers = AnswerDisplay::Collapsed;
        } else if (name == "--schema") {
            noValue();
            command.options.structuredData = StructuredData::FaqPage;
        } else if (name == "--help" || name == "-h") {
            noValue();
            command.help = true;
        } else if (name == "--version") {
            noValue();
            command.version = true;
        } else {
            throw UsageError{name, "unknown option"};
        }
    }
    if (command.help || command.version)
        return command;
    // Exactly one FAQ file is accepted; the second one given is named in the error.
    if (files.empty())
        throw UsageError{"FAQFILE", "no FAQ file given"};
    if (files.size() > 1)
        throw UsageError{files[1], "one FAQ file at a time"};
    command.faqFile = files.front();

    // An explicit --format wins; otherwise an output ending in .md or .markdown, in any case,
    // selects Markdown, and anything else leaves options.format at ExportOptions' default.
    if (command.format) {
        command.options.format = *command.format;
    } else if (command.output && (endsWithCaseless(*command.output, ".md") || endsWithCaseless(*command.output, ".markdown"))) {
        command.options.format = ExportFormat::Markdown;
    }
    // These checks run after the format is settled, so option order does not matter: "--collapsed
    // -o faq.md" fails too.
    if (command.options.format == ExportFormat::Markdown) {
        if (command.options.answers == AnswerDisplay::Collapsed)
            throw UsageError{"--collapsed", "only a web page folds its answers"};
        if (command.options.structuredData == StructuredData::FaqPage)
            throw UsageError{"--schema", "only a web page carries structured data"};
    }
    // The title of a page whose title line is blank: the file's name without its extension.
    const std::string stem = std::filesystem::path(command.faqFile).stem().string();
    // "guides/faq.txt" gives "faq"; a stem that is not UTF-8 is read as Windows-1252 and
    // converted.
    if (!stem.empty())
        command.options.fallbackTitle = readsAsUtf8(stem) ? stem : windows1252ToUtf8(stem);
    return command;
}

std::string reasonOf(int error)
{
    // errno 0 leaves no system reason, so a fixed text stands in its place.
    return error != 0 ? std::strerror(error) : "cannot be read";
}

// Why name cannot be read as a FAQ file.
std::string unreadableReason(const std::string &name)
{
    // The file is opened again only to find a reason. O_NONBLOCK keeps open from waiting on a FIFO
    // with no writer, and O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return reasonOf(errno);
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // errno is saved before close can change it.
    const int error = errno;
    ::close(fd);
    if (!regular)
        return S_ISDIR(status.st_mode) ? "is a folder" : "is not a regular file";
    return reasonOf(error);
}

std::string readFile(const std::string &name)
{
    try {
        // readFaqFile gets the largest size_t as its size argument.
        return readFaqFile(name, std::numeric_limits<std::size_t>::max());
    } catch (const EFOpenError &) {
        // Only a failed open is turned into a FileError here, with unreadableReason finding out
        // why.
        throw FileError{name, unreadableReason(name)};
    }
}

// The number of the line that holds the text's first NUL byte, counting line breaks as the
// editor does (CR LF, lone CR, lone LF); 0 when there is none.
std::size_t nulLine(std::string_view text)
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

// The editor reads a text only up to its first NUL byte and tells its user so; a page that
// silently ended there would publish a cut FAQ.
std::string readFaqText(const std::string &name)
{
    std::string text = readFile(name);
    if (const std::size_t line = nulLine(text); line != 0)
        throw FileError{name, "line " + std::to_string(line) + " holds a NUL byte, where the editor ends the text"};
    return text;
}

bool sameFile(const std::string &a, const std::string &b)
{
    struct stat first {};
    struct stat second {};
    // A path that cannot be stat'ed, such as an output that does not exist yet, never matches.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

void write(const std::string &name, const TextPieces &text)
{
    std::error_code ignored;
    // The error_code form makes a missing path answer false instead of throwing.
    if (std::filesystem::is_directory(name, ignored))
        throw FileError{name, "is a folder"};
    try {
        saveFaqFile(name, text);
    } catch (const Exception &) {
        // errno is read at once to give the reason for the failed save.
        const int error = errno;
        throw FileError{name, error != 0 ? "cannot be written: " + reasonOf(error) : "cannot be written"};
    }
}

void writeStandardOutput(const TextPieces &text)
{
    bool written = true;
    // Each piece is written as it is produced, and the sink returns whether it went out in full.
    text([&](std::string_view piece) {
        written = std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
        return written;
    });
    // fflush also catches errors in bytes still buffered after the last fwrite.
    if (!written || std::fflush(stdout) != 0)
        throw FileError{"standard output", "cannot be written: " + reasonOf(errno)};
}

int run(const std::vector<std::string_view> &args)
{
    const Command command = parse(args);
    // Help and version go to standard output, and the status is 1 when flushing it fails.
    if (command.help) {
        std::fwrite(Help.data(), 1, Help.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (command.version) {
        std::printf("%s %s\n", Program.data(), NOBREX_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // These checks run before anything is read, so the FAQ file cannot be replaced by its own
    // output.
    for (const std::optional<std::string> &target : {command.output, command.anchors}) {
        if (target && sameFile(*target, command.faqFile))
            throw UsageError{*target, "is the FAQ file itself"};
    }
    if (command.output && command.anchors && sameFile(*command.output, *command.anchors))
        throw UsageError{*command.output, "is the anchors file"};

    // The FAQ is read and outlined before any output is touched, and a NUL byte stops it here.
    const FaqOutline faq(readFaqText(command.faqFile));
    std::vector<AnchorRecord> earlier;
    // A manifest that does not exist yet starts the anchors empty; one that exists must parse, or
    // the export stops before writing anything.
    if (command.anchors && ::access(command.anchors->c_str(), F_OK) == 0) {
        try {
            earlier = parseManifest(readFile(*command.anchors));
        } catch (const std::invalid_argument &e) {
            throw FileError{*command.anchors, e.what()};
        }
    }
    // The anchors come from the outline's questions together with the records already in the
    // manifest.
    const Anchors anchors = assignAnchors(faq.anchorQuestions(), earlier, {std::string(ContentsId)});

    // The manifest first: if the page then fails, the manifest only knows an anchor more.
    if (command.anchors) {
        const std::string manifest = formatManifest(anchors.manifest);
        write(*command.anchors, [&](const TextSink &sink) { sink(manifest); });
    }
    // The page is produced only while it is written, with exportFaq feeding its pieces straight to
    // the file or to standard output.
    const TextPieces page = [&](const TextSink &sink) { exportFaq(faq, anchors, command.options, sink); };
    if (command.output)
        write(*command.output, page);
    else
        writeStandardOutput(page);
    return 0;
}

void report(std::string_view what, std::string_view why)
{
    // The lengths are passed explicitly because a string_view need not end in a NUL.
    std::fprintf(stderr, "%s: %.*s: %.*s\n", Program.data(), int(what.size()), what.data(), int(why.size()),
                 why.data());
}

} // namespace

int main(int argc, char *argv[])
{
    // argv[0], the program's own name, is left out.
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // Past a file size limit a write should fail and be reported, not end the program with
    // the output half written.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return run(args);
    } catch (const UsageError &e) {
        report(e.what, e.why);
        std::fprintf(stderr, "Try '%s --help' for more information.\n", Program.data());
        return 2;
    } catch (const FileError &e) {
        report(e.what, e.why);
        return 1;
    } catch (const std::bad_alloc &) {
        // Running out of memory is blamed on the last argument, which is usually the FAQ file, or
        // on FAQFILE when no argument was given.
        report(args.empty() ? "FAQFILE" : args.back(), "not enough memory");
        return 1;
    } catch (const std::exception &e) {
        // Any other standard exception is reported under "error" with status 1.
        report("error", e.what());
        return 1;
    }
}
