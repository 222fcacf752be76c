// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gumbo.h>

#include <cstddef>
#include <string>
#include <vector>

// Writes parts of a page as CommonMark: paragraphs, lists, blockquotes, preformatted text as
// fenced code, inline code, links, emphasis; headings as strong paragraphs (an answer holds no
// structure of its own), a table as one text row per table row. Hidden parts are left out.
// The walk is iterative, so a deeply nested page cannot exhaust the stack.
class MarkdownRenderer
{
public:
    // Appends node and everything below it.
    void render(const GumboNode *node);
    // The Markdown so far, trimmed; the renderer starts afresh.
    std::string take();

private:
    struct Open
    {
        const GumboNode *node;
        unsigned next = 0;
        std::size_t start = 0; // where the element's output began
        int ordinal = 0;       // a list's next item number, 0 for bullets
        bool marked = false;   // strong or emphasis that wrote its marker
    };

    void enter(Open &open);
    void leave(const Open &open);
    void enterBlock(const GumboNode *node);
    void leaveInline(const Open &open);
    void text(const char *text);
    void literal(const GumboNode *node);
    void listItem(Open &open);
    void prefixLines(std::size_t from, const char *first, const char *rest);
    void flush();
    void breakBlock(int lines);

    std::string m_out;
    std::vector<Open> m_open;
    int m_pendingLines = 0;     // line breaks owed before the next text
    bool m_pendingSpace = false;
    bool m_itemStart = false;   // just after a list marker: owed breaks are dropped
    std::string m_pendingCell;  // " | " between table cells
    int m_nesting = 0;          // lists and blockquotes open, whose lines get a prefix
    int m_strong = 0;           // strong elements open that wrote a marker
    int m_emphasis = 0;         // emphasis open that wrote a marker
};
