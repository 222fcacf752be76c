// SPDX-License-Identifier: GPL-3.0-or-later
#include "journalkeeper.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

// An empty folder takes journalFolder(); the journal is enabled only when that gives a folder and
// NOBREX_NO_JOURNAL is unset or empty.
JournalKeeper::JournalKeeper(QObject *parent, std::string folder, std::string name)
    : QObject(parent), m_folder(folder.empty() ? journalFolder() : std::move(folder)), m_name(std::move(name))
{
    const char *off = std::getenv("NOBREX_NO_JOURNAL");
    m_enabled = !(off && *off) && !m_folder.empty();
}

std::string JournalKeeper::path() const
{
    return m_writer ? m_writer->path() : std::string();
}

void JournalKeeper::flush()
{
    if (m_writer)
        m_writer->flush();
}

bool JournalKeeper::append(std::size_t position, std::size_t removed, std::u16string_view added,
                           EditPiece piece)
{
    if (!m_active)
        return false;
    // The writer is made lazily at the first recorded edit; create() leaves m_writer null when it
    // turns the journal off.
    if (!m_writer) {
        create();
        if (!m_writer)
            return false;
    }
    if (!m_writer->append(std::uint32_t(position), std::uint32_t(removed), added, piece)) {
        // A failed write turns the journal off for the rest of the run, so later appends return
        // false at once.
        disable(m_writer->failure());
        return false;
    }
    return true;
}

void JournalKeeper::finish()
{
    if (m_writer) {
        m_writer->finish();
        // Dropping the writer means the next start makes a fresh journal at its first edit.
        m_writer.reset();
    }
    m_active = false;
}

void JournalKeeper::disable(const std::string &why)
{
    // Keeps the note and the failed() signal to one per run.
    if (!m_enabled)
        return;
    m_enabled = false;
    m_active = false;
    std::fprintf(stderr, "nobrex: %s off: %s\n", m_name.c_str(), why.c_str());
    Q_EMIT failed(QString::fromStdString(why));
}

JournalHeader JournalKeeper::headerIn(Encoding encoding)
{
    // The boot id is read once per process and shared by every header.
    static const std::string bootId = currentBootId();
    JournalHeader header;
    header.bootId = bootId;
    header.pid = ::getpid();
    header.encoding = encodingName(encoding);
    return header;
}

std::string encodingName(Encoding encoding)
{
    return encoding == Encoding::utf8() ? "UTF-8" : "Windows-1252";
}

Encoding encodingNamed(const std::string &name)
{
    // Any name but "Windows-1252" reads as UTF-8.
    return name == "Windows-1252" ? Encoding::windows1252() : Encoding::utf8();
}
