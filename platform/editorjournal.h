// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/blocks.h"
#include "journalkeeper.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

class Memo;

// The journal of what the question and answer editor holds, kept as the main text's is: each
// edit of the question or the answer on disk before control returns to the event loop, whole
// or not at all. Its text is the question, EditorTextBreak and the answer; its header names
// the document, the block the editor writes back and the block as it was read. It is made at
// the first edit after the editor opens, and ends when the editor closes.
class EditorJournal : public JournalKeeper
{
    Q_OBJECT

public:
    // folder: where journals go; empty for the usual place.
    EditorJournal(Memo &question, Memo &answer, std::string folder = {});
    ~EditorJournal() override;

    // The editor now holds an edit of document's block editItem (0 for a new one), read as
    // the bytes of read (empty for none). inherited: the journal this edit was recovered
    // from, which goes once the new one, made at once, is on disk.
    void begin(const QString &document, int editItem, const std::string &read,
               const std::string &inherited = {});
    // The edit is written back or dropped: its journal goes.
    void end() { finish(); }

private:
    void record(std::size_t offset, std::size_t position, std::size_t removed,
                std::u16string_view added, EditPiece piece);
    void create() override;
    std::u16string text() const;

    Memo &m_question;
    Memo &m_answer;
    const std::shared_ptr<EditorJournal *> m_self = std::make_shared<EditorJournal *>(this);
    JournalHeader m_header;
    // The text the edit started from, until its journal is made.
    std::u16string m_base;
};

// The lines of a block as the editor's journal keeps the block it read: its bytes without the
// separator; and back.
std::string readBlockBytes(const Block &block);
Block blockOf(const std::string &bytes);
