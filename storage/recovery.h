// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/exceptions.h"
#include "journal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where a recovery file may go when the program is ended from outside, in the order tried:
// beside the document when it has a name, the home folder, then the program's state folder
// (created, private to the user, when it is reached).
struct RecoveryPlaces
{
    std::optional<std::string> document;
    std::string home;
    // Empty when the session names none.
    std::string state;
};

// What a recovery file holds: the document's text, or the block the editor held.
enum class RecoveryKind { Text, EditorBlock };

// No place took a recovery file. The message names each place tried and why it failed.
class ERecoveryLost : public Exception
{
public:
    using Exception::Exception;
};

// The name a recovery file gets in one place: "<document>.save" beside a named document and
// "Untitled.save" in a folder; "<document>.editor.save" and "Untitled.editor.save" for the
// editor's block. folder: the home or state folder (documentName then unused).
std::string recoveryBaseName(const std::optional<std::string> &documentName,
                             const std::string &folder, RecoveryKind kind = RecoveryKind::Text);

// The first of base, base.1, base.2, ... that names nothing yet, not even a dangling link.
// Nothing when every candidate is taken or the folder cannot be looked into.
std::optional<std::string> freeRecoveryName(const std::string &base);

// A recovery file an emergency save left beside a document.
struct LeftRecoveryFile
{
    std::string path;
    // When it was written, in nanoseconds since the epoch.
    std::int64_t modifiedNs = 0;
};

// The recovery file beside document, when it is a plain file newer than the document (or the
// document is gone). One that holds the document's very bytes was written as a save of the
// same text completed: it holds nothing the file lacks, and goes.
std::optional<LeftRecoveryFile> leftRecoveryFile(const std::string &document);

// The bytes of the file a journal began from (header.document), if it still holds them: the
// same size, modification time and checksum as the header records.
std::optional<std::string> unchangedFile(const JournalHeader &header);

// Writes text to a free recovery name in the first place that takes it, never over an
// existing file and never over the document itself. Returns the name written. Throws
// ERecoveryLost, naming every place tried, when none takes the text.
std::string saveRecoveryFile(std::string_view text, const RecoveryPlaces &places,
                             RecoveryKind kind = RecoveryKind::Text);
