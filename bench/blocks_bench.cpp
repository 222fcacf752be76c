// SPDX-License-Identifier: GPL-3.0-or-later
// The block commands: a line inserted into the text area, and the real forms' Remove, Edit +
// Ok, selecting, moving and undoing, beside a plain scan of the same bytes.
#include "areas.h"
#include "textwindow.h"

#include "app/editor/nobrex.h"
#include "document/blocks.h"
#include "document/faqformat.h"
#include "document/questionindex.h"
#include "forms/FAQmain.h"
#include "forms/QAmenu.h"
#include "platform/dialogs.h"
#include "platform/guard.h"
#include "platform/listbox.h"
#include "platform/memo.h"

#include <QAction>
#include <QPushButton>

#include <memory>

namespace {

// A line inserted in the middle of the text, with its change event; it is removed again
// outside the timing.
void BM_Insert(benchmark::State &state)
{
    TextWindow &window = loadedWindow(state);
    Memo *memo = window.memo;
    const int middle = memo->count() / 2;
    for (auto _ : state) {
        memo->insert(middle, "A line inserted by a block command, in the middle of the text.");
        settle();
        state.PauseTiming();
        memo->remove(middle);
        settle();
        state.ResumeTiming();
    }
    if (memo->textCopy().text() != loadedText() || !listFollowsText(window))
        state.SkipWithError("the text or the list went astray");
}

// Answers for the user, should a block command ever ask, and keeps any error box.
class SilentDialogs : public Dialogs
{
public:
    Reply askYesNo(const QString &, const QString &) override { return Reply::No; }
    int askChoice(const QString &, const QString &, const QStringList &) override { return 1; }
    void showError(const QString &, const QString &text) override { errors << text; }
    void showInformation(const QString &, const QString &) override {}
    std::optional<FileDialogResult> runFileDialog(const FileDialogRequest &) override
    {
        return std::nullopt;
    }

    QStringList errors;
};

// The program's forms as start-up creates them, the main window shown with the document.
class Forms
{
public:
    Forms(int kilobytes, Script documentScript) : script(documentScript)
    {
        Dialogs::install(&dialogs);
        setApplicationTitle(QStringLiteral("Nobrex"));
        createForms();
        FAQForm->show();
        FAQForm->FAQtext->load(faqFile(kilobytes, documentScript));
        settle();
    }
    ~Forms()
    {
        destroyForms();
        Dialogs::install(nullptr);
    }
    Forms(const Forms &) = delete;
    Forms &operator=(const Forms &) = delete;

    // An entry number in the middle of the list.
    static int middleEntry() { return FAQForm->FaqList->count() / 2; }

    bool intact(const std::string &text) const
    {
        return dialogs.errors.isEmpty() && FAQForm->FAQtext->textCopy().text() == text
               && FAQForm->FaqList->items() == questionEntries(*FAQForm->FAQtext);
    }

    SilentDialogs dialogs;
    const Script script;
};

std::unique_ptr<Forms> forms;
int formsSize = 0;

Forms &loadedForms(const benchmark::State &state)
{
    const int kilobytes = int(state.range(0));
    if (!forms || formsSize != kilobytes || forms->script != scriptOf(state)) {
        forms.reset();
        forms = std::make_unique<Forms>(kilobytes, scriptOf(state));
        formsSize = kilobytes;
    }
    return *forms;
}

// "&Remove" on the selected block; the block goes back in outside the timing.
void BM_Remove(benchmark::State &state)
{
    Forms &session = loadedForms(state);
    Memo &text = *FAQForm->FAQtext;
    const int k = Forms::middleEntry();
    const int start = LocateBlock(text, k).value_or(0);
    std::vector<std::string> block{text.line(start)};
    for (int i = start + 1; i < text.count() && !isBlockSeparator(text.line(i)); ++i)
        block.push_back(text.line(i));

    for (auto _ : state) {
        state.PauseTiming();
        FAQForm->FaqList->setSelectedIndex(k);
        settle();
        state.ResumeTiming();
        FAQForm->Remove->click();
        settle();
        state.PauseTiming();
        for (auto line = block.rbegin(); line != block.rend(); ++line)
            text.insert(start, *line);
        settle();
        state.ResumeTiming();
    }
    if (!session.intact(faqText(int(state.range(0)), session.script)))
        state.SkipWithError("the text or the list went astray");
}

// "&Edit" on the selected block, then "&Ok" in the editor without a change: the block is
// read, and then deleted and inserted again line by line.
void BM_EditOk(benchmark::State &state)
{
    Forms &session = loadedForms(state);
    const int k = Forms::middleEntry();
    for (auto _ : state) {
        state.PauseTiming();
        FAQForm->FaqList->setSelectedIndex(k);
        settle();
        state.ResumeTiming();
        FAQForm->EditBut->click();
        settle();
        QAForm->EditDone->trigger();
        settle();
    }
    if (!session.intact(faqText(int(state.range(0)), session.script)) || QAForm->isVisible())
        state.SkipWithError("the text or the list went astray");
}

// Selecting the middle entry, coming from the first: its block is brought into view.
void BM_Select(benchmark::State &state)
{
    const int size = int(state.range(0));
    Forms &session = loadedForms(state);
    ListBox *list = FAQForm->FaqList;
    Memo *text = FAQForm->FAQtext;
    const int k = Forms::middleEntry();
    const bool modified = text->isModified();
    for (auto _ : state) {
        state.PauseTiming();
        list->setSelectedIndex(1);
        settle();
        state.ResumeTiming();
        list->setSelectedIndex(k);
        settle();
    }
    const int heading = LocateBlock(*text, k).value_or(0) + 1;
    if (text->textCursor().blockNumber() != heading
        || text->cursorForPosition({1, 1}).blockNumber() != heading - 1)
        state.SkipWithError("the block was not brought into view");
    else if (text->isModified() != modified || !session.intact(faqText(size, session.script)))
        state.SkipWithError("the text or the list went astray");
}

// Ctrl+Down on the middle entry; Ctrl+Up puts the block back outside the timing.
void BM_Move(benchmark::State &state)
{
    const int size = int(state.range(0));
    Forms &session = loadedForms(state);
    ListBox *list = FAQForm->FaqList;
    const int k = Forms::middleEntry();
    for (auto _ : state) {
        state.PauseTiming();
        list->setSelectedIndex(k);
        settle();
        state.ResumeTiming();
        sendKey(list, Qt::Key_Down, Qt::ControlModifier);
        settle();
        state.PauseTiming();
        if (list->selectedIndex() != k + 1) {
            state.SkipWithError("the block did not move");
            break;
        }
        sendKey(list, Qt::Key_Up, Qt::ControlModifier);
        settle();
        state.ResumeTiming();
    }
    if (!state.error_occurred() && (list->selectedIndex() != k || !session.intact(faqText(size, session.script))))
        state.SkipWithError("the text or the list went astray");
}

// Ctrl+Z in the text area after "&Remove" on the middle block, which runs outside the timing.
void BM_UndoRemove(benchmark::State &state)
{
    const int size = int(state.range(0));
    Forms &session = loadedForms(state);
    const int k = Forms::middleEntry();
    const int blocks = FAQForm->FaqList->count();
    for (auto _ : state) {
        state.PauseTiming();
        FAQForm->FaqList->setSelectedIndex(k);
        FAQForm->Remove->click();
        settle();
        if (FAQForm->FaqList->count() != blocks - 1) {
            state.SkipWithError("the block was not removed");
            break;
        }
        state.ResumeTiming();
        sendKey(FAQForm->FAQtext, Qt::Key_Z, Qt::ControlModifier);
        settle();
    }
    if (!state.error_occurred() && !session.intact(faqText(size, session.script)))
        state.SkipWithError("the text or the list went astray");
}

const Case Insert{"Insert/Memo", BM_Insert, Step::Insert};
const Case Remove{"Remove/Form", BM_Remove, Step::Remove};
const Case EditOk{"EditOk/Form", BM_EditOk, Step::EditOk};
const Case Select{"Select/Form", BM_Select, Step::Select};
const Case Move{"Move/Form", BM_Move, Step::Move};
const Case UndoRemove{"UndoRemove/Form", BM_UndoRemove, Step::UndoRemove};

} // namespace

void closeForms()
{
    forms.reset();
}

std::vector<Row> blockRows()
{
    return {
        {Place::Insert, "insert a line", &Insert, &ScanFloor, EveryFaq},
        {Place::Remove, "Remove", &Remove, &ScanFloor, {Mb6, Mb6Utf8}, millisecondsAtMost(40)},
        {Place::EditOk, "Edit, Ok", &EditOk, &ScanFloor, {Mb6, Mb6Utf8}, millisecondsAtMost(40)},
        {Place::Select, "select an entry", &Select, &ScanFloor, {Mb6}},
        {Place::Select, "select an entry", &Select, &ScanFloor, {Mb30}, millisecondsAtMost(2)},
        {Place::Move, "move a block down", &Move, &ScanFloor, {Mb6}, millisecondsAtMost(40)},
        {Place::Move, "move a block down", &Move, &ScanFloor, {Mb30}},
        {Place::UndoRemove, "undo a Remove", &UndoRemove, &ScanFloor, {Mb6}, millisecondsAtMost(40)},
        {Place::UndoRemove, "undo a Remove", &UndoRemove, &ScanFloor, {Mb30}},
    };
}
