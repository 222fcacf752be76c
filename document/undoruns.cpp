// SPDX-License-Identifier: GPL-3.0-or-later
#include "undoruns.h"

#include <limits>

namespace {

// The loaded text, however long, and then what is put in, far from it in the buffer.
constexpr std::size_t Loaded = std::numeric_limits<std::size_t>::max() / 4;
// The loaded span, at buffer 0, ends at Loaded, below PutFrom, so units put in never share buffer
// positions with the loaded text.
constexpr std::size_t PutFrom = std::numeric_limits<std::size_t>::max() / 2;
// Past this many spans the text counts as loaded again, so that a long session stays cheap.
constexpr std::size_t MostSpans = 4096;

} // namespace

void UndoRuns::reset()
{
    m_kind = Kind::None;
    m_spans.assign(1, {Loaded, 0});
    m_buffered = PutFrom;
}

// Example after reset(): split(5) cuts {Loaded, 0} into {5, 0} and {Loaded - 5, 5} and returns 1.
std::size_t UndoRuns::split(std::size_t at)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < m_spans.size(); ++i) {
        if (start == at)
            return i;
        const Span span = m_spans[i];
        if (at < start + span.size) {
            const std::size_t head = at - start;
            m_spans[i].size = head;
            m_spans.insert(m_spans.begin() + std::ptrdiff_t(i + 1), {span.size - head, span.buffer + head});
            return i + 1;
        }
        start += span.size;
    }
    return m_spans.size();
}

std::size_t UndoRuns::bufferAt(std::size_t at) const
{
    std::size_t start = 0;
    for (const Span &span : m_spans) {
        if (at < start + span.size)
            return span.buffer + (at - start);
        start += span.size;
    }
    return 0;
}

bool UndoRuns::typingJoins(std::size_t at) const
{
    return m_kind == Kind::Typing && m_at == at;
}

// split(from) runs before split(to), so first stays valid. Typing "a" at 5 after reset() inserts
// {1, PutFrom}; "b" at 6 finds the span before ending at m_buffered and grows it to 2.
void UndoRuns::replaced(std::size_t from, std::size_t to, std::size_t size, bool ends)
{
    const std::size_t first = split(from);
    m_spans.erase(m_spans.begin() + std::ptrdiff_t(first), m_spans.begin() + std::ptrdiff_t(split(to)));
    if (size > 0) {
        const bool follows = first > 0 && m_spans[first - 1].buffer + m_spans[first - 1].size == m_buffered;
        if (follows)
            m_spans[first - 1].size += size;
        else
            m_spans.insert(m_spans.begin() + std::ptrdiff_t(first), {size, m_buffered});
        m_buffered += size;
    }
    m_kind = ends ? Kind::Typing : Kind::None;
    m_at = from + size;
    if (m_spans.size() > MostSpans)
        reset();
}

// Delete removes again at the same place, so its buffer start must follow the run's end; Backspace
// ends where the run was, so its buffer end must meet the run's start.
bool UndoRuns::removalJoins(std::size_t from, std::size_t to) const
{
    if (m_kind != Kind::Removing || (m_at != from && m_at != to))
        return false;
    const std::size_t buffer = bufferAt(from);
    // Qt's Delete: the character after the removals; its Backspace: the one before them.
    return m_at == from ? buffer == m_removedTo : buffer + (to - from) == m_removedFrom;
}

// A new run takes this removal's buffer range; a joining one widens only the side it joined.
void UndoRuns::removed(std::size_t from, std::size_t to, bool joins)
{
    const std::size_t buffer = bufferAt(from);
    if (!joins || m_at == from)
        m_removedTo = buffer + (to - from);
    if (!joins || m_at == to)
        m_removedFrom = buffer;
    const std::size_t first = split(from);
    m_spans.erase(m_spans.begin() + std::ptrdiff_t(first), m_spans.begin() + std::ptrdiff_t(split(to)));
    m_kind = Kind::Removing;
    m_at = from;
    if (m_spans.size() > MostSpans)
        reset();
}
