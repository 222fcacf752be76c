// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/journalfile.h"
#include "encoding.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <string_view>

// What the text area's journal and the editor's have in common: a journal writer made at the
// first edit, in the usual folder unless told another, and the whole run without one once
// NOBREX_NO_JOURNAL is set or the first failure to write it is told (failed()).
class JournalKeeper : public QObject
{
    Q_OBJECT

public:
    bool enabled() const { return m_enabled; }
    const std::string &folder() const { return m_folder; }
    // The journal file being written, if any; for tests.
    std::string path() const;
    // Waits until every edit recorded is on disk; for tests and benchmarks.
    void flush();

Q_SIGNALS:
    // The journal could not be written and is off until the program ends.
    void failed(const QString &why);

protected:
    // folder: where journals go; empty for the usual place. name: what the note on standard
    // error calls the journal when it goes off.
    JournalKeeper(QObject *parent, std::string folder, std::string name);

    // Makes m_writer, or turns the journal off saying why.
    virtual void create() = 0;
    // Records an edit, or a piece of one, making the journal at the first; false when none is
    // kept now.
    bool append(std::size_t position, std::size_t removed, std::u16string_view added, EditPiece piece);
    // The text is safe or dropped: the journal goes, and nothing is recorded until the next
    // start.
    void finish();
    virtual void disable(const std::string &why);
    // A header with this run's boot, process and the encoding named.
    static JournalHeader headerIn(Encoding encoding);

    std::string m_folder;
    bool m_enabled = true;
    // Whether edits are recorded.
    bool m_active = false;
    std::unique_ptr<JournalWriter> m_writer;

private:
    std::string m_name;
};

// How a journal's header names an encoding, and back.
std::string encodingName(Encoding encoding);
Encoding encodingNamed(const std::string &name);
