// SPDX-License-Identifier: GPL-3.0-or-later
#include "editorjournal.h"

#include "document/faqformat.h"
#include "memo.h"

namespace {

std::u16string unitsOf(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}

// The characters text holds: those it shows less the breaks of its cuts.
std::size_t heldSize(const Memo &text)
{
    return std::size_t(text.document()->characterCount() - 1)
           - (text.shown().showsPieces() ? text.shown().cuts().size() : 0);
}

} // namespace

EditorJournal::EditorJournal(Memo &question, Memo &answer, std::string folder)
    : JournalKeeper(&question, std::move(folder), "the editor's journal"), m_question(question),
      m_answer(answer)
{
    if (!m_enabled)
        return;
    // As the main text's journal: the recorders left behind do nothing once this is gone.
    const auto recorder = [self = std::weak_ptr<EditorJournal *>(m_self)](bool inAnswer) {
        return [self, inAnswer](std::size_t position, std::size_t removed, std::u16string_view added,
                                EditPiece piece) {
            if (const auto journal = self.lock()) {
                EditorJournal &j = **journal;
                // The answer comes after the question and the break between them.
                const std::size_t offset = inAnswer ? heldSize(j.m_question) + 1 : 0;
                j.record(offset, position, removed, added, piece);
            }
        };
    };
    m_question.textCopy().setRecorder(recorder(false));
    m_answer.textCopy().setRecorder(recorder(true));
}

EditorJournal::~EditorJournal() = default;

std::u16string EditorJournal::text() const
{
    return unitsOf(m_question.shown().textWithoutCuts()) + EditorTextBreak
           + unitsOf(m_answer.shown().textWithoutCuts());
}

void EditorJournal::begin(const QString &document, int editItem, const std::string &read,
                          const std::string &inherited)
{
    end();
    if (!m_enabled)
        return;
    m_header = headerIn(m_question.textCopy().encoding());
    m_header.document = document.toStdString();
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
    if (!append(offset + position, removed, added, piece))
        return;
    // A block is small: its journal starts over from the whole text now and then.
    constexpr std::uint64_t Bound = 4 << 20;
    if (piece == EditPiece::Last && m_writer->size() > Bound && !m_writer->snapshotPending()) {
        TextStore now;
        now.replace(0, 0, text());
        m_writer->snapshot(now.snapshot());
    }
}

std::string readBlockBytes(const Block &block)
{
    return blockBytes(block).substr(BlockSeparator.size() + LineBreak.size());
}

Block blockOf(const std::string &bytes)
{
    Block block;
    bool inAnswer = false;
    forEachLine(bytes, [&](std::string_view line) {
        if (!inAnswer && isAnswerDivider(line))
            inAnswer = true;
        else
            (inAnswer ? block.answer : block.question).emplace_back(line);
    });
    return block;
}
