// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents.h"

#include "document/questionindex.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>

namespace {

// All lowercase ASCII, so only accented() puts non-ASCII bytes into a generated line.
constexpr std::array<std::string_view, 24> Words = {
    "the",      "document", "question", "answer", "block",  "editor",   "line",   "file",
    "list",     "select",   "remove",   "window", "caret",  "heading",  "saved",  "text",
    "changes",  "entry",    "press",    "open",   "menu",   "separator", "title", "index",
};

// Words until the line is between min and max characters long, then a full stop.
std::string sentenceLine(std::mt19937 &random, std::size_t min, std::size_t max)
{
    std::uniform_int_distribution<std::size_t> pick(0, Words.size() - 1);
    std::uniform_int_distribution<std::size_t> length(min, max);
    // The total length, full stop included, is drawn from min to max inclusive.
    const std::size_t target = length(random);
    std::string line = "Lorem";
    // Words are appended until the line is at least target - 1 long; it is then cut back to
    // exactly that length. For a target of 20, "Lorem the document" (18) gains " question" (27),
    // is cut to 19 characters ending in a space, which becomes 'x', and the full stop makes 20.
    while (line.size() + 1 < target) {
        line += ' ';
        line += Words[pick(random)];
    }
    line.resize(target - 1);
    if (line.back() == ' ')
        line.back() = 'x';
    line += '.';
    return line;
}

// Owns a unique temporary folder made by mkdtemp and removes it with all its files when destroyed.
// Copying is deleted, so only one object ever removes it.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        // mkdtemp replaces the XXXXXX in place, which is why the string's own buffer is passed.
        std::string pattern = (std::filesystem::temp_directory_path() / "nobrex-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a folder for the benchmark files");
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        // The error_code overload keeps the destructor from throwing.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

ScratchFolder &scratchFolder()
{
    // Created on the first scratchFile call and destroyed at program exit, which deletes every
    // file written in it.
    static ScratchFolder folder;
    return folder;
}

} // namespace

// "Lorem" with an o umlaut, two bytes in UTF-8, in place of its o.
std::string accented(std::string line, Script script)
{
    // Replacing one byte with two makes the line one byte longer: a question of 20 to 30
    // characters becomes 21 to 31.
    if (script == Script::Utf8 && line.starts_with("Lorem"))
        line.replace(1, 1, "\xc3\xb6");
    return line;
}

std::string makeFaqText(std::size_t bytes, Script script)
{
    // A new generator on each call, so the same size and script yield the same text whether it
    // comes from here or from the faqText cache.
    std::mt19937 random(20240611);
    std::string text = script == Script::Utf8
                           ? "Frequently asked questions, generated for the benchmarks \xe2\x80\x94 UTF-8\r\n"
                           : "Frequently asked questions, generated for the benchmarks\r\n";
    // The last block runs past bytes; the spare 1024 bytes cover that overshoot without a
    // reallocation.
    text.reserve(bytes + 1024);
    for (int block = 1; text.size() < bytes; ++block) {
        text += BlockSeparator;
        text += "\r\nQuestion ";
        text += std::to_string(block);
        text += ": how does one ";
        std::string question = sentenceLine(random, 20, 30);
        // Turns sentenceLine's full stop into a question mark.
        question.back() = '?';
        text += accented(question, script);
        text += "\r\n---\r\n";
        for (int i = 0; i < 6; ++i) {
            text += accented(sentenceLine(random, 70, 85), script);
            text += "\r\n";
        }
        if (script == Script::Code && block % 8 == 0)
            text += "\r\n```cpp\r\n#include <string>\r\n// Block " + std::to_string(block)
                + ": how the answer runs.\r\nint main()\r\n{ return std::string(\"x\").size() > 0 ? 1 : 0; }\r\n```\r\n";
    }
    return text;
}

const std::string &faqText(int kilobytes, Script script)
{
    // std::map keeps its elements in place on insert, so references returned earlier stay valid
    // after other sizes or scripts are added.
    static std::map<std::pair<int, Script>, std::string> texts;
    const std::pair key{kilobytes, script};
    auto it = texts.find(key);
    if (it == texts.end())
        it = texts.emplace(key, makeFaqText(std::size_t(kilobytes) * 1000, script)).first;
    return it->second;
}

const std::string &faqFile(int kilobytes, Script script)
{
    static std::map<std::pair<int, Script>, std::string> files;
    const std::pair key{kilobytes, script};
    auto it = files.find(key);
    if (it == files.end()) {
        // The size and script are both in the name, so no two keys ever write the same file.
        const std::string path = scratchFile("faq-" + std::to_string(kilobytes) + "k"
                                             + (script == Script::Utf8 ? "-utf8" : script == Script::Code ? "-code" : "") + ".txt");
        std::ofstream out(path, std::ios::binary);
        const std::string &text = faqText(kilobytes, script);
        out.write(text.data(), std::streamsize(text.size()));
        out.close();
        // The stream state is checked after close, which catches failed writes as well as a failed
        // open.
        if (!out)
            throw std::runtime_error("cannot write " + path);
        // The entry is recorded only after a successful write; a throw leaves none, so the next
        // call tries again.
        it = files.emplace(key, path).first;
    }
    return it->second;
}

namespace {

// Letters in words of two to nine, each word followed by what the kind puts between words.
std::string longLineText(std::size_t bytes, LongLine kind)
{
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::uniform_int_distribution<int> wordLength(2, 9);
    std::string text;
    text.reserve(bytes + 16);
    std::size_t lineStart = 0;
    // Each pass adds a whole word and then its separator, so the text overshoots until the resize
    // below.
    while (text.size() < bytes) {
        for (int i = wordLength(random); i > 0; --i)
            text += char(letter(random));
        // A line break follows the first word that brings the line to 72 characters or more.
        if (kind == LongLine::ShortLines && text.size() - lineStart >= 72) {
            text += "\r\n";
            lineStart = text.size();
        } else if (kind != LongLine::Unbreakable) {
            text += ' ';
        }
    }
    text.resize(bytes);
    // A line break cut in half would be a lone CR.
    if (text.back() == '\r')
        text.back() = 'x';
    return text;
}

} // namespace

const std::string &longLineFile(int kilobytes, LongLine kind)
{
    static std::map<std::pair<int, LongLine>, std::string> files;
    auto it = files.find({kilobytes, kind});
    if (it == files.end()) {
        const std::string text = longLineText(std::size_t(kilobytes) * 1000, kind);
        const char *name = kind == LongLine::Words        ? "words-"
                           : kind == LongLine::ShortLines ? "short-lines-"
                                                          : "unbreakable-";
        const std::string path = scratchFile(name + std::to_string(kilobytes) + "k.txt");
        std::ofstream out(path, std::ios::binary);
        out.write(text.data(), std::streamsize(text.size()));
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + path);
        it = files.emplace(std::pair{kilobytes, kind}, path).first;
    }
    return it->second;
}

std::string scratchFile(const std::string &name)
{
    return (scratchFolder().path() / name).string();
}

// Splits on CR LF and tests each line. A last line without CR LF is still tested, and "a\r\nb"
// gives the lines "a" and "b".
int countSeparators(std::string_view text)
{
    int separators = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (isBlockSeparator(text.substr(start, end - start)))
            ++separators;
        // Steps past the CR LF. At the last line, end is the text's size, so start goes past it
        // and the loop ends.
        start = end + 2;
    }
    return separators;
}
