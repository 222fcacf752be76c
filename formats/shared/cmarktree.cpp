// SPDX-License-Identifier: GPL-3.0-or-later
#include "cmarktree.h"

OwnedNode parseCommonMark(std::string_view text, int options)
{
    return OwnedNode(cmark_parse_document(text.data(), text.size(), options));
}
