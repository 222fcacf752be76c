// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmark-gfm.h>

#include <memory>
#include <string_view>

// Markdown through the one parser both sides use: cmark-gfm, CommonMark with GitHub's
// extensions (tables, task lists, strikethrough, autolinks, the tag filter; footnotes with
// CMARK_OPT_FOOTNOTES). The exporter renders answers with it, the importer reads documents with
// it. It cannot share a program with libcmark: both export the same symbols.

struct CmarkNodeFree
{
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};
using OwnedNode = std::unique_ptr<cmark_node, CmarkNodeFree>;

// The document tree of text with the extensions attached; options are cmark's CMARK_OPT_*.
// Null only when cmark could not allocate.
OwnedNode parseCommonMark(std::string_view text, int options);

// The extensions, for cmark_render_html: the tag filter applies only to a render that is given
// them.
cmark_llist *markdownExtensions();
