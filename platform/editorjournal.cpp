// SPDX-License-Identifier: GPL-3.0-or-later
#include "editorjournal.h"

#include "document/faqformat.h"
#include "memo.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

std::u16string unitsOf(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}

} // namespace

EditorJournal::EditorJournal(Memo &question, Memo &answer, std::string folder)
    : QObject(&question), m_question(question), m_answer(answer),
      m_folder(folder.empty() ? journalFolder() : std::move(folder))
{
    const char *off = std::getenv("NOBREX_NO_JOURNAL");
    m_enabled = !(off && *off) && !m_folder.empty();
    if (!m_enabled)
        return;
    // As the main text's journal: the recorders left behind do nothing once this is gone.
    const auto recorder = [self = std::weak_ptr<EditorJournal *>(m_self)](bool inAnswer) {
        return [self, inAnswer](std::size_t position, std::size_t removed, std::u16string_view added,
                                EditPiece piece) {
            if (const auto journal = self.lock()) {
                EditorJournal &j = **journal;
                // The answer comes after the question and the break between them.
                const std::size_t offset = inAnswer ? std::size_t(j.m_question.document()->characterCount()) : 0;
                j.record(offset, position, removed, added, piece);
            }
        };
    };
    m_question.setEditRecorder(recorder(false));
    m_answer.setEditRecorder(recorder(true));
}

EditorJournal::~EditorJournal() = default;

std::u16string EditorJournal::text() const
{
    return unitsOf(m_question.document()->toRawText()) + EditorTextBreak
           + unitsOf(m_answer.document()->toRawText());
}

void EditorJournal::begin(const QString &document, int editItem, const std::string &read,
                          const std::string &inherited)
{
    end();
    if (!m_enabled)
        return;
    static const std::string bootId = currentBootId();
    m_header = {};
    m_header.bootId = bootId;
    m_header.pid = ::getpid();
    m_header.document = document.toStdString();
    m_header.encoding = m_question.encoding() == Encoding::utf8() ? "UTF-8" : "Windows-1252";
    m_header.editItem = editItem;
    m_header.editRead = read;
    m_base = text();
    m_active = true;
    if (inherited.empty())
        return;
    create();
    if (m_writer && m_writer->failure().empty())
        removeJournal(inherited);
}

void EditorJournal::end()
{
    if (m_writer) {
        m_writer->finish();
        m_writer.reset();
    }
    m_active = false;
}

std::string EditorJournal::path() const
{
    return m_writer ? m_writer->path() : std::string();
}

void EditorJournal::flush()
{
    if (m_writer)
        m_writer->flush();
}

void EditorJournal::create()
{
    TextStore base;
    base.replace(0, 0, m_base);
    try {
        m_writer = std::make_unique<JournalWriter>(m_folder, m_header, base.snapshot());
    } catch (const std::exception &error) {
        disable(error.what());
        return;
    }
    // No file holds the text it starts from: nothing is worth recording until that is on disk.
    m_writer->flush();
}

void EditorJournal::record(std::size_t offset, std::size_t position, std::size_t removed,
                           std::u16string_view added, EditPiece piece)
{
    if (!m_active)
        return;
    if (!m_writer) {
        create();
        if (!m_writer)
            return;
    }
    if (!m_writer->append(std::uint32_t(offset + position), std::uint32_t(removed), added, piece)) {
        disable(m_writer->failure());
        return;
    }
    // A block is small: its journal starts over from the whole text now and then.
    constexpr std::uint64_t Bound = 4 << 20;
    if (piece == EditPiece::Last && m_writer->size() > Bound && !m_writer->snapshotPending()) {
        TextStore now;
        now.replace(0, 0, text());
        m_writer->snapshot(now.snapshot());
    }
}

void EditorJournal::disable(const std::string &why)
{
    if (!m_enabled)
        return;
    m_enabled = false;
    m_active = false;
    std::fprintf(stderr, "nobrex: the editor's journal off: %s\n", why.c_str());
    Q_EMIT failed(QString::fromStdString(why));
}

std::string blockBytes(const Block &block)
{
    std::string bytes;
    for (const std::string &line : block.question)
        bytes += line + "\r\n";
    bytes += std::string(AnswerDivider) + "\r\n";
    for (const std::string &line : block.answer)
        bytes += line + "\r\n";
    return bytes;
}

Block blockOf(const std::string &bytes)
{
    Block block;
    bool inAnswer = false;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = std::min(bytes.find("\r\n", at), bytes.size());
        const std::string line = bytes.substr(at, end - at);
        at = end + 2;
        if (!inAnswer && line == AnswerDivider)
            inAnswer = true;
        else
            (inAnswer ? block.answer : block.question).push_back(line);
    }
    return block;
}
