// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class ImportFormat { Markdown, Html, Text, Csv };

// "markdown" (or "md"), "html", "text", "csv".
std::optional<ImportFormat> importFormatNamed(std::string_view name);
std::string_view importFormatName(ImportFormat format);

// The format of a document from its name's extension (.md, .markdown, .html, .htm, .csv),
// else from what its first lines hold; plain text when nothing speaks for another.
ImportFormat detectImportFormat(std::string_view bytes, std::string_view fileName);

// Whether bytes hold a NUL or mostly control characters: data, not a document.
bool looksBinary(std::string_view bytes);

// The text as UTF-8: bytes as they are when they are valid UTF-8, else read as Windows-1252.
std::string textAsUtf8(std::string_view bytes);
