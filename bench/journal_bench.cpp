// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of edits: typing and Replace all journalled, beside the same without it; a
// recovery after a killed run, beside a load; and the journal's size beside the bytes typed.
#include "areas.h"
#include "textwindow.h"

#include "document/textstore.h"
#include "platform/editjournal.h"
#include "platform/encoding.h"
#include "platform/memo.h"
#include "storage/journalfile.h"

#include <filesystem>
#include <optional>

namespace {

// The loaded window's text journalled, as the main window's is, from its first edit on; the
// journal, made by a first keystroke and its snapshot on disk, is ready before any timing.
class JournalOn
{
public:
    explicit JournalOn(Memo &memo)
    {
        const std::string folder = scratchFile("journals");
        std::filesystem::remove_all(folder);
        m_journal = new EditJournal(memo, folder);
        m_journal->restart(QStringLiteral("Untitled"));
        QTextCursor cursor = memo.textCursor();
        cursor.insertText(QStringLiteral("x"));
        cursor.deletePreviousChar();
        m_journal->flush();
        settle();
    }
    ~JournalOn()
    {
        m_journal->end();
        delete m_journal;
    }
    JournalOn(const JournalOn &) = delete;
    JournalOn &operator=(const JournalOn &) = delete;
    EditJournal &journal() { return *m_journal; }

private:
    EditJournal *m_journal;
};

void BM_JournalledKeystroke(benchmark::State &state)
{
    const JournalOn journal(*loadedWindow(state).memo);
    typeInMiddleHeading(state);
}

void BM_JournalledReplaceAll(benchmark::State &state)
{
    const JournalOn journal(*loadedWindow(state).memo);
    replaceEveryQuestion(state);
}

// The text the recovery benchmark journals into the store: the document as the text area
// holds it, 10,000 one-character edits at random places after the journal's snapshot of it.
void journalEdits(const std::string &folder, const std::string &text, TextStore &store)
{
    {
        const QString units = Encoding::detect(text).decodeText(text);
        QString held = units;
        held.replace(QChar(u'\n'), QChar::ParagraphSeparator);
        store.replace(0, 0, std::u16string_view(reinterpret_cast<const char16_t *>(held.utf16()), std::size_t(held.size())));
    }
    JournalWriter writer(folder, {currentBootId(), 1, "untitled", "UTF-8", -1, 0, 0, -1, ""}, store.snapshot());
    std::uint64_t seed = 1;
    for (int edit = 0; edit < 10000; ++edit) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const std::size_t at = std::size_t(seed >> 33) % store.size();
        const char16_t key = u'a' + char16_t(edit % 26);
        store.replace(at, 0, std::u16string_view(&key, 1));
        writer.append(std::uint32_t(at), 0, std::u16string_view(&key, 1));
    }
    writer.flush();
}

// The text of a 30 MB document rebuilt from the journal a killed run left, 10,000 edits
// after its snapshot, and shown in the text area, as Recover does.
void BM_Recover(benchmark::State &state)
{
    const std::string folder = scratchFile("recovered");
    std::filesystem::remove_all(folder);
    TextStore store;
    journalEdits(folder, faqText(int(state.range(0)), scriptOf(state)), store);
    TextWindow window;
    std::size_t recovered = 0;
    for (auto _ : state) {
        const std::vector<RecoveryOffer> offers = endedJournals(folder);
        if (offers.size() != 1) {
            state.SkipWithError("the journal was not found");
            break;
        }
        const RecoveredText back = recoveredText(offers[0]);
        window.memo->recover(back.text, back.encoding);
        settle();
        recovered = std::size_t(window.memo->document()->characterCount() - 1);
    }
    if (recovered != store.size())
        state.SkipWithError("the recovered text is not the journalled one");
}

// The journal's size after an hour of typing, 10,000 keys, beside the bytes typed.
void BM_JournalSize(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    JournalOn journal(*window.memo);
    double kib = 0;
    for (auto _ : state) {
        for (int key = 0; key < 10000; ++key)
            pressKey(window.memo, Qt::Key_A, QStringLiteral("a"));
        journal.journal().flush();
        kib = double(std::filesystem::file_size(journal.journal().path())) / 1024;
    }
    state.counters["KiB"] = kib;
    window.memo->load(faqFile(int(state.range(0)), scriptOf(state)));
    settle();
}

void BM_TypedSize(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(state.iterations());
    state.counters["KiB"] = 10000.0 / 1024;
}

const Case JournalledKeystroke{"Keystroke/Journal", BM_JournalledKeystroke, Step::JournalledKeystroke};
const Case JournalledReplaceAll{"ReplaceAll/Journal", BM_JournalledReplaceAll, Step::JournalledReplaceAll};
const Case Recover{"Recover/Journal", BM_Recover, Step::Recover, Clock::Real, 2};
const Case JournalSize{"JournalSize/Journal", BM_JournalSize, Step::JournalSize, Clock::Real, 1, 1};
const Case TypedSize{"JournalSize/Typed", BM_TypedSize, Step::JournalSize, Clock::Real, 1, 1};

} // namespace

std::vector<Row> journalRows()
{
    return {
        {Place::JournalledKeystroke, "keystroke, journalled", &JournalledKeystroke, &KeystrokeMemo, {Mb6, Mb30},
         millisecondsBeyondFloor(0.02)},
        {Place::JournalledReplaceAll, "Replace all, a word once per block, journalled", &JournalledReplaceAll,
         &ReplaceAllMemo, {Mb6, Mb30}, ratioAtMost(1.2)},
        {Place::Recover, "recover, 10,000 edits after the snapshot", &Recover, &LoadMemo, {Mb30}, ratioAtMost(1.5)},
        {Place::JournalSize, "journal after 10,000 keys", &JournalSize, &TypedSize, {Mb6}, {}, "KiB"},
    };
}
