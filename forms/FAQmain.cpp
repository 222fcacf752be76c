// SPDX-License-Identifier: GPL-3.0-or-later
#include "FAQmain.h"

#include "About.h"
#include "FAQrecovery.h"
#include "QAmenu.h"
#include "document/blocks.h"
#include "storage/journalfile.h"
#include "storage/recovery.h"
#include "platform/editjournal.h"
#include "platform/editorjournal.h"
#include "platform/externalend.h"
#include "platform/findbar.h"
#include "platform/form.h"
#include "platform/guard.h"
#include "platform/ignoredproblems.h"
#include "platform/listbox.h"
#include "platform/memo.h"
#include "platform/problembar.h"
#include "platform/problemnote.h"
#include "platform/spelling.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

TFAQForm *FAQForm = nullptr;

namespace {

const QString CaptionPrefix = QStringLiteral("Nobrex - ");
const char ManualFile[] = "Manual.txt";

QString stateFolderName()
{
    return QString::fromStdString(stateFolder());
}

} // namespace

TFAQForm::TFAQForm()
{
    FAQForm = this;
    setFont(formFont());
    createMenus();
    createControls();
    // The designed client area is 484 by 395 below the menu bar, at (200, 117), not centred.
    move(200, 117);
    resize(484, 395 + MainMenu1->sizeHint().height());
    fitOnScreen();

    Journal = new EditJournal(*FAQtext);
    // Told after the edit that found it, never inside it.
    connect(Journal, &EditJournal::failed, this, [this](const QString &why) noexcept {
        runGuarded([&] {
            Dialogs::current().showInformationOver(
                this, applicationTitle(),
                tr("Nobrex cannot keep a journal of your edits (%1), so a crash would lose "
                   "what you type from now on. What the journal already holds stays until the "
                   "text is saved. Until Nobrex ends, save often.")
                    .arg(why));
        });
    }, Qt::QueuedConnection);
    setCurrentFile(Untitled, Became::Loaded);

    auto *outside = new ExternalEnd(this);
    connect(outside, &ExternalEnd::ending, this, [this, outside]() noexcept {
        if (!runUnattended([this] { EmergencySave(); }))
            outside->reportLoss();
    });
}

void TFAQForm::fitOnScreen()
{
    // The frame is not known before the window manager draws it; the design's serves: 4
    // pixels on three sides, 23 above for the caption.
    const QMargins frame(4, 23, 4, 4);
    const QRect available = screen()->availableGeometry();
    const QRect fitted = fitWithin(geometry().marginsAdded(frame), available);
    if (fitted == geometry().marginsAdded(frame))
        return;
    const QRect client = fitted.marginsRemoved(frame);
    move(client.topLeft());
    resize(client.size());
}

void TFAQForm::createMenus()
{
    MainMenu1 = menuBar();
    File = MainMenu1->addMenu(tr("&File"));
    New = File->addAction(tr("&New"), this, guarded(this, &TFAQForm::NewClick));
    //: The command: open a file.
    Open = File->addAction(tr("&Open"), this, guarded(this, &TFAQForm::OpenClick));
    Save = File->addAction(tr("&Save"), this, guarded(this, &TFAQForm::SaveClick));
    SaveAs = File->addAction(tr("Save &As"), this, guarded(this, &TFAQForm::SaveAsClick));
    N1 = File->addSeparator();
    Exit = File->addAction(tr("E&xit"), this, guarded(this, &TFAQForm::ExitClick));
    Help = MainMenu1->addMenu(tr("&Help"));
    Manual = Help->addAction(tr("&Manual"), this, guarded(this, &TFAQForm::ManualClick));
    About = Help->addAction(tr("&About"), this, guarded(this, &TFAQForm::AboutClick));
}

void TFAQForm::createControls()
{
    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createButtons(client);

    FaqList = new ListBox(client);
    FaqList->setFixedHeight(120);
    FaqList->setAccessibleName(tr("Questions"));
    // The title entry stays first: only blocks move.
    FaqList->enableMoves(1);
    FAQtext = new Memo(client);
    FAQtext->setAccessibleName(tr("FAQ text"));
    connect(FAQtext, &Memo::changed, this, guarded(this, &TFAQForm::FAQtextChange));
    connect(FAQtext, &Memo::utf8Chosen, this, guarded(this, &TFAQForm::useUtf8));
    connect(FAQtext, &Memo::questionMarksChosen, this, guarded(this, &TFAQForm::keepQuestionMarks));
    connect(FaqList, &ListBox::selected, this, guarded(this, &TFAQForm::FaqListClick));
    connect(FaqList, &ListBox::chosen, this, guarded(this, &TFAQForm::EditButClick));
    connect(FaqList, &ListBox::moveRequested, this, [this](int k, int j) noexcept {
        runGuarded([&] { FaqListMove(k, j); });
    });
    FAQtext->marks().setScope(MarkScope::Structure);
    ProblemBar1 = new ProblemBar(FAQtext, client);
    ProblemBar1->setSpelling(new SpellMarks(FAQtext, Spelling::shared(), TextShape::Faq));
    connect(&Spelling::shared(), &Spelling::noted, this, [](const QString &note) noexcept {
        runGuarded([&] { Dialogs::current().showInformation(applicationTitle(), note); });
    });
    FindBar1 = new FindBar(FAQtext, client);
    connect(FindBar1, &FindBar::matchSelected, this,
            [this](int line) noexcept { runGuarded([&] { showMatchBlock(line); }); });
    connect(ProblemBar1, &ProblemBar::lineShown, this,
            [this](int line) noexcept { runGuarded([&] { showMatchBlock(line); }); });
    connect(ProblemBar1, &ProblemBar::duplicatesChanged, this, guarded(this, &TFAQForm::flagProblemEntries));
    connect(ProblemBar1, &ProblemBar::ignoreRequested, this,
            [this](int line) noexcept { runGuarded([&] { ignoreProblem(line); }); });

    layout->addWidget(Panel1);
    layout->addWidget(FaqList);
    layout->addWidget(FAQtext, 1);
    layout->addWidget(ProblemBar1);
    layout->addWidget(FindBar1);
    setCentralWidget(client);

    setTabOrder(Add, Remove);
    setTabOrder(Remove, EditBut);
    setTabOrder(EditBut, FaqList);
    setTabOrder(FaqList, FAQtext);
    createCommands();
}

void TFAQForm::createButtons(QWidget *client)
{
    Panel1 = new QFrame(client);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedHeight(25);
    // The buttons are 57 wide, or wider where a caption needs it with a character's room on
    // either side (the style's own margins leave it touching the edges), and neighbours
    // overlap by one pixel.
    int left = 0;
    const auto makeButton = [this, &left](const QString &caption, void (TFAQForm::*handler)()) {
        auto *button = new QPushButton(caption, Panel1);
        const int width = std::max(57, captionWidth(*button) + 2 * button->fontMetrics().averageCharWidth());
        button->setGeometry(left, 0, width, 25);
        left += width - 1;
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, guarded(this, handler));
        return button;
    };
    //: The button: add a question and its answer.
    Add = makeButton(tr("&Add"), &TFAQForm::AddClick);
    //: The button: remove the selected question and its answer.
    Remove = makeButton(tr("&Remove"), &TFAQForm::RemoveClick);
    //: The button: edit the selected question and its answer.
    EditBut = makeButton(tr("&Edit"), &TFAQForm::EditButClick);
}

void TFAQForm::createCommands()
{
    // The block buttons' commands in the list's context menu, for the pointer and Shift+F10.
    const auto inListMenu = [this](const QString &caption, void (TFAQForm::*handler)()) {
        auto *action = new QAction(caption, FaqList);
        connect(action, &QAction::triggered, this, guarded(this, handler));
        FaqList->addAction(action);
    };
    inListMenu(tr("&Add"), &TFAQForm::AddClick);
    inListMenu(tr("&Edit"), &TFAQForm::EditButClick);
    inListMenu(tr("&Remove"), &TFAQForm::RemoveClick);
    // The keys are the text area's, for the whole window, and no menu item's: the menus
    // carry no shortcuts.
    const auto openFindBar = [this](QKeySequence keys, FindMode mode) {
        auto *shortcut = new QShortcut(keys, FAQtext);
        connect(shortcut, &QShortcut::activated, this,
                [this, mode]() noexcept { runGuarded([&] { FindBar1->open(mode); }); });
    };
    openFindBar(QKeySequence(Qt::CTRL | Qt::Key_F), FindMode::Find);
    openFindBar(QKeySequence(Qt::CTRL | Qt::Key_H), FindMode::Replace);
    // Undo and redo are the text's wherever the keyboard is in the window: the list, the
    // buttons, or a find field with nothing of its own to undo. The text area and the fields
    // claim the keys first when they have a use for them.
    const auto onKeys = [this](QKeySequence keys, auto action) {
        auto *shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [action]() noexcept { runGuarded(action); });
    };
    onKeys(QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { FAQtext->undo(); });
    onKeys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] { FAQtext->redo(); });
    onKeys(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { FAQtext->redo(); });
    onKeys(QKeySequence(Qt::Key_F8), [this] { ProblemBar1->goToNext(); });
    onKeys(QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { ProblemBar1->goToPrevious(); });
    onKeys(QKeySequence(Qt::Key_F7), [this] { ProblemBar1->goToNextMisspelt(); });
    onKeys(QKeySequence(Qt::SHIFT | Qt::Key_F7), [this] { ProblemBar1->goToPreviousMisspelt(); });
    // The usual keys of a document window, beside the menus, whose items show none.
    const auto alsoOnKeys = [this](QKeySequence keys, QAction *command) {
        connect(new QShortcut(keys, this), &QShortcut::activated, command, &QAction::trigger);
    };
    alsoOnKeys(QKeySequence(Qt::CTRL | Qt::Key_N), New);
    alsoOnKeys(QKeySequence(Qt::CTRL | Qt::Key_O), Open);
    alsoOnKeys(QKeySequence(Qt::CTRL | Qt::Key_S), Save);
    alsoOnKeys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), SaveAs);
    alsoOnKeys(QKeySequence(Qt::CTRL | Qt::Key_Q), Exit);
    alsoOnKeys(QKeySequence(Qt::Key_F1), Manual);
}

void TFAQForm::applyCaption()
{
    // "Untitled" is also the name the dialogs and journals know a new document by.
    const QString name = SaveDialog.FileName();
    setCaption(*this, CaptionPrefix + (name == Untitled ? tr("Untitled") : name));
}

void TFAQForm::setCurrentFile(const QString &name, Became how,
                              const std::optional<RecoveredJournal> &recovered)
{
    SaveDialog.setFileName(name);
    if (how == Became::Manual)
        //: The main window's caption while it shows the manual.
        setCaption(*this, tr("Manual"));
    else if (how != Became::Saved)
        applyCaption();
    if (how == Became::Loaded || how == Became::Manual) {
        showIgnoredProblems();
        Spelling::shared().openDocument(name == Untitled ? QString() : name, FAQtext->textCopy().snapshot());
    }
    if (how == Became::SavedAs)
        Spelling::shared().renameDocument(name);
    // The lines ignored go with the text to its new name.
    if (how == Became::SavedAs && !FAQtext->nearMisses().ignored().empty())
        writeIgnoredProblems(stateFolderName(), name, FAQtext->nearMisses().ignored());
    if (recovered)
        Journal->restartRecovered(name, recovered->stamp, recovered->inherited);
    else
        Journal->restart(name);
}

void TFAQForm::showLoaded(const QString &fileName, LoadedPart part)
{
    documentReplaced();
    if (part == LoadedPart::Whole) {
        setCurrentFile(fileName, Became::Loaded);
        return;
    }
    // A Save under the file's own name would replace it by the shortened text.
    setCurrentFile(Untitled, Became::Loaded);
    Dialogs::current().showInformation(
        applicationTitle(),
        tr("The file holds a NUL byte: only the text before it was loaded, and the file "
           "itself is left as it was."));
}

void TFAQForm::showMatchBlock(int line)
{
    // Quietly: a selection the user makes brings the block into view, which would take the
    // caret off the match.
    const QSignalBlocker quiet(FaqList);
    FaqList->setSelectedIndex(FAQtext->questionIndex().blockAt(line));
}

void TFAQForm::promptToSave()
{
    if (!FAQtext->isModified())
        return;
    switch (Dialogs::current().askYesNo(
        QStringLiteral("Nobrex"), tr("The current file has been changed. Save changes?"))) {
    case Reply::Yes:
        SaveClick();
        break;
    case Reply::No:
        break;
    case Reply::Cancel:
        throw EAbort();
    }
}

void TFAQForm::documentReplaced()
{
    QAForm->documentReplaced();
    ProblemBar1->startDocument();
}

void TFAQForm::ExitClick()
{
    close();
}

void TFAQForm::OpenClick()
{
    promptToSave();
    if (!OpenDialog.Execute())
        return;
    if (documentHeldElsewhere(Journal->folder(), OpenDialog.FileName().toStdString())
        && Dialogs::current().askChoice(
               applicationTitle(),
               tr("%1 is open in another Nobrex, with changes not yet saved there. A save here "
                  "and a save there would each replace the other's. Open it all the same?")
                   .arg(OpenDialog.FileName()),
               {tr("Open"), tr("Cancel")}) != 0)
        return;
    if (const std::optional<RecoveryOffer> offer = offerFor(Journal->folder(), OpenDialog.FileName()))
        if (RecoveryPrompt(*this).offer(*offer, RecoveryPrompt::SaveFirst::Asked)
            == RecoveryPrompt::Offered::Recovered)
            return;
    showLoaded(OpenDialog.FileName(), FAQtext->load(OpenDialog.FileName().toStdString()));
}

void TFAQForm::SaveAsClick()
{
    if (!SaveDialog.Execute())
        return;
    FAQtext->textCopy().save(SaveDialog.FileName().toStdString());
    FAQtext->setModified(false);
    setCurrentFile(SaveDialog.FileName(), Became::SavedAs);
}

void TFAQForm::AddClick()
{
    QAForm->beginAdd(*FAQtext, SaveDialog.FileName());
}

void TFAQForm::useUtf8()
{
    if (FAQtext->textCopy().encoding() != Encoding::utf8() && !FAQtext->becomeUtf8())
        throw EAbort();
    QAForm->Question->textCopy().setEncoding(Encoding::utf8());
    QAForm->Answer->textCopy().setEncoding(Encoding::utf8());
    // The entries hold the lines' bytes, which are others in UTF-8.
    FaqList->clear();
    FAQtextChange();
}

void TFAQForm::keepQuestionMarks()
{
    for (Memo *memo : {FAQtext, QAForm->Question, QAForm->Answer})
        memo->setLacking(Memo::Lacking::QuestionMark);
}

void TFAQForm::FAQtextChange()
{
    FaqList->setEncoding(FAQtext->textCopy().encoding());
    FaqList->showIndex(FAQtext->questionIndex(), *FAQtext);
    flagProblemEntries();
}

void TFAQForm::flagProblemEntries()
{
    // A problem flags the block that holds it: the one it breaks, or the one that took in
    // the block a broken separator merged away.
    std::map<int, QString> notes;
    const QuestionIndex &index = FAQtext->questionIndex();
    const NearMisses &problems = FAQtext->nearMisses();
    for (const int line : problems.lines()) {
        const int k = index.blockAt(line);
        if (!notes.contains(k)) {
            notes[k] = tr("Has a structure problem: line %1, %2")
                           .arg(line + 1)
                           .arg(problemNote(problems.problemOf(*FAQtext, line)));
        }
    }
    for (const auto &[k, note] : ProblemBar1->duplicateFlags())
        notes.try_emplace(k, note);
    FaqList->setFlags(std::move(notes));
}

void TFAQForm::showIgnoredProblems()
{
    const QString name = SaveDialog.FileName();
    FAQtext->setIgnoredProblems(name == Untitled ? std::set<std::string>()
                                                 : readAllIgnoredProblems(stateFolderName(), name));
    ProblemBar1->recount();
    flagProblemEntries();
}

void TFAQForm::ignoreProblem(int line)
{
    const std::string text = FAQtext->line(line);
    std::set<std::string> texts = FAQtext->nearMisses().ignored();
    texts.insert(text);
    FAQtext->setIgnoredProblems(texts);
    ProblemBar1->recount();
    flagProblemEntries();
    FAQtext->setFocus();
    // An untitled text keeps them while it is shown.
    if (SaveDialog.FileName() != Untitled)
        addIgnoredProblem(stateFolderName(), SaveDialog.FileName(), text);
}

void TFAQForm::SaveClick()
{
    // Cancelling the dialog ends the command and, through EAbort, whatever prompted it, so
    // that a Yes is never followed by losing the text the user wanted saved.
    if (SaveDialog.FileName() == Untitled) {
        if (!SaveDialog.Execute())
            throw EAbort();
    } else {
        confirmSaveOverChange();
    }
    FAQtext->textCopy().save(SaveDialog.FileName().toStdString());
    FAQtext->setModified(false);
    setCurrentFile(SaveDialog.FileName(), Became::Saved);
}

void TFAQForm::confirmSaveOverChange()
{
    const QString name = SaveDialog.FileName();
    if (!FAQtext->textCopy().changedOnDisk(name.toStdString()))
        return;
    const int save = Dialogs::current().askChoice(
        applicationTitle(),
        tr("'%1' has changed on disk since it was opened. Save over it?").arg(QFileInfo(name).fileName()),
        {tr("&Save"), tr("&Cancel")});
    if (save != 0)
        throw EAbort();
}

void TFAQForm::NewClick()
{
    promptToSave();
    FAQtext->clear();
    FaqList->clear();
    flagProblemEntries();
    documentReplaced();
    setCurrentFile(Untitled, Became::Loaded);
}

void TFAQForm::RemoveClick()
{
    const int k = FaqList->selectedIndex();
    if (k <= 0)
        return;
    const Memo::UndoStep oneStep(*FAQtext);
    EraseBlock(*FAQtext, k);
}

void TFAQForm::EditButClick()
{
    const int k = FaqList->selectedIndex();
    if (k <= 0)
        return;
    QAForm->beginEdit(*FAQtext, SaveDialog.FileName(), k, ReadBlock(*FAQtext, k));
}

void TFAQForm::AboutClick()
{
    AboutForm->exec();
}

void TFAQForm::ManualClick()
{
    promptToSave();
    FAQtext->load(ManualFile);
    documentReplaced();
    // The manual counts as untitled, so no Save can write it over the document shown before.
    setCurrentFile(Untitled, Became::Manual);
}

void TFAQForm::FormClose(CloseAction &)
{
    promptToSave();
}

void TFAQForm::FaqListClick()
{
    FAQtext->showBlock(FaqList->selectedIndex());
}

void TFAQForm::FaqListMove(int k, int j)
{
    const Memo::UndoStep oneStep(*FAQtext);
    // The rebuilds during the move leave nothing selected; the moved block's entry is chosen
    // anew, which also brings the block into view.
    if (MoveBlock(*FAQtext, k, j))
        FaqList->setSelectedIndex(j);
}

void TFAQForm::RecoverJournals()
{
    RecoveryPrompt(*this).offerEnded();
}

void TFAQForm::EmergencySave()
{
    RecoveryPlaces places;
    if (SaveDialog.FileName() != Untitled)
        places.document = SaveDialog.FileName().toStdString();
    places.home = QDir::homePath().toStdString();
    places.state = stateFolder();

    std::string lost;
    const auto keep = [&](std::string_view text, RecoveryKind kind) {
        try {
            const std::string name = saveRecoveryFile(text, places, kind);
            std::fprintf(stderr, "nobrex: %s written to %s\n",
                         kind == RecoveryKind::Text ? "unsaved text" : "the editor's block",
                         name.c_str());
        } catch (const ERecoveryLost &failure) {
            lost += (lost.empty() ? "" : "\n") + std::string(failure.what());
        }
    };
    // Every change undone leaves the file's own bytes, which need no copy.
    if (FAQtext->isModified() && !(places.document && FAQtext->textCopy().holdsFile(*places.document)))
        keep(FAQtext->textCopy().text(), RecoveryKind::Text);
    if (const std::optional<std::string> block = QAForm ? QAForm->unwrittenBlock() : std::nullopt)
        keep(*block, RecoveryKind::EditorBlock);
    if (!lost.empty())
        throw ERecoveryLost(lost);
    // The text is in its file or a recovery file; the journal would only offer it twice.
    Journal->end();
    if (QAForm)
        QAForm->Journal->end();
}

void TFAQForm::closeEvent(QCloseEvent *event)
{
    CloseAction action = CloseAction::Hide;
    if (!runGuarded([&] { FormClose(action); })) {
        event->ignore();
        return;
    }
    event->accept();
    Journal->end();
    // The editor's edit goes with the program, as it always did when it ended in order.
    QAForm->Journal->end();
    // The program ends with its main window, whatever other windows are open.
    QCoreApplication::quit();
}
