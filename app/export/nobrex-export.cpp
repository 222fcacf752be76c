// SPDX-License-Identifier: GPL-3.0-or-later
// nobrex-export: publishes a FAQ document as a web page or as CommonMark.
#include "app/commandline/commandline.h"
#include "app/commandline/markupname.h"
#include "formats/shared/anchors.h"
#include "formats/export/changes.h"
#include "formats/shared/manifest.h"
#include "document/asciitext.h"
#include "document/codepage.h"
#include "document/nearmisses.h"
#include "formats/export/exporter.h"
#include "formats/export/feed.h"
#include "formats/export/pagewriter.h"
#include "formats/export/sitemap.h"
#include "storage/faqfile.h"
#include "formats/shared/problemtext.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both the name printed by --version and the prefix of every message on standard error.
constexpr std::string_view Program = "nobrex-export";

constexpr std::string_view Help =
    "Usage: nobrex-export [OPTION]... FAQFILE\n"
    "Publish a FAQ document as one web page (HTML) or as CommonMark (Markdown).\n"
    "\n"
    "  -f, --format=FORMAT  html or markdown; without it the output's extension\n"
    "                       decides (.html, .htm, .md, .markdown), else html\n"
    "  -o, --output=FILE    write to FILE instead of standard output (- is\n"
    "                       standard output); a file is replaced whole or not at\n"
    "                       all, a device or a named pipe is written into\n"
    "      --anchors=FILE   keep every anchor ever published in FILE, a manifest\n"
    "                       to keep beside the FAQ, and update it\n"
    "      --markup=MARKUP  what the questions and answers are written in: plain\n"
    "                       (the default) or markdown (GitHub-flavoured: tables,\n"
    "                       task lists, strikethrough, autolinks, footnotes)\n"
    "      --allow-html     keep the raw HTML and javascript: and data: links of\n"
    "                       answers written in Markdown, which are dropped\n"
    "                       otherwise\n"
    "      --no-highlight   leave fenced code in answers written in Markdown\n"
    "                       plain; it is highlighted by its language otherwise\n"
    "      --lang=TAG       the page's language (default: en); the page's own words\n"
    "                       are German, French or Spanish for de, fr or es\n"
    "      --description=TEXT  the page's description (default: the first\n"
    "                       sentence of the first answer)\n"
    "      --base-url=URL   the page's own address, less any query or fragment: a\n"
    "                       canonical link, Open Graph data and an address per\n"
    "                       question in --schema data, the feed and the notes\n"
    "      --css=FILE       link the publisher's style sheet after the built-in one:\n"
    "                       a relative path or an http or https address\n"
    "      --inline-css     put the --css style sheet into the page instead\n"
    "      --filter         add a box that filters the questions as one types\n"
    "      --collapsed      show the questions only; each answer opens under its\n"
    "                       question (HTML)\n"
    "      --schema         add the questions and answers as schema.org FAQPage\n"
    "                       data, for programs to read (HTML)\n"
    "      --changes        add \"What's new\": the questions added, reworded, given\n"
    "                       a new answer or removed on the last day the FAQ was\n"
    "                       published with changes (needs --anchors)\n"
    "      --dates          show the day each question last changed (needs --anchors)\n"
    "      --changes-only   print only that list, as text or, with -f markdown, as\n"
    "                       Markdown, for release notes, each question with its\n"
    "                       address when --base-url is given; writes no page and\n"
    "                       leaves the anchors file as it is (needs --anchors)\n"
    "      --feed=FILE      write \"What's new\" as an Atom feed to FILE: an entry\n"
    "                       for each day that changed something (needs --anchors)\n"
    "      --author=NAME    the feed's author (default: the FAQ's title)\n"
    "      --sitemap=FILE   write a sitemap of the page to FILE, with the day it\n"
    "                       last changed when --anchors is given (needs --base-url)\n"
    "      --strict         write nothing when the FAQ has structure problems\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Days are those the anchors file records, in UTC; today is the day of\n"
    "SOURCE_DATE_EPOCH (seconds since 1970) when it is set.\n"
    "\n"
    "Structure problems (a line that looks like a separator or a divider but is\n"
    "none, a block whose '---' line is missing) go to standard error, each with\n"
    "its line number.\n"
    "\n"
    "Exit status: 0 when the output was written, 1 when a file cannot be read or\n"
    "written or, with --strict, when the FAQ has structure problems, 2 for a\n"
    "usage error.\n";

// The command line after parsing. parse() copies format into options.format, or derives it from
// the output's extension, before the mismatch checks read it.
struct Command
{
    std::string faqFile;
    std::optional<std::string> output;
    std::optional<std::string> anchors;
    // Unset when -f was not given, or given as text.
    std::optional<ExportFormat> format;
    ExportOptions options;
    // With this set, run() reads options.stylesheet as a local file and puts its text into the
    // page.
    bool inlineCss = false;
    std::optional<std::string> feed;
    std::optional<std::string> sitemap;
    std::optional<std::string> author;
    // Prints the change list instead of publishing; text unless -f markdown.
    bool changesOnly = false;
    // Set by "-f text", which leaves format unset and is accepted only with --changes-only.
    bool textFormat = false;
    bool strict = false;
    bool help = false;
    bool version = false;
};

// An absolute http or https address with nothing in it that an address may not hold as is.
bool isWebAddress(std::string_view url)
{
    const bool scheme = url.starts_with("https://") || url.starts_with("http://");
    return scheme && url.find_first_of(" \"<>\\^`{|}") == std::string_view::npos
        && std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; })
        && url.find("://") + 3 < url.size();
}

// A style sheet's address: an http or https one, or a path relative to the page, which names
// no scheme (no colon before its first slash, question mark or hash), so no javascript:.
bool isStylesheetAddress(std::string_view url)
{
    const std::size_t colon = url.find(':');
    // For "css/site.css" there is no colon, so it passes. For "javascript:x" the colon is at 10
    // and there is no slash, '?' or '#' (npos), so 10 > npos is false and it is refused. For
    // "a/b:c" the colon comes after the slash, so it passes.
    return isWebAddress(url) || colon == std::string_view::npos || colon > url.find_first_of("/?#");
}

// A BCP 47 tag in its shape: a language of 2 to 8 letters, then subtags of 1 to 8 letters
// or digits.
bool isLanguageTag(std::string_view tag)
{
    std::size_t start = 0;
    for (int part = 0;; ++part) {
        // With no '-' left, find gives npos, and min turns that into the end of the tag.
        const std::size_t end = std::min(tag.find('-', start), tag.size());
        const std::string_view subtag = tag.substr(start, end - start);
        // The first subtag needs 2 to 8 letters; later ones need 1 to 8. An empty subtag, as in
        // "en-" or "en--GB", fails.
        if (subtag.empty() || subtag.size() > 8 || (part == 0 && subtag.size() < 2))
            return false;
        for (const char c : subtag) {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            // Digits are allowed only after the first subtag. So "pt-BR" and "es-419" pass, but
            // "1a" fails.
            if (!letter && (part == 0 || c < '0' || c > '9'))
                return false;
        }
        if (end == tag.size())
            return true;
        start = end + 1;
    }
}

// Sets the page option named, if it is one that takes no value.
bool setPageSwitch(ExportOptions &options, const Option &option)
{
    // Each entry sets exactly one field. none() refuses a joined value such as "--filter=yes".
    const std::pair<std::string_view, void (*)(ExportOptions &)> switches[] = {
        {"--allow-html", [](ExportOptions &o) { o.rawHtml = RawHtml::Kept; }},
        {"--no-highlight", [](ExportOptions &o) { o.highlight = CodeHighlight::Off; }},
        {"--filter", [](ExportOptions &o) { o.filter = FilterBox::Shown; }},
        {"--collapsed", [](ExportOptions &o) { o.answers = AnswerDisplay::Collapsed; }},
        {"--schema", [](ExportOptions &o) { o.structuredData = StructuredData::FaqPage; }},
        {"--changes", [](ExportOptions &o) { o.changes = ChangeList::Shown; }},
        {"--dates", [](ExportOptions &o) { o.dates = ChangeDates::Shown; }},
    };
    for (const auto &[name, set] : switches) {
        if (option.name == name) {
            option.none();
            set(options);
            return true;
        }
    }
    return false;
}

// Sets the page option named, if it is one.
bool setPageOption(ExportOptions &options, Option &option)
{
    const std::string &name = option.name;
    if (name == "--lang") {
        // An option given twice keeps its last value, and each value is checked on its own.
        options.language = option.take();
        if (!isLanguageTag(options.language))
            throw UsageError{name, "'" + options.language + "' is not a language tag such as en or pt-BR"};
    } else if (name == "--markup") {
        options.markup = markupNamed(name, option.take());
    } else if (name == "--description") {
        options.description = option.take();
    } else if (name == "--base-url") {
        const std::string url = option.take();
        // The page's one address: a query or a fragment would make the canonical link another
        // page's, or a place in it.
        options.baseUrl = url.substr(0, url.find_first_of("?#"));
        if (!isWebAddress(options.baseUrl))
            throw UsageError{name, "'" + url + "' is not an http or https address"};
    } else if (name == "--css") {
        // Only emptiness is checked here. Whether the value is a path or an address is decided in
        // refuseMismatches, once --inline-css is known.
        options.stylesheet = option.take();
        if (options.stylesheet.empty())
            throw UsageError{name, "needs a file name or an address"};
    } else {
        return setPageSwitch(options, option);
    }
    return true;
}

void setOption(Command &command, Option &option)
{
    const std::string &name = option.name;
    if (name == "-f" || name == "--format") {
        // Given twice, the later html or markdown replaces the earlier one.
        const std::string format = option.take();
        if (format == "html")
            command.format = ExportFormat::Html;
        else if (format == "markdown" || format == "md")
            command.format = ExportFormat::Markdown;
        else if (format == "text")
            command.textFormat = true;
        else
            throw UsageError{name, "unknown format '" + format + "' (html, markdown or text)"};
    } else if (name == "-o" || name == "--output") {
        command.output = option.takeFileName();
    } else if (name == "--anchors") {
        command.anchors = option.takeFileName();
    } else if (name == "--feed") {
        command.feed = option.takeFileName();
    } else if (name == "--sitemap") {
        command.sitemap = option.takeFileName();
    } else if (name == "--author") {
        command.author = option.take();
        if (command.author->empty())
            throw UsageError{name, "needs a name"};
    } else if (name == "--changes-only") {
        option.none();
        command.changesOnly = true;
    } else if (name == "--inline-css") {
        option.none();
        command.inlineCss = true;
    } else if (name == "--strict") {
        option.none();
        command.strict = true;
    } else if (!setHelpOrVersion(option, command.help, command.version)
               && !setPageOption(command.options, option)) {
        throw UsageError{name, "unknown option"};
    }
}

// The change options read the anchors file; --changes-only prints text or Markdown only.
void refuseChangeMismatches(const Command &command)
{
    // Only the first of these found is named. For example, --changes together with --feed but
    // without --anchors names "--changes".
    const char *needsAnchors = command.changesOnly                      ? "--changes-only"
        : command.options.changes == ChangeList::Shown                 ? "--changes"
        : command.options.dates == ChangeDates::Shown                  ? "--dates"
        : command.feed                                                 ? "--feed"
                                                                        : nullptr;
    if (needsAnchors && !command.anchors)
        throw UsageError{needsAnchors, "needs --anchors FILE, the file that records what was published"};
    // --changes-only writes only the change list, so it refuses the other outputs, naming --feed
    // when both are given.
    if (command.changesOnly && (command.feed || command.sitemap))
        throw UsageError{command.feed ? "--feed" : "--sitemap", "--changes-only writes nothing else"};
    if (command.sitemap && command.options.baseUrl.empty())
        throw UsageError{"--sitemap", "needs --base-url URL, the page's address"};
    if (command.author && !command.feed)
        throw UsageError{"--author", "names the feed's author (--feed FILE)"};
    if (command.textFormat && !command.changesOnly)
        throw UsageError{"--format", "text is for --changes-only"};
    // An unset format passes, and the notes are then printed as text.
    if (command.changesOnly && command.format == ExportFormat::Html)
        throw UsageError{"--changes-only", "prints text or markdown"};
}

// Refuses options that do not go together.
void refuseMismatches(const Command &command)
{
    // Reads options.format, so parse() must set it before calling this.
    if (command.options.rawHtml == RawHtml::Kept && command.options.markup != Markup::Markdown)
        throw UsageError{"--allow-html", "only answers written in Markdown hold HTML (--markup markdown)"};
    if (command.inlineCss && command.options.stylesheet.empty())
        throw UsageError{"--inline-css", "needs a style sheet (--css FILE)"};
    // Inlined, it is a file read here; linked, an address the reader's browser follows.
    const std::string &stylesheet = command.options.stylesheet;
    if (!command.inlineCss && !stylesheet.empty() && !isStylesheetAddress(stylesheet))
        throw UsageError{"--css", "'" + stylesheet + "' is not an http or https address or a relative path"};
    if (command.options.format == ExportFormat::Markdown) {
        // The page's address, of no use to Markdown, gives the other outputs their links.
        const bool linksElsewhere = command.changesOnly || command.feed || command.sitemap;
        // The first option given from this list is named, in the list's order.
        for (const auto &[given, option] : {std::pair(command.options.filter == FilterBox::Shown, "--filter"),
                                            std::pair(!command.options.description.empty(), "--description"),
                                            std::pair(!command.options.baseUrl.empty() && !linksElsewhere, "--base-url"),
                                            std::pair(!command.options.stylesheet.empty(), "--css")}) {
            if (given)
                throw UsageError{option, "only a web page has it"};
        }
        if (command.options.answers == AnswerDisplay::Collapsed)
            throw UsageError{"--collapsed", "only a web page folds its answers"};
        if (command.options.structuredData == StructuredData::FaqPage)
            throw UsageError{"--schema", "only a web page carries structured data"};
    }
}

Command parse(const std::vector<std::string_view> &args)
{
    Command command;
    const std::vector<std::string> files =
        parseArguments(args, [&command](Option &option) { setOption(command, option); });
    // Help and version return before a FAQ file is required, so "--help" alone works. A bad option
    // still fails, since every option was parsed first.
    if (command.help || command.version)
        return command;
    command.faqFile = oneFile(files, "FAQFILE", "FAQ file");

    if (command.format) {
        command.options.format = *command.format;
    } else if (command.output && (endsWithCaseless(*command.output, ".md") || endsWithCaseless(*command.output, ".markdown"))) {
        command.options.format = ExportFormat::Markdown;
    }
    // The FAQ file is already known to be one, so a usage error found here follows a missing-file
    // error, never the other way round.
    refuseMismatches(command);
    refuseChangeMismatches(command);
    // The title of a page whose title line is blank: the file's name without its extension.
    const std::string stem = std::filesystem::path(command.faqFile).stem().string();
    if (!stem.empty())
        command.options.fallbackTitle = readsAsUtf8(stem) ? stem : windows1252ToUtf8(stem);
    return command;
}

// Today, for the dates the anchors file records: from SOURCE_DATE_EPOCH when set, so that a
// build gives the same bytes whenever it runs.
std::string currentDay()
{
    const char *epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr)
        return dayOf(std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count());
    const std::string_view digits(epoch);
    std::string day;
    // Digits only, and at most 18 of them, so stoll cannot overflow. "-1", "1.5" and an empty
    // value are refused, and so is any number for which dayOf gives an empty day.
    if (!digits.empty() && digits.size() <= 18
        && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        day = dayOf(std::stoll(std::string(digits)));
    if (day.empty())
        throw UsageError{"SOURCE_DATE_EPOCH", "'" + std::string(digits) + "' is not a number of seconds since 1970"};
    return day;
}

bool isRegularFile(const std::string &name)
{
    struct stat status {};
    return ::stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// No output may overwrite the FAQ or another output; devices such as /dev/null are shared.
void refuseSharedFiles(const Command &command)
{
    // Each target is checked against the FAQ and against every target listed before it. The
    // sitemap, for example, is compared with the anchors file, the output and the feed.
    const std::pair<const std::optional<std::string> &, const char *> targets[] = {
        {command.anchors, "the anchors file"}, {command.output, "the output"},
        {command.feed, "the feed"}, {command.sitemap, "the sitemap"}};
    for (std::size_t k = 0; k < std::size(targets); ++k) {
        const std::optional<std::string> &target = targets[k].first;
        if (target && sameFile(*target, command.faqFile))
            throw UsageError{*target, "is the FAQ file itself"};
        for (std::size_t j = 0; target && j < k; ++j) {
            const std::optional<std::string> &earlier = targets[j].first;
            // Pairs are compared only when the later target is a regular file, so two outputs sent
            // to /dev/null pass. The check against the FAQ itself applies to devices too.
            if (earlier && isRegularFile(*target) && sameFile(*target, *earlier))
                throw UsageError{*target, std::string("is ") + targets[j].second};
        }
    }
}

// "-" is standard output, as no output given is.
void writeOutput(const std::optional<std::string> &name, const TextPieces &text)
{
    // A named output goes through writeFile: replaced whole, or written into a device or pipe.
    if (name && *name != "-")
        writeFile(*name, text);
    else
        writeStandardOutput(text);
}

// The change list alone, for release notes: nothing else is written.
void printChanges(const Command &command, const Anchors &anchors)
{
    // The anchors are assigned just as for publishing, but the manifest is not written, so the
    // anchors file stays as it was.
    const std::string notes =
        changeNotes(latestChanges(anchors.manifest),
                    command.options.format == ExportFormat::Markdown ? NotesFormat::Markdown : NotesFormat::Text,
                    pageWords(command.options.language), command.options.baseUrl);
    writeOutput(command.output, [&](const TextSink &sink) { sink(notes); });
}

// The feed and the sitemap, after the page they tell of.
void writeFeeds(const Command &command, const FaqOutline &faq, const std::vector<AnchorRecord> &manifest,
                const std::string &today)
{
    if (command.feed) {
        const std::string title = pageTitle(faq, command.options);
        // The author defaults to the page's title.
        const FeedHead head{title, command.author.value_or(title), command.options.language, command.options.baseUrl,
                            today};
        const std::string feed = atomFeed(manifest, head, pageWords(command.options.language));
        writeOutput(command.feed, [&](const TextSink &sink) { sink(feed); });
    }
    if (command.sitemap) {
        // The sitemap carries the newest day recorded in the manifest.
        const std::string map = sitemap(command.options.baseUrl, newestDay(manifest));
        writeOutput(command.sitemap, [&](const TextSink &sink) { sink(map); });
    }
}

int run(const std::vector<std::string_view> &args)
{
    const Command command = parse(args);
    if (const std::optional<int> status =
            answerHelpOrVersion(command.help, command.version, Program, Help, NOBREX_VERSION))
        return *status;
    // Runs before anything is read or written, so a clash leaves every file untouched.
    refuseSharedFiles(command);

    ExportOptions options = command.options;
    if (command.inlineCss) {
        // The style sheet is read only here. Text that is not UTF-8 is taken as Windows-1252 and
        // converted.
        options.stylesheetText = readFile(options.stylesheet);
        if (!readsAsUtf8(options.stylesheetText))
            options.stylesheetText = windows1252ToUtf8(options.stylesheetText);
    }
    // Read before the FAQ, so a bad SOURCE_DATE_EPOCH fails before any work is done.
    const std::string today = currentDay();
    std::string text = readFaqText(command.faqFile);
    const std::vector<StructureProblem> problems = structureProblems(text);
    // Problems are printed as "file:line: note", with the stored line plus one.
    for (const StructureProblem &problem : problems)
        std::fprintf(stderr, "%s:%d: %s\n", command.faqFile.c_str(), problem.line + 1,
                     englishNote(problem.problem).c_str());
    // Returns before any output, so --strict writes nothing at all when there are problems.
    if (command.strict && !problems.empty())
        return 1;
    const FaqOutline faq(std::move(text));
    std::vector<AnchorRecord> earlier;
    // A missing anchors file starts an empty record. A malformed one becomes a FileError naming
    // that file.
    if (command.anchors && ::access(command.anchors->c_str(), F_OK) == 0) {
        try {
            earlier = parseManifest(readFile(*command.anchors));
        } catch (const std::invalid_argument &e) {
            throw FileError{*command.anchors, e.what()};
        }
    }
    // The ids of the contents and of "What's new" are reserved, so no question's anchor takes
    // them. today dates what changed in this run.
    const Anchors anchors = assignAnchors(faq.anchorQuestions(shownQuestion(command.options.markup)), earlier,
                                          {std::string(ContentsId), std::string(WhatsNewId)}, today);
    // Returns before anything but the change list is written.
    if (command.changesOnly) {
        printChanges(command, anchors);
        return 0;
    }

    // The manifest first: if the page then fails, the manifest only knows an anchor more.
    if (command.anchors) {
        const std::string manifest = formatManifest(anchors.manifest);
        writeFile(*command.anchors, [&](const TextSink &sink) { sink(manifest); });
    }
    // The page is streamed piece by piece into standard output or the file.
    writeOutput(command.output, [&](const TextSink &sink) { exportFaq(faq, anchors, options, sink); });
    // The feed and sitemap are written only after the page has succeeded.
    writeFeeds(command, faq, anchors.manifest, today);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // "FAQFILE" is what a memory failure names when no arguments were given.
    return runCommand(Program, "FAQFILE", argc, argv, run);
}
