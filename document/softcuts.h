// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

// A hard line too long for the text area to lay out at every key is shown as several display
// paragraphs: the text area holds a paragraph break at each cut, the text itself does not.
// Qt lays out a whole paragraph after each change, about 0.3 s of CPU per megabyte; a key in a
// 1 MB line cut into pieces of 2,000 characters took 3 ms (median) on the shared two-core
// machine (8 ms in a 10 MB line), pieces of 4,000 took 9 ms, pieces of 500 still about 2 ms.
// So a line is cut once it passes `longest` units, into pieces of about `piece`.
struct PieceLimits
{
    std::size_t longest = 4096;
    std::size_t piece = 2048;
};

// Whether a cut may fall between units i - 1 and i of the text planned (0 < i < size): the
// caller knows the grapheme clusters. A cluster surely starts at from, the start of the piece
// that the cut would end: the line's start or the cut before.
using CutAllowed = std::function<bool(std::size_t from, std::size_t i)>;

// Where to cut text, one hard line or a piece of one, so that no piece is longer than
// limits.longest: offsets in text, ascending, each inside it. A cut comes after a blank where
// one lies in the second half of a piece; a cluster that runs past a piece is kept whole, and
// from one longer than limits.longest on the line is left uncut.
std::vector<std::size_t> plannedCuts(std::u16string_view text, const CutAllowed &allowed, PieceLimits limits = {});

// The same for a whole text, its lines broken by LF or U+2029: offsets in text.
std::vector<std::size_t> plannedCutsOfLines(std::u16string_view text, const CutAllowed &allowed,
                                            PieceLimits limits = {});

// Whether a cut at i keeps a surrogate pair of text together.
bool outsideSurrogatePair(std::u16string_view text, std::size_t i);

// The cuts of a text as the text area shows it, mapping the text area's positions and
// paragraphs (display positions, display blocks) to the text's own positions and hard lines.
// A cut is the display paragraph break at display position `at`, which opens display block
// `block`. A text position at a cut is shown twice: at the end of the piece before it and at
// the start of the piece after it.
class SoftCuts
{
public:
    struct Cut
    {
        std::size_t at = 0;
        int block = 0;
        bool operator==(const Cut &) const = default;
    };

    // An edit of the display, once made: at `at`, `removed` units replaced by `added` ones, the
    // display's block count changed by blocksDelta; newCuts, in the display as it is now, are
    // the breaks among the added units that are cuts.
    struct DisplayEdit
    {
        std::size_t at = 0;
        std::size_t removed = 0;
        std::size_t added = 0;
        int blocksDelta = 0;
        std::vector<Cut> newCuts;
    };
    // The same edit as the text sees it.
    struct TextEdit
    {
        std::size_t at = 0;
        std::size_t removed = 0;
        std::size_t added = 0;
        bool operator==(const TextEdit &) const = default;
    };

    enum class Side { Before, After };

    // Cuts at ascending display positions, opening ascending blocks.
    void reset(std::vector<Cut> cuts);
    // The cuts of a text shown with a break inserted at each of textCuts (text offsets,
    // ascending), the text's lines broken by LF or U+2029.
    void resetFromText(std::u16string_view text, const std::vector<std::size_t> &textCuts);

    bool empty() const { return m_at.empty(); }
    std::size_t size() const { return m_at.size(); }
    Cut cut(std::size_t j) const { return {m_at[j], m_block[j]}; }

    std::size_t textPosition(std::size_t display) const;
    // Where text position is shown: at the end of the piece before a cut there, or the start
    // of the piece after it.
    std::size_t displayPosition(std::size_t text, Side side = Side::Before) const;
    // The display block that shows the start of hard line `line`; a line past the last is
    // counted on from the last block.
    int firstBlock(int line) const;
    // The hard line that display block `block` shows a piece of.
    int lineOf(int block) const;
    // Whether display block `block` starts after a cut rather than at a line's start.
    bool opensPiece(int block) const;
    // The number of cuts whose breaks lie in the display range [from, to).
    std::size_t cutsWithin(std::size_t from, std::size_t to) const;

    // Keeps the cuts in step with an edit of the display: cuts whose breaks it removed go,
    // the later ones move, its new ones come in. Returns the edit of the text.
    TextEdit follow(const DisplayEdit &edit);

private:
    // Display positions of the breaks and the blocks they open, both ascending.
    std::vector<std::size_t> m_at;
    std::vector<int> m_block;
};
