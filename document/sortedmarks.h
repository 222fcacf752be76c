// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

// Marks kept sorted at positions of a text (lines, characters) through an edit that made the
// stretch [first, first + removed) into [first, first + added): the marks in the old stretch
// give way to found, the marks of the new one, sorted; those after it move by added - removed.
template <class T>
void followEdit(std::vector<T> &marks, T first, T removed, T added, const std::vector<T> &found)
{
    const auto begin = std::lower_bound(marks.begin(), marks.end(), first);
    const auto end = std::lower_bound(begin, marks.end(), first + removed);
    if (added != removed) {
        for (auto it = end; it != marks.end(); ++it)
            *it += added - removed;
    }
    const auto at = marks.erase(begin, end);
    marks.insert(at, found.begin(), found.end());
}

// Marks kept sorted as followEdit keeps them, held in chunks that each carry a shift for all of
// theirs: an edit rewrites the chunks it meets and moves the shift of each one after it, so that
// an edit early in a line of millions of matches moves none of them one by one.
template <class T, std::size_t ChunkSize = 4096>
class ChunkedMarks
{
public:
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    void clear()
    {
        m_chunks.clear();
        m_size = 0;
    }
    // mark is at or after every mark held.
    void push_back(T mark)
    {
        if (m_chunks.empty() || m_chunks.back().marks.size() >= ChunkSize)
            m_chunks.push_back({});
        Chunk &last = m_chunks.back();
        last.marks.push_back(mark - last.shift);
        ++m_size;
    }
    // How many marks are at or before at.
    std::size_t countUpTo(T at) const
    {
        const auto chunk = firstEndingAfter(at);
        std::size_t count = 0;
        for (auto it = m_chunks.begin(); it != chunk; ++it)
            count += it->marks.size();
        if (chunk != m_chunks.end())
            count += std::size_t(std::upper_bound(chunk->marks.begin(), chunk->marks.end(), at - chunk->shift)
                                 - chunk->marks.begin());
        return count;
    }
    // The last mark at or before at; false when there is none.
    bool lastUpTo(T at, T &mark) const
    {
        auto chunk = firstEndingAfter(at);
        if (chunk != m_chunks.end()) {
            const auto after = std::upper_bound(chunk->marks.begin(), chunk->marks.end(), at - chunk->shift);
            if (after != chunk->marks.begin()) {
                mark = *std::prev(after) + chunk->shift;
                return true;
            }
        }
        if (chunk == m_chunks.begin())
            return false;
        chunk = std::prev(chunk);
        mark = chunk->marks.back() + chunk->shift;
        return true;
    }
    // As followEdit above.
    void followEdit(T first, T removed, T added, const std::vector<T> &found)
    {
        if (m_chunks.empty()) {
            for (T mark : found)
                push_back(mark);
            return;
        }
        // The chunks that hold a mark from first to the stretch's end, or the last one, into
        // which the found marks then go.
        auto begin = std::min(firstEndingAtOrAfter(first), std::prev(m_chunks.end()));
        auto end = firstEndingAtOrAfter(first + removed);
        end = std::max(std::next(begin), end == m_chunks.end() ? end : std::next(end));
        std::vector<T> marks;
        for (auto chunk = begin; chunk != end; ++chunk) {
            for (T mark : chunk->marks)
                marks.push_back(mark + chunk->shift);
        }
        m_size -= marks.size();
        ::followEdit(marks, first, removed, added, found);
        for (auto chunk = end; chunk != m_chunks.end(); ++chunk)
            chunk->shift += added - removed;
        std::vector<Chunk> pieces;
        for (std::size_t at = 0; at < marks.size(); at += ChunkSize) {
            const auto from = marks.begin() + std::ptrdiff_t(at);
            const auto to = from + std::ptrdiff_t(std::min(ChunkSize, marks.size() - at));
            pieces.push_back({T{}, std::vector<T>(from, to)});
        }
        m_size += marks.size();
        begin = m_chunks.erase(begin, end);
        m_chunks.insert(begin, std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
    }

private:
    struct Chunk
    {
        T shift{};
        // Each less its shift.
        std::vector<T> marks;
    };
    using Chunks = std::vector<Chunk>;

    typename Chunks::const_iterator firstEndingAfter(T at) const
    {
        return std::partition_point(m_chunks.begin(), m_chunks.end(),
                                    [at](const Chunk &chunk) { return chunk.marks.back() + chunk.shift <= at; });
    }
    typename Chunks::iterator firstEndingAtOrAfter(T at)
    {
        return std::partition_point(m_chunks.begin(), m_chunks.end(),
                                    [at](const Chunk &chunk) { return chunk.marks.back() + chunk.shift < at; });
    }

    Chunks m_chunks;
    std::size_t m_size = 0;
};
