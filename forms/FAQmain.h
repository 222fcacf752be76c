// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/dialogs.h"
#include "platform/form.h"
#include "storage/journal.h"

#include <QMainWindow>

#include <optional>
#include <string>

class EditJournal;
class FindBar;
class ListBox;
class Memo;
class ProblemBar;
class QAction;
class QFrame;
class QMenu;
class QPushButton;
enum class LoadedPart;

// The main window: the FAQ text, its question index, the block buttons and the File and
// Help menus. The document has no object of its own: its text and modified flag live in
// FAQtext, its name in SaveDialog's file name.
class TFAQForm : public QMainWindow
{
    Q_OBJECT
    // It puts a recovered text in the window's place as a load would.
    friend class RecoveryPrompt;

public:
    TFAQForm();

    QMenuBar *MainMenu1;
    QMenu *File;
    QAction *New;
    QAction *Open;
    QAction *Save;
    QAction *SaveAs;
    QAction *N1;
    QAction *Exit;
    QFrame *Panel1;
    QPushButton *Add;
    QPushButton *Remove;
    QPushButton *EditBut;
    FileDialog OpenDialog{FileDialogKind::Open};
    FileDialog SaveDialog{FileDialogKind::Save, QStringLiteral("txt")};
    ListBox *FaqList;
    Memo *FAQtext;
    FindBar *FindBar1;
    ProblemBar *ProblemBar1;
    EditJournal *Journal;
    QMenu *Help;
    QAction *Manual;
    QAction *About;

    void ExitClick();
    void OpenClick();
    void SaveAsClick();
    void AddClick();
    void FAQtextChange();
    void SaveClick();
    void NewClick();
    void RemoveClick();
    void EditButClick();
    void AboutClick();
    void ManualClick();
    void FormClose(CloseAction &action);
    // Selecting an entry brings its block into view in the text.
    void FaqListClick();
    // Moves block k, dragged or moved by key, so that it becomes block j, as one undo step.
    void FaqListMove(int k, int j);
    // The document and the editor are UTF-8 from now on, the characters shown kept; the list
    // shows its entries anew.
    void useUtf8();
    // "?" for every character the encoding lacks, unasked, in the text and the editor until
    // another document is shown.
    void keepQuestionMarks();
    // The program is being ended from outside: a modified text goes to a recovery file, and
    // a block the editor holds unwritten to one of its own. Throws ERecoveryLost, naming
    // every place tried, when either could not be written; the other is written all the same.
    void EmergencySave();
    // Offers, one after another, the text of each document a run that ended without saving
    // left in its journal.
    void RecoverJournals();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Moves the window, and shrinks it only if it must, so that it opens wholly on the
    // screen's available area at any scale.
    void fitOnScreen();
    void createMenus();
    void createControls();
    // The block buttons' panel, the buttons as wide as their captions need.
    void createButtons(QWidget *client);
    // The list's context menu and the window's keys, beside the menus, which show none.
    void createCommands();
    // Asks whether to save a modified text; Yes saves, and cancelling either the question
    // or the save dialog calls the whole command off (EAbort).
    void promptToSave();
    // Asks before Save writes over a file another program changed since it was loaded or
    // saved here; Cancel calls the save off (EAbort), writing nothing.
    void confirmSaveOverChange();
    void applyCaption();
    // How the text shown became the document, which decides what setCurrentFile renews.
    enum class Became { Loaded, Manual, SavedAs, Saved };
    // A recovered text's journal, made at once; inherited, the journal it came from, goes
    // once the new one is on disk.
    struct RecoveredJournal
    {
        std::optional<FileStamp> stamp;
        std::string inherited;
    };
    // This is now the document, Untitled or a full path: the name Save writes to and its
    // dialog proposes, the caption (Save keeps it, even when its dialog named an untitled
    // text), the problems ignored in it, and its journal begun anew, in that order: each
    // step after the first reads the name.
    void setCurrentFile(const QString &name, Became how,
                        const std::optional<RecoveredJournal> &recovered = std::nullopt);
    // After a file was loaded into the text area: it is the document, unless the load stopped
    // at a NUL byte, when the document becomes untitled and the user is told why.
    void showLoaded(const QString &fileName, LoadedPart part);
    // Selects the list entry of the block holding a line (a match, a problem), leaving the
    // caret on the line.
    void showMatchBlock(int line);
    // Flags the entries whose blocks hold a structure problem.
    void flagProblemEntries();
    // The problem lines ignored in the document now shown, as the state folder keeps them.
    void showIgnoredProblems();
    // The text of the line is no problem in this document from now on.
    void ignoreProblem(int line);
    // New, Open and Manual each show another document, so that an edit begun in one is never
    // written into the next.
    void documentReplaced();
};

extern TFAQForm *FAQForm;
