// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Anchors: the fragment names a published page gives its questions, made so that links to
// them survive edits. All texts are UTF-8.

// The question's words without a leading number ("Q3:", "3.", "1.2)", "(4)"): letters and
// digits of any script in lower case, in order, joined by single blanks. An apostrophe inside
// a word (' or U+2019) keeps it whole: "can't" gives "cant".
std::string questionWords(std::string_view question);

// The words joined by hyphens and cut after about sixty bytes at a word's end; "question"
// when there are none.
std::string anchorBase(std::string_view words);

// What happened to a question at its last change, as "What's new" reports it. None: nothing to
// report (it was on the first page published, or its manifest predates these records).
enum class Change { None, Added, Reworded, AnswerChanged, Rewritten, Removed };

// What a manifest remembers of a question: every anchor published for it (the current one
// first), its words, a hash of its answer, and what was published, to tell what changed.
struct AnchorRecord
{
    std::vector<std::string> anchors;
    std::string words;
    std::uint64_t answerHash = 0;
    // Its question is no longer in the document: its anchors lead to the contents.
    bool removed = false;
    // Unknown (no print, no dates, no title) in the records of older manifests.
    std::optional<std::uint64_t> answerPrint;
    std::string title;
    // Dates as YYYY-MM-DD.
    std::string firstPublished;
    std::string lastChanged;
    Change change = Change::None;
    // The words of the section it was in ("" before any section); unknown in older manifests.
    std::optional<std::string> section;
    // A section heading's record, which no question can take nor the change list shows.
    bool isSection = false;

    friend bool operator==(const AnchorRecord &, const AnchorRecord &) = default;
};

// FNV-1a, the same on every machine. A text hashed in pieces gives the hash of the whole when
// each piece continues from the hash of those before it.
inline constexpr std::uint64_t EmptyAnswerHash = 0xcbf29ce484222325ULL;
std::uint64_t answerHash(std::string_view answer, std::uint64_t hash = EmptyAnswerHash);
// The same hash over the text without its blanks, tabs and line breaks, so that an edit of
// white space alone leaves it as it was.
std::uint64_t textPrint(std::string_view text, std::uint64_t hash = EmptyAnswerHash);

// The question as a reader sees it, without a leading number and with its runs of white space
// (line breaks and tabs too) as single blanks.
std::string questionTitle(std::string_view question);

// A question of the document being published.
struct AnchorQuestion
{
    std::string words;
    std::uint64_t answerHash = 0;
    // Whether the answer holds more than blank lines: empty answers match nothing.
    bool hasAnswer = false;
    std::string title;
    std::uint64_t answerPrint = EmptyAnswerHash;
    // The words of the section heading above it; "" before any, and for a heading itself.
    std::string section;
    bool isSection = false;
    // Its lines as the text holds them, to see a word replaced in the question and the answer
    // alike: a view of the text the question was read from, which outlives assignAnchors().
    std::string_view answer;
};

// The anchors of one run: per question its anchor and the older ones that still lead to
// it, the anchors that lead to the contents, and the manifest to keep for the next run: a
// record per question in document order, then those of removed questions.
struct Anchors
{
    std::vector<std::string> primary;
    std::vector<std::vector<std::string>> aliases;
    std::vector<std::string> removed;
    std::vector<AnchorRecord> manifest;
};

// Gives every question an anchor no other question, alias or removed anchor has, nor one of
// reserved: a new one whose base is taken gets its section's words in front when its title is
// the only one of its section, else a number. A question that matches an earlier record keeps
// all of its anchors. The evidence,
// strongest first: the same words and answer in the same section; the same words and answer in
// another section (a move); the same words in the same section; the same answer, long enough
// to tell its question apart, when no other question nor record has it; one word replaced by
// another in the question and the answer alike; the same short answer, in the same place (the
// only one left between the same two neighbours, in the same section), to a question that asks
// about the same thing. Words only nearly the same are none elsewhere: a new question can read
// so beside one removed. A section renamed is known by the questions it
// keeps, and its questions are still in it. A record goes to at most one question and a
// question takes at most one record; when the strongest evidence a record or question has is
// shared by two or more, none of them is matched and the record's anchors lead to the
// contents; but copies of one question and answer keep their anchors, as many as are left. A
// removed question's record matches only the same words and answer. Sections match only
// sections. today (YYYY-MM-DD) dates the changes in the manifest.
Anchors assignAnchors(std::vector<AnchorQuestion> questions, const std::vector<AnchorRecord> &earlier,
                      const std::vector<std::string> &reserved, std::string_view today = {});
