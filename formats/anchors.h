#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Anchors: the fragment names a published page gives its questions, made so that links to
// them survive edits. All texts are UTF-8.

// The question's words without a leading number ("Q3:", "3.", "1.2)", "(4)"): letters and
// digits of any script in lower case, in order, joined by single blanks.
std::string questionWords(std::string_view question);

// The words joined by hyphens and cut after about sixty bytes at a word's end; "question"
// when there are none.
std::string anchorBase(std::string_view words);

// What a manifest remembers of a question: every anchor published for it (the current one
// first), its words, and a hash of its answer.
struct AnchorRecord
{
    std::vector<std::string> anchors;
    std::string words;
    std::uint64_t answerHash = 0;
    // Its question is no longer in the document: its anchors lead to the contents.
    bool removed = false;

    friend bool operator==(const AnchorRecord &, const AnchorRecord &) = default;
};

// FNV-1a, the same on every machine. A text hashed in pieces gives the hash of the whole when
// each piece continues from the hash of those before it.
inline constexpr std::uint64_t EmptyAnswerHash = 0xcbf29ce484222325ULL;
std::uint64_t answerHash(std::string_view answer, std::uint64_t hash = EmptyAnswerHash);

// A question of the document being published.
struct AnchorQuestion
{
    std::string words;
    std::uint64_t answerHash = 0;
    // Whether the answer holds more than blank lines: empty answers match nothing.
    bool hasAnswer = false;
};

// The anchors of one run: per question its anchor and the older ones that still lead to
// it, the anchors that lead to the contents, and the manifest to keep for the next run.
struct Anchors
{
    std::vector<std::string> primary;
    std::vector<std::vector<std::string>> aliases;
    std::vector<std::string> removed;
    std::vector<AnchorRecord> manifest;
};

// Gives every question an anchor no other question, alias or removed anchor has, nor one
// of reserved. A question that matches an earlier record keeps all of its anchors: first by
// the same words and answer, then by the same answer, then by the same words, then by words
// that are nearly the same (at least 60 % shared), each in document order. The questions'
// words move into the manifest.
Anchors assignAnchors(std::vector<AnchorQuestion> questions,
                      const std::vector<AnchorRecord> &earlier,
                      const std::vector<std::string> &reserved);

// The manifest file's text, and back. parseManifest throws std::invalid_argument naming the
// first line it cannot read.
std::string formatManifest(const std::vector<AnchorRecord> &records);
std::vector<AnchorRecord> parseManifest(std::string_view text);
