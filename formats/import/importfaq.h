// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What a reader found in a document, before it is written in the FAQ format. Text is UTF-8
// with '\n' line breaks; nothing in it has been escaped for the format yet.
struct ImportedEntry
{
    enum class Kind { Section, Question };
    Kind kind = Kind::Question;
    std::string question;   // a section's name, or the question's text (numbering kept as the source has it)
    std::string answer;     // Markdown (CommonMark); empty for a section
    std::size_t sourceLine = 0; // 1-based line of the source where the entry starts (0: unknown)
    // The fragment names links reached it by in the source (ids, names, made from headings).
    std::vector<std::string> anchors{};
};

struct ImportedFaq
{
    std::string title;      // the document's own title, may be empty
    std::vector<ImportedEntry> entries;
    // Added members have initializers, so that {title, entries} still initializes the rest.
    // Markdown found before the first entry that is neither the title nor a contents list;
    // written between the title line and the first block.
    std::string introduction{};
    // A part of the source, named for the user with the line where it starts.
    struct SourceNote
    {
        std::size_t sourceLine = 0;
        std::string what;
    };
    using LeftOut = SourceNote;
    // Parts of the source that no entry holds, so that the user can see what was left out.
    std::vector<LeftOut> leftOut{};
    // Parts read as written that their author probably meant otherwise.
    std::vector<SourceNote> doubts{};
    // Why the source cannot be read as a FAQ at all; then nothing of it may be written.
    std::optional<SourceNote> unreadable{};
    // Parts kept elsewhere than a reader of the source would look for them: text between a
    // section's heading and its first question kept in the answer before it, say.
    std::vector<LeftOut> moved{};
};

// Whether a reader gathers the anchors the source had (see ImportedEntry::anchors), which
// costs a Markdown reader time and memory a plain import does without.
enum class SourceAnchors { Skip, Gather };
