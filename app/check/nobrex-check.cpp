// SPDX-License-Identifier: GPL-3.0-or-later
// nobrex-check: checks FAQ documents for CI and pre-commit hooks.
#include "checkconfig.h"
#include "checkreport.h"
#include "checkspeller.h"
#include "app/commandline/commandline.h"
#include "app/commandline/markupname.h"
#include "formats/check/faqcheck.h"
#include "formats/shared/manifest.h"
#include "storage/ignoredbeside.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

// Heads every message report writes and names the program to runCommand and answerHelpOrVersion.
constexpr std::string_view Program = "nobrex-check";

// Printed unchanged for --help; it states the rules, the .nobrex.conf keys and the exit statuses
// that run returns.
constexpr std::string_view Help =
    "Usage: nobrex-check [OPTION]... FAQFILE...\n"
    "Check FAQ documents: their structure, empty questions and sections, questions\n"
    "asked twice, links to the page's anchors, spelling, and what the next publish\n"
    "would do to links.\n"
    "\n"
    "  -f, --format=FORMAT  text (file:line:column: severity: message [rule]),\n"
    "                       github (GitHub Actions workflow commands), json or\n"
    "                       sarif (SARIF 2.1.0)\n"
    "      --fail-on=LEVEL  exit 1 when a finding is at or above LEVEL: error\n"
    "                       (the default) or warning\n"
    "      --disable=RULE   do not check RULE; a list split by commas, or the\n"
    "                       option given again\n"
    "      --anchors=FILE   the manifest nobrex-export keeps: its old anchors still\n"
    "                       lead to their questions, and the publish rule runs;\n"
    "                       it is only read\n"
    "      --lang=NAME      the spelling dictionary, such as en_US or de_DE; by\n"
    "                       default the document's own: of the locale's, English\n"
    "                       and another installed, the one most of its words are\n"
    "                       right under\n"
    "      --words=FILE     the project's own words, one a line, in UTF-8\n"
    "      --user-words     also the words the editor keeps for this user\n"
    "                       ($XDG_CONFIG_HOME/nobrex/words); never read otherwise\n"
    "      --markup=MARKUP  what the questions and answers are written in: plain\n"
    "                       (the default) or markdown (CommonMark)\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Rules: structure (errors: what the editor marks as structure problems),\n"
    "links (an answer's link to an anchor the published page would not have is an\n"
    "error; a link whose text names another question, or that uses an old anchor,\n"
    "a warning), empty (a question without an answer, a section without\n"
    "questions, an empty block), duplicate (a question that may repeat an\n"
    "earlier one) and spelling (a word not in the dictionary nor in --words,\n"
    "chosen as the editor's spelling check chooses them) and publish (with\n"
    "--anchors: the old anchors the next nobrex-export --anchors would send to the\n"
    "contents, and questions it would give old anchors by their answer alone),\n"
    "all warnings.\n"
    "\n"
    "The nearest .nobrex.conf from each file's folder upward may hold a [check]\n"
    "section: disable = RULE, ...; fail-on = LEVEL; markup = MARKUP;\n"
    "anchors = FILE; lang = NAME; words = FILE; user-words = yes (file names\n"
    "relative to its folder). Options add to it and win over it.\n"
    "\n"
    "A file named as the FAQ with .ignored for its extension (faq.ignored beside\n"
    "faq.txt) lists the texts of lines, one a line, whose structure problems and\n"
    "near-duplicate questions are not reported: the editor's Ignore writes there\n"
    "when the file exists.\n"
    "\n"
    "Exit status: 0 when nothing was found at or above --fail-on, 1 when something\n"
    "was, 2 for a usage error or a file that cannot be read.\n";

// The parsed command line. Values a .nobrex.conf can also set are optional, so an unset one falls
// back to the file's; userWords is a plain bool since the option can only turn it on, and format
// has no config key.
struct Command
{
    std::vector<std::string> files;
    ReportFormat format = ReportFormat::Compiler;
    std::optional<Severity> failOn;
    std::vector<CheckRule> disabled;
    std::optional<std::string> anchors;
    std::optional<Markup> markup;
    std::optional<std::string> language;
    std::optional<std::string> words;
    bool userWords = false;
    bool help = false;
    bool version = false;
};

// Applies one option as parseArguments hands it over: a repeated --disable adds its rules, while
// any other repeated option replaces the earlier value.
void setOption(Command &command, Option &option)
{
    const std::string &name = option.name;
    if (name == "-f" || name == "--format") {
        const std::string format = option.take();
        // Names are exact, and "text" selects the Compiler format.
        if (format == "text")
            command.format = ReportFormat::Compiler;
        else if (format == "github")
            command.format = ReportFormat::GitHub;
        else if (format == "json")
            command.format = ReportFormat::Json;
        else if (format == "sarif")
            command.format = ReportFormat::Sarif;
        else
            throw UsageError{name, "unknown format '" + format + "' (text, github, json or sarif)"};
    } else if (name == "--fail-on") {
        command.failOn = severityNamed(name, option.take());
    } else if (name == "--disable") {
        const std::vector<CheckRule> rules = rulesNamed(name, option.take());
        command.disabled.insert(command.disabled.end(), rules.begin(), rules.end());
    } else if (name == "--anchors") {
        command.anchors = option.takeFileName();
    } else if (name == "--lang") {
        command.language = languageNamed(name, option.take());
    } else if (name == "--words") {
        command.words = option.takeFileName();
    } else if (name == "--user-words") {
        option.none();
        command.userWords = true;
    } else if (name == "--markup") {
        command.markup = markupNamed(name, option.take());
    } else if (!setHelpOrVersion(option, command.help, command.version)) {
        throw UsageError{name, "unknown option"};
    }
}

// Help and version return before the files are checked, so "nobrex-check --help" needs no FAQ
// file.
Command parse(const std::vector<std::string_view> &args)
{
    Command command;
    command.files = parseArguments(args, [&command](Option &option) { setOption(command, option); });
    if (command.help || command.version)
        return command;
    if (command.files.empty())
        throw UsageError{"FAQFILE", "no FAQ file given"};
    // Every name is checked before any file is read, so a "-" anywhere fails the whole run before
    // any output.
    for (const std::string &file : command.files) {
        if (file == "-")
            throw UsageError{file, "FAQ files are read by name, not from standard input"};
    }
    return command;
}

// A manifest that does not exist yet is that of a FAQ never published.
std::vector<AnchorRecord> readManifest(const std::string &file)
{
    // Only a missing file counts as empty; one that exists but cannot be read still goes to
    // readFile.
    if (::access(file.c_str(), F_OK) != 0)
        return {};
    try {
        return parseManifest(readFile(file));
    } catch (const std::invalid_argument &e) {
        throw FileError{file, e.what()};
    }
}

// What applies to one file: its .nobrex.conf, then the command line over it.
struct FileSettings
{
    // options.spelling is not set here: run points it at words once the FileSettings is in its
    // place.
    CheckOptions options;
    Severity failOn = Severity::Error;
    // speller owns the Hunspell that the functions in words call through, so both live in one
    // FileSettings; moving it keeps the speller at the same heap address.
    std::unique_ptr<CheckSpeller> speller;
    WordCheck words;
};

// text: the file's, whose words choose the dictionary when none is named.
FileSettings settingsFor(const Command &command, const std::string &file, std::string_view text)
{
    CheckConfig config;
    if (const std::optional<std::string> found = findCheckConfig(file))
        config = readCheckConfig(*found);
    FileSettings settings;
    // Disabled rules add up from both, so the command line cannot enable a rule the file disables.
    std::vector<CheckRule> disabled = config.disabled;
    disabled.insert(disabled.end(), command.disabled.begin(), command.disabled.end());
    for (const CheckRule rule : disabled)
        settings.options.enabled[std::size_t(rule)] = false;
    // Command line first, then the file, then the default: --fail-on=warning beats "fail-on =
    // error" in the file, and with neither it is Error.
    settings.failOn = command.failOn.value_or(config.failOn.value_or(Severity::Error));
    settings.options.markup = command.markup.value_or(config.markup.value_or(Markup::Plain));
    // --anchors replaces the file's anchors rather than adding to it.
    if (const std::optional<std::string> anchors = command.anchors ? command.anchors : config.anchors)
        settings.options.manifest = readManifest(*anchors);
    // A list that cannot be read is reported under its name, and the check goes on without it.
    IgnoredListRead ignored = readIgnoredBeside(file);
    if (ignored.texts)
        settings.options.ignored = std::move(*ignored.texts);
    else if (!ignored.skipped.empty())
        report(Program, ignoredListBeside(file), ignored.skipped + ": not read");
    // No dictionary is looked for while spelling is disabled, so a disabled rule costs no loading.
    if (settings.options.has(CheckRule::Spelling)) {
        std::vector<std::string> wordsFiles;
        // --words likewise replaces the file's words; the two lists are not merged.
        if (const std::optional<std::string> words = command.words ? command.words : config.words)
            wordsFiles.push_back(*words);
        // A user who never added a word has no list yet.
        if ((command.userWords || config.userWords.value_or(false)) && ::access(userWordsFile().c_str(), F_OK) == 0)
            wordsFiles.push_back(userWordsFile());
        // The language comes from the command line, else the file; without either, the FAQ's own
        // text chooses it.
        settings.speller = CheckSpeller::open(dictionaryFolders(), command.language ? command.language : config.language,
                                              wordsFiles, text);
        // Said once a run, not once a file.
        static bool told = false;
        // std::exchange sets told and returns its old value, so only the first file without a
        // dictionary reports it.
        if (!settings.speller && !std::exchange(told, true))
            report(Program, "spelling", "no dictionary is installed: words are not checked");
    }
    if (settings.speller) {
        // Only JSON carries suggestions, which take Hunspell far longer than a lookup.
        settings.words = settings.speller->wordCheck(command.format == ReportFormat::Json);
    }
    return settings;
}

// Returns 2 when any file could not be read, even when others failed, else 1 when a finding
// reached its file's fail-on level, else 0.
int run(const std::vector<std::string_view> &args)
{
    const Command command = parse(args);
    if (const std::optional<int> status =
            answerHelpOrVersion(command.help, command.version, Program, Help, NOBREX_VERSION))
        return *status;
    std::vector<FileFindings> files;
    bool failed = false;
    bool unreadable = false;
    // Each file's findings, and whether they fail, are judged under that file's own settings.
    for (const std::string &file : command.files) {
        // A file that cannot be read is reported and the others still checked, so that one
        // run tells everything.
        try {
            std::string text = readFaqText(file);
            FileSettings settings = settingsFor(command, file, text);
            // The pointer is into settings.words, which lives until after the checkFaq call below.
            settings.options.spelling = settings.speller ? &settings.words : nullptr;
            FileFindings checked{file, checkFaq(std::move(text), settings.options)};
            for (const Finding &finding : checked.findings)
                failed = failed || finding.severity >= settings.failOn;
            files.push_back(std::move(checked));
        } catch (const FileError &e) {
            report(Program, e.what, e.why);
            unreadable = true;
        }
    }
    // The report is written even when a file could not be read, holding the findings of all the
    // others.
    const std::string out = formatReport(files, command.format, NOBREX_VERSION);
    writeStandardOutput([&](const TextSink &sink) { sink(out); });
    return unreadable ? 2 : failed ? 1 : 0;
}

} // namespace

// All the work is in run; main only hands it, the program's name and the operand's name FAQFILE to
// runCommand.
int main(int argc, char *argv[])
{
    return runCommand(Program, "FAQFILE", argc, argv, run);
}
