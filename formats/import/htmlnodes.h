// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gumbo.h>

#include <string>
#include <string_view>

// Small questions about the nodes of a parsed page, shared by the HTML reader's parts.

inline bool isElement(const GumboNode *node, GumboTag tag)
{
    return node->type == GUMBO_NODE_ELEMENT && node->v.element.tag == tag;
}

inline std::string_view attribute(const GumboNode *node, const char *name)
{
    if (node->type != GUMBO_NODE_ELEMENT)
        return {};
    const GumboAttribute *found = gumbo_get_attribute(&node->v.element.attributes, name);
    return found ? std::string_view(found->value) : std::string_view();
}

inline const GumboVector *childrenOf(const GumboNode *node)
{
    if (node->type == GUMBO_NODE_ELEMENT)
        return &node->v.element.children;
    if (node->type == GUMBO_NODE_DOCUMENT || node->type == GUMBO_NODE_TEMPLATE)
        return &node->v.document.children;
    return nullptr;
}

inline bool isTextNode(const GumboNode *node)
{
    return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE
        || node->type == GUMBO_NODE_CDATA;
}

// Parts of a page that hold no reading text: scripts, styles, forms' controls and the like.
bool isHiddenElement(const GumboNode *node);

// Parts of a page around its content: navigation, a page's header and footer, tables of
// contents (marked as such, or lists whose items link into the page).
bool isPageFurniture(const GumboNode *node);

// The text below node with runs of white space as one blank, trimmed; hidden parts left out.
std::string textContent(const GumboNode *node);

// Whether a heading, a term or a lead-in reads as a question: it ends with a question mark,
// opens with "Q:" or "Q1.", or opens with a question word.
bool readsAsQuestion(std::string_view text);
