// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "journalkeeper.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Memo;

// The journal of the document the text area shows: every edit of its text goes to disk as it
// is made, so that a crash, a kill or a power cut loses nothing typed. It is made at the
// document's first edit, ended when the text is safe elsewhere, and turned off for the whole
// run by NOBREX_NO_JOURNAL, or by the first failure to write it (failed() tells once).
class EditJournal : public JournalKeeper
{
    Q_OBJECT

public:
    // folder: where journals go; empty for the usual place.
    explicit EditJournal(Memo &memo, std::string folder = {});
    ~EditJournal() override;

    // The text area now shows a document of this name (Untitled or a full path) as loaded or
    // saved: the journal of the one before ends, and the next begins at the first edit.
    void restart(const QString &documentName);
    // The same for a recovered text, whose journal is made at once from the text shown;
    // inherited, the journal it was recovered from, goes once the new one is on disk.
    void restartRecovered(const QString &documentName, std::optional<FileStamp> stamp,
                          const std::string &inherited);
    // The text is safe or dropped: the journal goes, and nothing is recorded until restart.
    void end();

private:
    void record(std::size_t position, std::size_t removed, std::u16string_view added, EditPiece piece);
    void encodingChanged(Encoding encoding);
    void create() override;
    void disable(const std::string &why) override;
    JournalHeader header() const;

    Memo &m_memo;
    const std::shared_ptr<EditJournal *> m_self = std::make_shared<EditJournal *>(this);
    QString m_document;
    std::optional<FileStamp> m_stamp;
    // The encoding the file was read or written in, which the journal's base is decoded in.
    Encoding m_baseEncoding = Encoding::utf8();
    // The text the document started from, until its journal is made.
    std::optional<TextSnapshot> m_base;
    std::string m_inherited;
};

// A text left by a program that ended without saving it: a journal, or the file an emergency
// save wrote beside the document.
struct RecoveryOffer
{
    std::string path;
    bool emergencyFile = false;
    // "Untitled" or the full path of the document it is of.
    QString document;
    QDateTime changed;
    // The document's file no longer holds what the journal began from.
    bool fileChanged = false;
    Encoding encoding = Encoding::utf8();
    // For an edit in the question and answer editor: the block it writes back (0 for a new
    // one), else -1.
    int editItem = -1;
    FoundJournal found;
};

// The journals in folder of programs that ended without saving, oldest first, the editor's
// after the texts they may be written into. Files there that are no journal of ours, or not
// the user's own alone, are named on standard error once and left alone.
std::vector<RecoveryOffer> endedJournals(const std::string &folder);
// What waits for the file at path: an ended journal of it, or else a recovery file beside it
// newer than the file and not the same bytes (such a one goes).
std::optional<RecoveryOffer> offerFor(const std::string &folder, const QString &path);
// The question that offers it; firstLine, of the recovered text, names an untitled text or
// the question of an editor's edit.
QString recoveryQuestion(const RecoveryOffer &offer, const QString &firstLine);
struct RecoveredText
{
    // U+2029 between lines, as the text area holds it.
    QString text;
    Encoding encoding;
};

// The text the offer holds; throws EInvalidOperation when it cannot be rebuilt or exceeds
// the capacity, EFOpenError when a recovery file cannot be read.
RecoveredText recoveredText(const RecoveryOffer &offer);
// Removes what the offer is of.
void discardOffer(const RecoveryOffer &offer);
// Whether the recovered text is exactly the bytes of the file the offer is of, which then
// holds all there is to recover.
bool fileHolds(const RecoveryOffer &offer, const RecoveredText &text);
