// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "importfaq.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A line the writer had to change so that it reads as text and not as structure.
struct ChangedLine
{
    std::size_t line = 0;       // 1-based, in the written file
    std::size_t sourceLine = 0; // where its entry starts in the source (0: unknown)
    std::string note;           // what the line was and what was done to it
};

struct WrittenFaq
{
    std::string bytes; // UTF-8, CR LF
    std::size_t questions = 0;
    std::size_t sections = 0;
    std::vector<ChangedLine> changes;
};

// Writes faq in the FAQ format: the title line (title when it is not empty, else the
// document's own) and the introduction, then each entry as a block in order, a section as a block holding only
// "# " and its name. A line that would read as a block separator, an answer divider, a near
// miss or, alone in its block, a section heading gets a backslash before its first hyphen
// or hash. Bytes that are not UTF-8, NULs and the characters the editor reserves become
// U+FFFD, so that the file reads back as UTF-8 and whole.
WrittenFaq writeImportedFaq(const ImportedFaq &faq, std::string_view title = {});
