// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmark.h>

#include <memory>
#include <string_view>

// Markdown through the one parser both sides use: cmark, the CommonMark reference library.
// The exporter renders answers with it, the importer reads documents with it.

struct CmarkNodeFree
{
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};
using OwnedNode = std::unique_ptr<cmark_node, CmarkNodeFree>;

// The document tree of text; options are cmark's CMARK_OPT_*. Null only when cmark could not
// allocate.
OwnedNode parseCommonMark(std::string_view text, int options);
