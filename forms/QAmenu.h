// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/blocks.h"
#include "platform/encoding.h"
#include "platform/form.h"

#include <QMainWindow>

#include <optional>
#include <string>

class EditorJournal;
class Memo;
class QAction;

// The question and answer editor: a window of its own, never modal, created once and only
// hidden between uses.
class TQAForm : public QMainWindow
{
    Q_OBJECT

public:
    TQAForm();

    Memo *Question;
    Memo *Answer;
    QMenuBar *MainMenu1;
    QAction *EditDone;
    QAction *CancelBut;
    // 0 for a new block, else the entry number of the block being edited.
    int EditItem = 0;

    void EditDoneClick();
    void CancelButClick();
    void FormClose(CloseAction &action);

    // What the memos hold, journalled as the main text is.
    EditorJournal *Journal;

    // Opens the editor for a new block that Ok adds to text, of the document named; what the
    // memos hold stays.
    void beginAdd(Memo &text, const QString &document);
    // Appends block k's lines of text, as read (nothing when it was not found), and opens the
    // editor; Ok writes the block back into text.
    void beginEdit(Memo &text, const QString &document, int k, const std::optional<Block> &read);
    // Opens the editor on an edit recovered after a crash, its question and answer as they
    // were (U+2029 between lines): Ok writes it back as it would have, in place of block k
    // while text is still the document and still holds the block as read, else as a new
    // block. inherited: the journal it was recovered from.
    void restoreEdit(Memo &text, const QString &document, bool documentShown, int k,
                     const std::optional<Block> &read, const QString &question,
                     const QString &answer, const std::string &inherited);
    // The text being edited now belongs to another document: a block read from the one
    // before is never written over what now stands in its place.
    // Its choice of "?" for characters the encoding lacks goes too.
    void documentReplaced();

    // The block the editor holds that "&Ok" has not written, as the bytes of a block in the
    // text's encoding: separator, question lines, divider, answer lines, each ending in CR LF.
    // Nothing when the editor is closed, holds no text, or holds the block as it was read
    // while the text still holds it too.
    std::optional<std::string> unwrittenBlock() const;

Q_SIGNALS:
    // A character typed here was kept by making the text UTF-8; the document is to follow.
    void utf8Chosen();
    // "?" was chosen here for characters the encoding lacks; the document is to follow.
    void questionMarksChosen();
    // Ok added the edit as block k at the end of the text, since the block it was read from
    // had changed.
    void blockAdded(int k);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createMemos();
    // F7 and Shift+F7 walk the misspelt words of the area the keyboard is in.
    void createSpellingKeys();
    void showEditor();
    // What the memos do with characters the encoding lacks: as the text they write into.
    void takeLacking(const Memo &text);
    // The block as read, in the bytes of the text's encoding now: making the text UTF-8 is
    // no change of the block.
    std::optional<Block> readInTextEncoding() const;
    // The journal of the edit that opens now.
    void journalEdit(const QString &document, const std::string &inherited = {});
    // Whether the user lets Ok add the edit as a new block, the block it was read from no
    // longer being in the text as read.
    bool confirmAddAsNew();

    // What Ok writes into.
    Memo *m_text = nullptr;
    // What the edited block held when it was read, and whether its document is still the one
    // shown: Ok replaces it only while the text still holds exactly that, else the edit goes
    // in as a new block.
    std::optional<Block> m_read;
    Encoding m_readEncoding = Encoding::utf8();
    bool m_readDocumentShown = false;
};

extern TQAForm *QAForm;
