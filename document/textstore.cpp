// SPDX-License-Identifier: GPL-3.0-or-later
#include "textstore.h"

#include <algorithm>
#include <atomic>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace textstore {

namespace {

// Small enough that an edit's move of a chunk stays in the cache, large enough that finding
// a position in the 64 MiB the text area holds reads a few thousand sizes at most.
constexpr std::size_t TargetUnits = 32 * 1024;
// An edit in place may grow a chunk up to twice the target; past that, replace() hands the edit to
// replaceAcross(), which splits the result again into pieces near TargetUnits.
constexpr std::size_t MaxUnits = 2 * TargetUnits;
// A chunk left smaller joins its neighbour, so that edits cannot leave a trail of tiny ones.
constexpr std::size_t MinUnits = TargetUnits / 4;

constexpr char16_t ParagraphSeparator = 0x2029;

// A narrow chunk holds the paragraph separator as LF: the text area never holds an LF of its
// own, and a text that does is kept wide.
bool narrowable(std::u16string_view units)
{
    // Without an early exit, which lets the compiler check many units at once.
    bool narrow = true;
    for (const char16_t c : units)
        narrow &= (c < 0x100 && c != u'\n') || c == ParagraphSeparator;
    return narrow;
}

// Callers pass only units that narrowable() accepts, since any other unit would keep just its low
// byte; bytes grows once and is written in place after what it already held.
void appendNarrow(std::u16string_view units, std::string &bytes)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + units.size());
    char *out = bytes.data() + at;
    for (std::size_t i = 0; i < units.size(); ++i)
        out[i] = units[i] == ParagraphSeparator ? '\n' : char(units[i]);
}

// out must have room for bytes.size() units; the cast through unsigned char keeps bytes from 0x80
// up from sign-extending into large units.
void widen(std::string_view bytes, char16_t *out)
{
    for (const char b : bytes)
        *out++ = b == '\n' ? ParagraphSeparator : char16_t(static_cast<unsigned char>(b));
}

} // namespace

// Exactly one representation holds the text, as wide says; offsets are always in UTF-16 units,
// since a narrow chunk keeps one byte per unit.
struct Chunk
{
    explicit Chunk(std::u16string_view text) : wide(!narrowable(text))
    {
        if (wide)
            units = text;
        else
            appendNarrow(text, narrow);
    }

    std::size_t size() const { return wide ? units.size() : narrow.size(); }

    // The caller keeps from + length within size(); a narrow chunk is widened straight into the
    // grown end of out.
    void appendTo(std::u16string &out, std::size_t from, std::size_t length) const
    {
        if (wide) {
            out.append(units, from, length);
            return;
        }
        const std::size_t at = out.size();
        out.resize(at + length);
        widen(std::string_view(narrow).substr(from, length), out.data() + at);
    }

    // A narrow chunk that receives a unit it cannot hold is widened whole first, so the two forms
    // never mix; nothing narrows it again, even after those units are removed.
    void replace(std::size_t offset, std::size_t removed, std::u16string_view added)
    {
        if (!wide && !narrowable(added)) {
            units.resize(narrow.size());
            widen(narrow, units.data());
            narrow = std::string();
            wide = true;
        }
        if (wide) {
            units.replace(offset, removed, added);
            return;
        }
        std::string bytes;
        appendNarrow(added, bytes);
        narrow.replace(offset, removed, bytes);
    }

    bool wide = false;
    std::string narrow;
    std::u16string units;
};

namespace {

// Skips whole chunks before position, then copies from each following chunk until length is used
// up. Example: sizes {10, 10}, position 15, length 8: the first loop leaves i at 1 and position at
// 5, and the copy takes 5 units and stops at the text's end.
template <typename Chunks>
std::u16string readChunks(const Chunks &chunks, const std::vector<std::size_t> &sizes,
                          std::size_t position, std::size_t length)
{
    std::u16string text;
    std::size_t i = 0;
    for (; i < sizes.size() && position >= sizes[i]; ++i)
        position -= sizes[i];
    for (; i < sizes.size() && length > 0; ++i) {
        const std::size_t part = std::min(length, sizes[i] - position);
        chunks[i]->appendTo(text, position, part);
        length -= part;
        position = 0;
    }
    return text;
}

// One buffer is reused for every narrow chunk, so visit must not keep a piece's view past its
// call; the next narrow chunk overwrites it.
template <typename Chunks>
bool walkChunks(const Chunks &chunks, const Visitor &visit)
{
    std::u16string wide;
    for (const auto &chunk : chunks) {
        if (chunk->wide) {
            if (!visit(chunk->units))
                return false;
            continue;
        }
        wide.resize(chunk->narrow.size());
        textstore::widen(chunk->narrow, wide.data());
        if (!visit(wide))
            return false;
    }
    return true;
}

// The views point straight into each chunk, with no copy; for a narrow piece, the reader turns LF
// back into U+2029 itself.
template <typename Chunks>
bool walkHeldChunks(const Chunks &chunks, const HeldVisitor &visit)
{
    for (const auto &chunk : chunks) {
        const HeldPiece piece = chunk->wide ? HeldPiece{chunk->units, {}} : HeldPiece{{}, chunk->narrow};
        if (!visit(piece))
            return false;
    }
    return true;
}

} // namespace

} // namespace textstore

using textstore::Chunk;

TextStore::TextStore() = default;
TextStore::~TextStore() = default;

// Cheapest first: edit one chunk in place when the edit ends inside it and leaves it between
// MinUnits and MaxUnits, or it is the only chunk; else add a large insertion at a chunk's start or
// the text's end as chunks of its own; else rebuild the chunks around the edit. An empty store
// locates to {0, 0}, is never within, and takes one of the last two.
void TextStore::replace(std::size_t position, std::size_t removed, std::u16string_view added)
{
    position = std::min(position, m_size);
    removed = std::min(removed, m_size - position);
    if (removed == 0 && added.empty())
        return;
    const auto [i, offset] = locate(position);
    // locate() puts a position on a boundary in the later chunk, so offset equals m_sizes[i] only
    // at the text's end, where a pure insertion still counts as within.
    const bool within = i < m_chunks.size() && offset + removed <= m_sizes[i];
    const std::size_t after = within ? m_sizes[i] - removed + added.size() : 0;
    const bool alone = m_chunks.size() == 1;
    if (within && after <= textstore::MaxUnits && (after >= textstore::MinUnits || alone)) {
        Chunk &chunk = own(i);
        chunk.replace(offset, removed, added);
        m_sizes[i] = chunk.size();
        // Only the sole chunk can reach zero here, since any other must keep MinUnits; it is
        // dropped so that no empty chunk is kept.
        if (m_sizes[i] == 0) {
            m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(i));
            m_sizes.erase(m_sizes.begin() + std::ptrdiff_t(i));
        }
    } else if (removed == 0 && added.size() >= textstore::MinUnits && (offset == 0 || offset == m_sizes[i])) {
        // Between two chunks, as a load's pieces come: new chunks, nothing joined.
        insertChunks(m_chunks.empty() || offset == 0 ? i : i + 1, added);
    } else {
        replaceAcross(i, offset, removed, added);
    }
    m_size = m_size - removed + added.size();
}

// Joins chunk i's head before offset, added, and the tail of the chunk where the removal ends,
// then splits the join again. Example: sizes {40000, 40000}, offset 39990, removed 20, one unit
// added: end walks to 10 in chunk 1, the join holds 39990 + 1 + 39990 = 79981 units, and
// insertChunks() makes chunks of 26661, 26660 and 26660.
void TextStore::replaceAcross(std::size_t i, std::size_t offset, std::size_t removed,
                              std::u16string_view added)
{
    std::u16string joined;
    std::size_t last = i;
    if (i < m_chunks.size()) {
        std::size_t end = offset + removed;
        // An end exactly at a chunk's end stays in that chunk with an empty tail; the clamped
        // removed keeps last inside the store.
        while (end > m_sizes[last]) {
            end -= m_sizes[last];
            ++last;
        }
        joined.reserve(offset + added.size() + m_sizes[last] - end);
        m_chunks[i]->appendTo(joined, 0, offset);
        joined += added;
        m_chunks[last]->appendTo(joined, end, m_sizes[last] - end);
        ++last;
        // A join still under MinUnits takes in the whole next chunk, or the previous one when none
        // follows.
        if (joined.size() < textstore::MinUnits) {
            if (last < m_chunks.size()) {
                m_chunks[last]->appendTo(joined, 0, m_sizes[last]);
                ++last;
            } else if (i > 0) {
                --i;
                std::u16string before;
                m_chunks[i]->appendTo(before, 0, m_sizes[i]);
                joined.insert(0, before);
            }
        }
    } else {
        joined = added;
    }
    const auto first = std::ptrdiff_t(i);
    const auto end = std::ptrdiff_t(std::min(last, m_chunks.size()));
    m_chunks.erase(m_chunks.begin() + first, m_chunks.begin() + end);
    m_sizes.erase(m_sizes.begin() + first, m_sizes.begin() + end);
    // An empty join, as when the whole text is removed, inserts no chunk.
    insertChunks(i, joined);
}

// count is the ceiling of size over TargetUnits, and the pieces differ by at most one unit: 70000
// units make 23334, 23333 and 23333. Each piece's own constructor decides whether it is narrow.
void TextStore::insertChunks(std::size_t i, std::u16string_view text)
{
    std::vector<ChunkPtr> chunks;
    std::vector<std::size_t> sizes;
    const std::size_t count = (text.size() + textstore::TargetUnits - 1) / textstore::TargetUnits;
    for (std::size_t k = 0, at = 0; k < count; ++k) {
        // Even pieces, so that none is left tiny.
        const std::size_t length = text.size() / count + (k < text.size() % count ? 1 : 0);
        chunks.push_back(std::make_shared<Chunk>(text.substr(at, length)));
        sizes.push_back(length);
        at += length;
    }
    m_chunks.insert(m_chunks.begin() + std::ptrdiff_t(i), chunks.begin(), chunks.end());
    m_sizes.insert(m_sizes.begin() + std::ptrdiff_t(i), sizes.begin(), sizes.end());
}

// The test is strict, so a position between two chunks goes to the later one; callers check i
// against m_chunks.size() for the empty store.
std::pair<std::size_t, std::size_t> TextStore::locate(std::size_t position) const
{
    for (std::size_t i = 0; i < m_sizes.size(); ++i) {
        if (position < m_sizes[i])
            return {i, position};
        position -= m_sizes[i];
    }
    if (m_sizes.empty())
        return {0, 0};
    return {m_sizes.size() - 1, m_sizes.back()};
}

namespace {

// A snapshot lets go of a chunk it has read; the store then edits the chunk in place. The
// release of the shared count and a fence order the two; ThreadSanitizer models no fence,
// so there the order is told to it directly.
#if defined(__SANITIZE_THREAD__)
void afterLastRelease(const Chunk &chunk) { __tsan_acquire(const_cast<Chunk *>(&chunk)); }
void beforeRelease(const Chunk &chunk) { __tsan_release(const_cast<Chunk *>(&chunk)); }
#else
void afterLastRelease(const Chunk &) { std::atomic_thread_fence(std::memory_order_acquire); }
void beforeRelease(const Chunk &) {}
#endif

} // namespace

// A count above one means another holder, such as a snapshot, shares the chunk; the store then
// points at a fresh copy, and the holder keeps the chunk as it was.
Chunk &TextStore::own(std::size_t i)
{
    if (m_chunks[i].use_count() != 1) {
        m_chunks[i] = std::make_shared<Chunk>(*m_chunks[i]);
    } else {
        // A snapshot that let go of the chunk on another thread has read it before: the
        // release of its count pairs with this, so that the edit cannot overtake those reads.
        afterLastRelease(*m_chunks[i]);
    }
    return *m_chunks[i];
}

std::u16string TextStore::read(std::size_t position, std::size_t length) const
{
    return textstore::readChunks(m_chunks, m_sizes, position, length);
}

bool TextStore::walk(const textstore::Visitor &visit) const
{
    return textstore::walkChunks(m_chunks, visit);
}

bool TextStore::walkHeld(const textstore::HeldVisitor &visit) const
{
    return textstore::walkHeldChunks(m_chunks, visit);
}

// Copies only the pointers, made const so the snapshot cannot edit; each chunk's count rises, so
// the store's next own() of it copies first.
TextSnapshot TextStore::snapshot() const
{
    TextSnapshot snapshot;
    snapshot.m_chunks.assign(m_chunks.begin(), m_chunks.end());
    snapshot.m_sizes = m_sizes;
    snapshot.m_size = m_size;
    return snapshot;
}

TextSnapshot::TextSnapshot() = default;
// The body runs before the members are destroyed, so each release is marked while the chunk is
// still held.
TextSnapshot::~TextSnapshot()
{
    for (const auto &chunk : m_chunks)
        beforeRelease(*chunk);
}

TextSnapshot::TextSnapshot(const TextSnapshot &) = default;
TextSnapshot::TextSnapshot(TextSnapshot &&) noexcept = default;

// The chunks held so far are marked released before they are dropped; other is cleared so that it
// ends as an empty snapshot.
TextSnapshot &TextSnapshot::operator=(TextSnapshot &&other) noexcept
{
    if (this != &other) {
        for (const auto &chunk : m_chunks)
            beforeRelease(*chunk);
        m_chunks = std::move(other.m_chunks);
        m_sizes = std::move(other.m_sizes);
        m_size = other.m_size;
        other.m_chunks.clear();
        other.m_sizes.clear();
        other.m_size = 0;
    }
    return *this;
}

TextSnapshot &TextSnapshot::operator=(const TextSnapshot &other)
{
    // The self-check keeps chunks that stay held from being marked released.
    if (this != &other) {
        for (const auto &chunk : m_chunks)
            beforeRelease(*chunk);
        m_chunks = other.m_chunks;
        m_sizes = other.m_sizes;
        m_size = other.m_size;
    }
    return *this;
}

std::u16string TextSnapshot::read(std::size_t position, std::size_t length) const
{
    return textstore::readChunks(m_chunks, m_sizes, position, length);
}

bool TextSnapshot::walk(const textstore::Visitor &visit) const
{
    return textstore::walkChunks(m_chunks, visit);
}

bool TextSnapshot::walkHeld(const textstore::HeldVisitor &visit) const
{
    return textstore::walkHeldChunks(m_chunks, visit);
}
