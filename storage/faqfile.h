// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "document/faqformat.h"

struct FileStamp;

// Every CR LF, lone CR and lone LF becomes CR LF; nothing else changes.
std::string normaliseLineBreaks(std::string_view bytes);

// The part of text before its first NUL byte (all of it when it has none).
std::string_view beforeFirstNul(std::string_view text);

// The number of the line that holds text's first NUL byte, counting line breaks as a read
// does (CR LF, lone CR, lone LF); 0 when there is none.
std::size_t firstNulLine(std::string_view text);

// Reads a regular file and normalises its line breaks. NUL bytes are kept, because a load
// compares the whole result with the current text before cutting it at the first NUL.
// Throws EFOpenError "Cannot open file <name>" when name is not a readable regular file,
// EInvalidOperation "Text exceeds memo capacity" when the file holds more than capacity
// bytes; never reads more than capacity + 1 bytes.
std::string readFaqFile(const std::string &name, std::size_t capacity = MemoCapacity);

// Whether the file's bytes, as read, are no longer those the stamp was taken of. The bytes are
// read only when its size is the same but its time or inode are not, as after a touch or a
// save by another program. A file that is gone, cannot be looked at or is no regular file
// has not changed: Save writes it again, or fails on it.
bool changedOnDisk(const std::string &name, const FileStamp &stamp,
                   std::size_t capacity = MemoCapacity);
