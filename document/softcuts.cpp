// SPDX-License-Identifier: GPL-3.0-or-later
#include "softcuts.h"

#include "asciitext.h"

#include <algorithm>
#include <iterator>

namespace {

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\u2029';
}

// The cut that ends the piece starting at start, or npos when nothing after start may be cut.
std::size_t nextCut(std::u16string_view text, std::size_t start, const CutAllowed &allowed, PieceLimits limits)
{
    const std::size_t target = start + limits.piece;
    const std::size_t lowest = start + std::max<std::size_t>(limits.piece / 2, 1);
    for (std::size_t i = target; i >= lowest; --i) {
        if (isSpaceOrTab(text[i - 1]) && allowed(start, i))
            return i;
    }
    for (std::size_t i = target; i > start; --i) {
        if (allowed(start, i))
            return i;
    }
    // A cluster longer than a piece: cut after it. One longer than the longest piece leaves the
    // rest of the line whole rather than have every piece searched to its end.
    for (std::size_t i = target + 1; i <= start + limits.longest; ++i) {
        if (allowed(start, i))
            return i;
    }
    return std::u16string_view::npos;
}

} // namespace

bool outsideSurrogatePair(std::u16string_view text, std::size_t i)
{
    if (i == 0 || i >= text.size())
        return true;
    const bool highBefore = text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
    const bool lowAfter = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
    return !(highBefore && lowAfter);
}

std::vector<std::size_t> plannedCuts(std::u16string_view text, const CutAllowed &allowed, PieceLimits limits)
{
    std::vector<std::size_t> cuts;
    if (limits.piece == 0 || limits.longest < limits.piece)
        return cuts;
    std::size_t start = 0;
    while (text.size() - start > limits.longest) {
        const std::size_t cut = nextCut(text, start, allowed, limits);
        if (cut == std::u16string_view::npos)
            break;
        cuts.push_back(cut);
        start = cut;
    }
    return cuts;
}

std::vector<std::size_t> plannedCutsOfLines(std::u16string_view text, const CutAllowed &allowed, PieceLimits limits)
{
    std::vector<std::size_t> cuts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !isLineBreak(text[end]))
            ++end;
        if (end - start > limits.longest) {
            const auto inLine = [&](std::size_t from, std::size_t i) { return allowed(start + from, start + i); };
            for (const std::size_t cut : plannedCuts(text.substr(start, end - start), inLine, limits))
                cuts.push_back(start + cut);
        }
        start = end + 1;
    }
    return cuts;
}

void SoftCuts::reset(std::vector<Cut> cuts)
{
    m_at.clear();
    m_block.clear();
    m_at.reserve(cuts.size());
    m_block.reserve(cuts.size());
    for (const Cut &cut : cuts) {
        m_at.push_back(cut.at);
        m_block.push_back(cut.block);
    }
}

void SoftCuts::resetFromText(std::u16string_view text, const std::vector<std::size_t> &textCuts)
{
    std::vector<Cut> cuts;
    cuts.reserve(textCuts.size());
    int breaks = 0;
    std::size_t counted = 0;
    for (const std::size_t at : textCuts) {
        for (; counted < at && counted < text.size(); ++counted)
            breaks += isLineBreak(text[counted]) ? 1 : 0;
        // The breaks before it in the display: the text's own and the cuts before it.
        const int before = breaks + int(cuts.size());
        cuts.push_back({at + cuts.size(), before + 1});
    }
    reset(std::move(cuts));
}

std::size_t SoftCuts::textPosition(std::size_t display) const
{
    const auto before = std::lower_bound(m_at.begin(), m_at.end(), display);
    return display - std::size_t(before - m_at.begin());
}

std::size_t SoftCuts::displayPosition(std::size_t text, Side side) const
{
    // Cut j lies at text position m_at[j] - j, which never falls as j grows.
    std::size_t low = 0;
    std::size_t high = m_at.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        const std::size_t cutText = m_at[mid] - mid;
        if (cutText < text || (side == Side::After && cutText == text))
            low = mid + 1;
        else
            high = mid;
    }
    return text + low;
}

int SoftCuts::firstBlock(int line) const
{
    // Cut j lies in hard line m_block[j] - j - 1, which never falls as j grows.
    std::size_t low = 0;
    std::size_t high = m_block.size();
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (m_block[mid] - int(mid) - 1 < line)
            low = mid + 1;
        else
            high = mid;
    }
    return line + int(low);
}

int SoftCuts::lineOf(int block) const
{
    const auto upTo = std::upper_bound(m_block.begin(), m_block.end(), block);
    return block - int(upTo - m_block.begin());
}

bool SoftCuts::opensPiece(int block) const
{
    return std::binary_search(m_block.begin(), m_block.end(), block);
}

std::size_t SoftCuts::cutsWithin(std::size_t from, std::size_t to) const
{
    if (to <= from)
        return 0;
    return std::size_t(std::lower_bound(m_at.begin(), m_at.end(), to) - std::lower_bound(m_at.begin(), m_at.end(), from));
}

SoftCuts::TextEdit SoftCuts::follow(const DisplayEdit &edit)
{
    const auto first = std::size_t(std::lower_bound(m_at.begin(), m_at.end(), edit.at) - m_at.begin());
    const auto last =
        std::size_t(std::lower_bound(m_at.begin(), m_at.end(), edit.at + edit.removed) - m_at.begin());
    const std::size_t gone = last - first;
    m_at.erase(m_at.begin() + std::ptrdiff_t(first), m_at.begin() + std::ptrdiff_t(last));
    m_block.erase(m_block.begin() + std::ptrdiff_t(first), m_block.begin() + std::ptrdiff_t(last));
    // Each key moves every later cut: a few thousand in a 10 MB line, microseconds.
    for (std::size_t j = first; j < m_at.size(); ++j) {
        m_at[j] = m_at[j] + edit.added - edit.removed;
        m_block[j] += edit.blocksDelta;
    }
    std::vector<std::size_t> at;
    std::vector<int> block;
    for (const Cut &cut : edit.newCuts) {
        // Only breaks of the added units can be cuts.
        if (cut.at < edit.at || cut.at >= edit.at + edit.added)
            continue;
        at.push_back(cut.at);
        block.push_back(cut.block);
    }
    m_at.insert(m_at.begin() + std::ptrdiff_t(first), at.begin(), at.end());
    m_block.insert(m_block.begin() + std::ptrdiff_t(first), block.begin(), block.end());
    return {edit.at - first, edit.removed - gone, edit.added - at.size()};
}
