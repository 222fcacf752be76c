// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A text's UTF-16 code units, held apart from any widget, so that a position in the text
// area is a position here. A line break is the paragraph separator U+2029.
//
// The units sit in chunks of a few tens of thousands each rather than in one gap buffer:
// an edit then moves at most one chunk's units wherever it lands, and a snapshot shares the
// chunks instead of copying them, a chunk being copied only when it is edited while a
// snapshot still holds it. A chunk whose units are all Latin-1 or line breaks keeps one byte
// per unit, which halves the memory of most texts.
class TextSnapshot;

namespace textstore {
struct Chunk;
// Takes the next piece of the text; false stops the walk.
using Visitor = std::function<bool(std::u16string_view piece)>;
// A piece as the store holds it: its units, or for a chunk of Latin-1 text its bytes, with
// LF for each paragraph separator. Exactly one of the two is not empty.
struct HeldPiece
{
    std::u16string_view units;
    std::string_view latin1;
};
using HeldVisitor = std::function<bool(const HeldPiece &piece)>;
} // namespace textstore

class TextStore
{
public:
    TextStore();
    ~TextStore();
    TextStore(const TextStore &) = delete;
    TextStore &operator=(const TextStore &) = delete;

    std::size_t size() const { return m_size; }

    // Takes removed units out at position and puts added in their place; position and
    // removed are cut to the text, so an edit past its end changes nothing there.
    void replace(std::size_t position, std::size_t removed, std::u16string_view added);
    // Up to length units from position; "" past the end.
    std::u16string read(std::size_t position, std::size_t length) const;
    // Hands the whole text to visit in pieces, in order; false when visit stopped it.
    bool walk(const textstore::Visitor &visit) const;
    // The same without widening a narrow chunk first, for a reader that takes either.
    bool walkHeld(const textstore::HeldVisitor &visit) const;
    // The text as it is now, for any thread to read while this one goes on editing.
    TextSnapshot snapshot() const;

private:
    using ChunkPtr = std::shared_ptr<textstore::Chunk>;

    // The chunk that holds position, and the position within it; the last chunk and its
    // end for the end of the text.
    std::pair<std::size_t, std::size_t> locate(std::size_t position) const;
    // Chunk i, copied first when a snapshot shares it.
    textstore::Chunk &own(std::size_t i);
    void replaceAcross(std::size_t i, std::size_t offset, std::size_t removed, std::u16string_view added);
    // Puts text in as new chunks in front of chunk i.
    void insertChunks(std::size_t i, std::u16string_view text);

    std::vector<ChunkPtr> m_chunks;
    // Each chunk's size, apart from the chunks so that finding a position reads no chunk.
    std::vector<std::size_t> m_sizes;
    std::size_t m_size = 0;
};

// A text as it was when taken; the store it came from may change and go meanwhile.
class TextSnapshot
{
public:
    TextSnapshot();
    ~TextSnapshot();
    TextSnapshot(const TextSnapshot &);
    TextSnapshot &operator=(const TextSnapshot &);
    TextSnapshot(TextSnapshot &&) noexcept;
    TextSnapshot &operator=(TextSnapshot &&) noexcept;

    std::size_t size() const { return m_size; }
    std::u16string read(std::size_t position, std::size_t length) const;
    bool walk(const textstore::Visitor &visit) const;
    bool walkHeld(const textstore::HeldVisitor &visit) const;

private:
    friend class TextStore;

    std::vector<std::shared_ptr<const textstore::Chunk>> m_chunks;
    std::vector<std::size_t> m_sizes;
    std::size_t m_size = 0;
};
