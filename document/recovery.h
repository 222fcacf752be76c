#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where the text goes when the program is ended from outside: "<document>.save" beside a
// named document, "Untitled.save" in the home folder for an untitled one.
std::string recoveryBaseName(const std::optional<std::string> &documentName,
                             const std::string &homeFolder);

// The first of base, base.1, base.2, ... that names nothing yet, not even a dangling link.
// Nothing when every candidate is taken or the folder cannot be looked into.
std::optional<std::string> freeRecoveryName(const std::string &base);

// Writes text to a free recovery name, never over an existing file and never over the
// document itself; a document folder that refuses it sends the text to the home folder.
// Returns the name written. Throws the last failure (EFCreateError, EWriteError) when no
// place takes the text.
std::string saveRecoveryFile(std::string_view text,
                             const std::optional<std::string> &documentName,
                             const std::string &homeFolder);
