// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speller.h"
#include "document/textstore.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <thread>

// The spelling language the user chose for a document, kept in the "languages" folder of the
// state folder, one file per document named by a hash of its path. An empty folder keeps
// nothing. A file that may not be trusted (see storage/ownfiles.h) or is larger than a
// language's name is not read, and is named once on stderr; nothing chosen reads as empty.
QString readDocumentLanguage(const QString &stateFolder, const QString &document);
// Throws EFCreateError when the file cannot be written, EWriteError when writing fails
// part-way.
void writeDocumentLanguage(const QString &stateFolder, const QString &document, const QString &language);

// Which of a few dictionaries a text's words are most often right under, told on a thread of
// its own that the processors serve last: loading a dictionary takes up to a second. Going, it
// asks the guess to stop and waits for the thread, which stops between dictionaries.
class LanguageGuess
{
public:
    // Called on the guess's thread as it ends: one of candidates, or empty when stopped.
    using Ended = std::function<void(const QString &language)>;

    LanguageGuess(QStringList folders, QStringList candidates, TextSnapshot text, Ended ended);
    LanguageGuess(const LanguageGuess &) = delete;
    LanguageGuess &operator=(const LanguageGuess &) = delete;

private:
    std::jthread m_thread;
};
