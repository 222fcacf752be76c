// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <set>
#include <string>

// The texts of the problem lines the user chose to ignore in a document, kept in the "ignored"
// folder of the state folder folder, one file per document named by a hash of its path, so
// that they stay ignored when it opens again. An empty folder keeps nothing. A list that may
// not be trusted (see storage/ownfiles.h) or is over a megabyte is not read, and is named
// once on stderr.
std::set<std::string> readIgnoredProblems(const QString &folder, const QString &document);
// Throws EFCreateError when the list cannot be written, EWriteError when writing fails
// part-way.
void writeIgnoredProblems(const QString &folder, const QString &document,
                          const std::set<std::string> &texts);

// The user's list and the one a repository keeps beside the document (faq.ignored beside
// faq.txt, see storage/ignoredbeside.h), together; a list beside it that is left unread is
// named once on stderr.
std::set<std::string> readAllIgnoredProblems(const QString &folder, const QString &document);
// Adds text to the list beside the document when there is one, a repository having chosen to
// share what its FAQ ignores; else to the user's. Throws as writeIgnoredProblems().
void addIgnoredProblem(const QString &folder, const QString &document, const std::string &text);
