// SPDX-License-Identifier: GPL-3.0-or-later
#include "cmarktree.h"

#include <cmark-gfm-core-extensions.h>

#include <array>
#include <memory>

namespace {

// The names looked up in cmark's registry; buildExtensions skips a name that is not found there,
// so the list can hold fewer than five.
constexpr std::array ExtensionNames{"table", "tasklist", "strikethrough", "autolink", "tagfilter"};

struct ParserFree
{
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};

// Built once and kept for the life of the program, as cmark keeps its registry of extensions.
cmark_llist *buildExtensions()
{
    // This runs before the lookups so that the core extensions are in cmark's registry when they
    // are searched for by name.
    cmark_gfm_core_extensions_ensure_registered();
    cmark_llist *list = nullptr;
    for (const char *name : ExtensionNames) {
        if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name))
            list = cmark_llist_append(cmark_get_default_mem_allocator(), list, extension);
    }
    return list;
}

} // namespace

cmark_llist *markdownExtensions()
{
    // A function-local static is built on the first call, with initialisation that is safe across
    // threads, and is never freed.
    static cmark_llist *const extensions = buildExtensions();
    return extensions;
}

OwnedNode parseCommonMark(std::string_view text, int options)
{
    // The unique_ptr frees the parser on every return, including the early null one. The tree that
    // cmark_parser_finish returns is the caller's and outlives the parser.
    const std::unique_ptr<cmark_parser, ParserFree> parser(cmark_parser_new(options));
    if (!parser)
        return nullptr;
    for (cmark_llist *item = markdownExtensions(); item; item = item->next)
        cmark_parser_attach_syntax_extension(parser.get(), static_cast<cmark_syntax_extension *>(item->data));
    // The whole text goes in one feed, so the finished tree covers all of it.
    cmark_parser_feed(parser.get(), text.data(), text.size());
    return OwnedNode(cmark_parser_finish(parser.get()));
}
