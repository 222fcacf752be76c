// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Plain ASCII, or UTF-8 with one accented letter in every line but the separators and the
// answer dividers; or ASCII with four lines of C++ fenced in every eighth answer, each block
// with a comment of its own, so that no two blocks are alike.
enum class Script { Ascii = 0, Utf8 = 1, Code = 2 };

// A FAQ text of about the given size: a title line, then blocks of a separator, one
// question line, "---" and six answer lines of 70 to 85 characters, all ending in CR LF.
// The same size and script always give the same bytes.
std::string makeFaqText(std::size_t bytes, Script script = Script::Ascii);

// The generated text of kilobytes * 1000 bytes, and a file holding it. Both are made once
// per run; the files live in a folder that is removed at exit.
const std::string &faqText(int kilobytes, Script script = Script::Ascii);
const std::string &faqFile(int kilobytes, Script script = Script::Ascii);

// A path in that folder for the benchmarks to write to.
std::string scratchFile(const std::string &name);

// The block separator lines in CR LF text. What any change event costs at least when it
// looks at the whole text: the floor of the change event benchmarks.
int countSeparators(std::string_view text);

// A file of one line of kilobytes * 1000 bytes: letters without a blank, or words of two to
// nine letters with a space after each; or the same words in lines of 72 to 80 characters
// ending in CR LF, what the long line costs in short ones. Made once per run.
enum class LongLine { Unbreakable, Words, ShortLines };
const std::string &longLineFile(int kilobytes, LongLine kind);
