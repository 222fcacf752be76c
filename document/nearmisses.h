// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "linekind.h"
#include "lines.h"
#include "questionindex.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The structure problems of a text, each flagged on a line, kept in step with the text by the
// lines each change touched, so that a keystroke never looks at the whole text again:
// - a near miss (classifyLine()), flagged on itself;
// - a block with no answer divider whose question runs over three lines or more, up to its
//   last line that is not blank: someone deleted its "---", and all of it reads as its
//   question. It is flagged on its first line after the separator. A block of one or two
//   lines without an answer, a section heading, is fine.
// Lines whose text the user chose to ignore are never flagged.
class NearMisses
{
public:
    // Finds them anew in lines, or in CR LF separated text.
    void rebuild(const Lines &lines);
    void rebuild(std::string_view text);

    // Lines [first, first + removed) of the old text were replaced by lines
    // [first, first + added) of lines, which is the text after the change; index is already
    // in step with it.
    void update(const Lines &lines, const QuestionIndex &index, int first, int removed, int added);

    // Lines with one of these texts are not flagged from the next rebuild on.
    void setIgnored(std::set<std::string> texts) { m_ignored = std::move(texts); }
    const std::set<std::string> &ignored() const { return m_ignored; }

    int count() const { return static_cast<int>(lines().size()); }
    // The flagged lines, in text order.
    std::vector<int> lines() const;
    bool contains(int line) const;
    // The first after line, or the last before it; nothing when there is none.
    std::optional<int> after(int line) const;
    std::optional<int> before(int line) const;
    // What is wrong at a flagged line of lines, which this follows; ProblemKind::None for
    // another line.
    LineProblem problemOf(const Lines &lines, int line) const;

private:
    class Scan;
    friend class Scan;

    bool isIgnored(std::string_view line) const;
    bool isNearMiss(std::string_view line) const;
    // Whether block k lacks a divider while its question runs over three lines or more.
    bool isUndivided(const Lines &lines, const QuestionIndex &index, int k) const;

    std::vector<int> m_nearMisses;
    // The first line of each block without a divider that runs over three lines or more.
    std::vector<int> m_undivided;
    // Every answer divider line, so that whether a block has one is a search, not a scan.
    std::vector<int> m_dividers;
    std::set<std::string> m_ignored;
};

struct StructureProblem
{
    // From 0.
    int line = 0;
    LineProblem problem;
};

// The problems of a whole CR LF separated text, in text order, lines with an ignored text left
// out as the editor leaves them out.
std::vector<StructureProblem> structureProblems(std::string_view text, std::set<std::string> ignored = {});
