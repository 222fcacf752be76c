// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

// Which edits a text document of Qt's merges into one undo step, told in the text's own
// positions, for a text area whose paragraphs are not the text's lines: there Qt's own merging
// goes wrong, and the edits join their steps by this instead.
//
// Qt merges a typed text into the step before it when that step ended with typing that ends
// where it starts; a removal of a character (Backspace or Delete) when that step was a removal
// next to it whose text lay next to this one in Qt's buffer of the text, which holds the text
// loaded and after it everything put in since, in the order it was put in. Neither merges once
// anything else changed the text, nor before the document is modified.
class UndoRuns
{
public:
    UndoRuns() { reset(); }
    // The text changed some other way: nothing joins the step it made, and the text as it is
    // now counts as loaded.
    void reset();
    // Whether putting text in at `at`, where nothing is selected, joins the step before.
    bool typingJoins(std::size_t at) const;
    // Units from to to replaced by size units, as a step of its own or joined to the one
    // before; typing may join it if ends is true.
    void replaced(std::size_t from, std::size_t to, std::size_t size, bool ends);
    // Whether removing units from to to, one character, joins the step before.
    bool removalJoins(std::size_t from, std::size_t to) const;
    // Units from to to removed as one character, joining the step before if joins is true.
    void removed(std::size_t from, std::size_t to, bool joins);

private:
    // The text as pieces of Qt's buffer, from its start; the last reaches past the text's end.
    struct Span
    {
        std::size_t size;
        std::size_t buffer;
    };
    // The index of the span that starts at `at`, splitting the one across it.
    std::size_t split(std::size_t at);
    std::size_t bufferAt(std::size_t at) const;

    enum class Kind
    {
        None,
        Typing,
        Removing,
    };
    Kind m_kind = Kind::None;
    // Where the next edit must be to join: the typing's end, or the removals' place.
    std::size_t m_at = 0;
    // The span of the buffer that the run of removals took.
    std::size_t m_removedFrom = 0;
    std::size_t m_removedTo = 0;
    std::vector<Span> m_spans;
    std::size_t m_buffered = 0;
};
