// SPDX-License-Identifier: GPL-3.0-or-later
// nobrex-import: brings a FAQ kept as Markdown, HTML, plain text or CSV into the FAQ format.
#include "app/commandline/commandline.h"
#include "document/faqformat.h"
#include "formats/import/importcsv.h"
#include "formats/import/importdetect.h"
#include "formats/import/importanchors.h"
#include "formats/import/importhtml.h"
#include "formats/import/importmarkdown.h"
#include "formats/import/importtext.h"
#include "formats/import/importwriter.h"
#include "formats/shared/manifest.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The name that every message on standard error begins with, also handed to answerHelpOrVersion
// for the help and version answers.
constexpr std::string_view Program = "nobrex-import";

constexpr std::string_view Help =
    "Usage: nobrex-import [OPTION]... INPUT\n"
    "Bring a FAQ kept as Markdown, HTML, plain text or CSV into a FAQ document.\n"
    "INPUT - reads standard input.\n"
    "\n"
    "      --from=FORMAT    markdown, html, text or csv; without it the input's\n"
    "                       extension and content decide\n"
    "      --title=TEXT     the FAQ's title line (default: the document's own title,\n"
    "                       else its first line)\n"
    "  -o, --output=FILE    write to FILE instead of standard output; FILE is\n"
    "                       replaced whole or not at all\n"
    "      --anchors=FILE   write the anchors the document's questions and sections\n"
    "                       had to FILE, the manifest nobrex-export --anchors reads\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "What was found, and each line changed so that it cannot read as a separator or\n"
    "a divider, is reported on standard error.\n"
    "\n"
    "Exit status: 0 when the FAQ was written, 1 when the input cannot be read, the\n"
    "output cannot be written or no question was found (the text is then written\n"
    "as the introduction), 2 for a usage error.\n";

// The parsed command line: run reads only these fields, and input stays empty when help or version
// was asked for.
struct Command
{
    std::string input;
    // Unset means the FAQ goes to standard output.
    std::optional<std::string> output;
    // Unset means no manifest is written, and readAs tells the reader to skip gathering anchors.
    std::optional<std::string> anchors;
    // Unset lets detectImportFormat choose from the bytes and the input's name.
    std::optional<ImportFormat> format;
    // Empty when --title was not given; a CSV input may then take its file's stem as its title.
    std::string title;
    bool help = false;
    bool version = false;
};

// One option of the command line.
void applyOption(Command &command, Option &option)
{
    const std::string &name = option.name;
    // importFormatNamed yields no value for a name it does not know, which becomes a usage error
    // that quotes the name and the four accepted ones.
    if (name == "--from") {
        const std::string format = option.take();
        command.format = importFormatNamed(format);
        if (!command.format)
            throw UsageError{name, "unknown format '" + format + "' (markdown, html, text or csv)"};
    } else if (name == "--title") {
        command.title = option.take();
        // A title holding CR or LF is refused, since it must fit on the FAQ's one title line.
        if (command.title.find_first_of("\r\n") != std::string::npos)
            throw UsageError{name, "a title is one line"};
    } else if (name == "--anchors") {
        command.anchors = option.takeFileName();
    } else if (name == "-o" || name == "--output") {
        command.output = option.takeFileName();
    } else if (!setHelpOrVersion(option, command.help, command.version)) {
        throw UsageError{name, "unknown option"};
    }
}

Command parse(const std::vector<std::string_view> &args)
{
    Command command;
    const std::vector<std::string> files =
        parseArguments(args, [&command](Option &option) { applyOption(command, option); });
    // Help and version are answered before INPUT is required, so "nobrex-import --help" works
    // alone.
    if (command.help || command.version)
        return command;
    // oneFile takes the single positional argument, where "-" stands for standard input.
    command.input = oneFile(files, "INPUT", "input");
    return command;
}

std::string readInput(const std::string &name)
{
    if (name != "-")
        return readFile(name);
    std::string bytes;
    // Standard input is read in 64 KiB chunks until fread returns 0, which happens at end of input
    // and on error alike; ferror then tells the two apart.
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
        bytes.append(buffer, got);
    if (std::ferror(stdin))
        throw FileError{"standard input", "cannot be read"};
    return bytes;
}

ImportedFaq readAs(ImportFormat format, const std::string &bytes, SourceAnchors anchors)
{
    // HTML goes in as raw bytes, while Markdown, CSV and text pass through textAsUtf8 first; only
    // Markdown is told whether to gather anchors.
    switch (format) {
    case ImportFormat::Html:
        return readHtml(bytes);
    case ImportFormat::Markdown:
        return readMarkdown(textAsUtf8(bytes), anchors);
    case ImportFormat::Csv:
        return readCsv(textAsUtf8(bytes));
    case ImportFormat::Text:
        // Text breaks out so that the plain-text reading below also answers any value the cases do
        // not name.
        break;
    }
    return readPlainText(textAsUtf8(bytes));
}

// A table's title, which nothing in it names: its file's name.
std::string tableTitle(const Command &command)
{
    // For example "lists/help.csv" gives "help"; standard input, or a name with an empty stem,
    // gives "FAQ".
    const std::string stem = std::filesystem::path(command.input).stem().string();
    return command.input == "-" || stem.empty() ? "FAQ" : textAsUtf8(stem);
}

std::string inputName(const Command &command)
{
    return command.input == "-" ? "standard input" : command.input;
}

void reportResult(const Command &command, const ImportedFaq &faq, const WrittenFaq &written)
{
    const std::string what = inputName(command);
    // The counts come from the written FAQ, with the plural chosen per count: 1 question and 3
    // sections prints "1 question, 3 sections".
    std::fprintf(stderr, "%s: %s: %zu question%s, %zu section%s\n", Program.data(), what.c_str(), written.questions,
                 written.questions == 1 ? "" : "s", written.sections, written.sections == 1 ? "" : "s");
    // Lines are counted as LF bytes; going past MemoCapacity or MemoLineCapacity only prints a
    // warning, and the FAQ stays written.
    const auto lines = std::size_t(std::count(written.bytes.begin(), written.bytes.end(), '\n'));
    if (written.bytes.size() > MemoCapacity || lines > MemoLineCapacity)
        std::fprintf(stderr, "%s: the FAQ has %zu lines in %zu bytes, more than Nobrex opens (%zu lines, %zu bytes)\n",
                     Program.data(), lines, written.bytes.size(), MemoLineCapacity, MemoCapacity);
    // Next come what the reader dropped, its doubts and what it moved, each by input line; last
    // comes each line the writer changed, by output line.
    for (const ImportedFaq::LeftOut &part : faq.leftOut)
        std::fprintf(stderr, "%s: input line %zu: left out: %s\n", Program.data(), part.sourceLine, part.what.c_str());
    for (const ImportedFaq::SourceNote &doubt : faq.doubts)
        std::fprintf(stderr, "%s: input line %zu: %s\n", Program.data(), doubt.sourceLine, doubt.what.c_str());
    for (const ImportedFaq::LeftOut &part : faq.moved)
        std::fprintf(stderr, "%s: input line %zu: %s\n", Program.data(), part.sourceLine, part.what.c_str());
    for (const ChangedLine &change : written.changes) {
        std::fprintf(stderr, "%s: line %zu", Program.data(), change.line);
        // A sourceLine of 0 means the changed line has no input line to point back to.
        if (change.sourceLine > 0)
            std::fprintf(stderr, " (entry from input line %zu)", change.sourceLine);
        std::fprintf(stderr, ": %s\n", change.note.c_str());
    }
}

int run(const std::vector<std::string_view> &args)
{
    const Command command = parse(args);
    if (const std::optional<int> status =
            answerHelpOrVersion(command.help, command.version, Program, Help, NOBREX_VERSION))
        return *status;
    // Neither output may be the input file, since writing it would replace the text about to be
    // read; standard input has no file to compare.
    for (const std::optional<std::string> &target : {command.output, command.anchors}) {
        if (target && command.input != "-" && sameFile(*target, command.input))
            throw UsageError{*target, "is the input itself"};
    }
    // Equal names are refused as well as two names for one file.
    if (command.output && command.anchors && (*command.output == *command.anchors || sameFile(*command.output, *command.anchors)))
        throw UsageError{*command.anchors, "is the output"};

    const std::string bytes = readInput(command.input);
    // Binary data is refused before any format is chosen.
    if (looksBinary(bytes))
        throw FileError{inputName(command), "holds binary data, not a FAQ"};
    // --from wins; otherwise the bytes and the input's name decide.
    const ImportFormat format = command.format.value_or(detectImportFormat(bytes, command.input));
    ImportedFaq faq = readAs(format, bytes, command.anchors ? SourceAnchors::Gather : SourceAnchors::Skip);
    // A reader that gives up sets unreadable, and the import stops with that input line and reason
    // before anything is written.
    if (const auto &why = faq.unreadable)
        throw FileError{inputName(command), "input line " + std::to_string(why->sourceLine) + ": " + why->what};
    // Only a CSV gets a title from its file name, and only when neither --title nor the reader
    // supplied one.
    if (command.title.empty() && faq.title.empty() && format == ImportFormat::Csv)
        faq.title = tableTitle(command);
    const WrittenFaq written = writeImportedFaq(faq, command.title);
    // The whole written FAQ as a single piece, for writeFile or standard output alike.
    const TextPieces text = [&](const TextSink &sink) { sink(written.bytes); };
    if (command.output)
        writeFile(*command.output, text);
    else
        writeStandardOutput(text);
    // The manifest is built from the anchors the reader gathered together with the written bytes,
    // and it is written after the FAQ.
    if (command.anchors) {
        const std::string manifest = formatManifest(importedAnchors(faq, written.bytes));
        writeFile(*command.anchors, [&](const TextSink &sink) { sink(manifest); });
    }
    // The report follows both writes.
    reportResult(command, faq, written);
    // With no question found, the text is still written as the introduction, but the exit status
    // is 1.
    if (written.questions == 0) {
        std::fprintf(stderr, "%s: no questions found: the text is kept as the introduction\n", Program.data());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    return runCommand(Program, "INPUT", argc, argv, run);
}
