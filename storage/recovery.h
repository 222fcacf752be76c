// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/exceptions.h"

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

// Writes text to a free recovery name in the first place that takes it, never over an
// existing file and never over the document itself. Returns the name written. Throws
// ERecoveryLost, naming every place tried, when none takes the text.
std::string saveRecoveryFile(std::string_view text, const RecoveryPlaces &places,
                             RecoveryKind kind = RecoveryKind::Text);
