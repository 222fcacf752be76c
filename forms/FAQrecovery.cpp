// SPDX-License-Identifier: GPL-3.0-or-later
#include "FAQrecovery.h"

#include "FAQmain.h"

#include "QAmenu.h"
#include "platform/dialogs.h"
#include "platform/editjournal.h"
#include "platform/editorjournal.h"
#include "platform/guard.h"
#include "platform/memo.h"

namespace {

// The first line of a recovered text, short enough for a question.
QString firstLineOf(const QString &text)
{
    QString line = text.section(QChar::ParagraphSeparator, 0, 0).section(QChar(EditorTextBreak), 0, 0).trimmed();
    constexpr qsizetype Longest = 60;
    if (line.size() > Longest)
        line = line.left(Longest - 3) + QStringLiteral("...");
    return line;
}

} // namespace

void RecoveryPrompt::promptToSave()
{
    if (!m_form.FAQtext->isModified())
        return;
    // The text it would replace may itself be one just recovered: Cancel keeps both.
    switch (Dialogs::current().askChoice(QStringLiteral("Nobrex"),
                                         tr("The current file has been changed. Save changes?"),
                                         {tr("&Yes"), tr("&No"), tr("Cancel")})) {
    case 0:
        m_form.SaveClick();
        break;
    case 1:
        break;
    default:
        throw EAbort();
    }
}

RecoveryPrompt::Offered RecoveryPrompt::offer(const RecoveryOffer &offer, SaveFirst saveFirst)
{
    // Rebuilt before asking: a text that is its file's bytes is no lost work, and the question
    // names an untitled text or an editor's edit by its first line. A text that cannot be
    // rebuilt is still offered; Recover then says why.
    std::optional<RecoveredText> recovered;
    try {
        recovered = recoveredText(offer);
    } catch (const std::exception &) {
    }
    if (recovered && fileHolds(offer, *recovered)) {
        discardOffer(offer);
        return Offered::Discarded;
    }
    // An edit the editor holds now is not dropped for another.
    if (offer.editItem >= 0 && QAForm->unwrittenBlock())
        return Offered::Later;
    const QString question = recoveryQuestion(offer, recovered ? firstLineOf(recovered->text) : QString());
    const int choice = Dialogs::current().askChoice(applicationTitle(), question,
                                                    {tr("Recover"),
                                                     //: Throws the recovered text away.
                                                     tr("Discard"), tr("Later")});
    if (choice == 1) {
        discardOffer(offer);
        return Offered::Discarded;
    }
    if (choice != 0)
        return Offered::Later;
    if (!recovered)
        recovered = recoveredText(offer);
    if (offer.editItem >= 0) {
        recoverEdit(offer, *recovered);
        return Offered::Recovered;
    }
    if (saveFirst == SaveFirst::Ask)
        promptToSave();
    m_form.FAQtext->recover(recovered->text, recovered->encoding);
    m_form.documentReplaced();
    // A file changed since keeps its own text; the recovered one gets a name of its own.
    const bool named = offer.document != Untitled && !offer.fileChanged;
    TFAQForm::RecoveredJournal journal;
    const JournalHeader &header = offer.found.contents.header;
    if (named && !offer.emergencyFile)
        journal.stamp = FileStamp{header.fileSize, header.fileModifiedNs, header.fileChecksum};
    if (!offer.emergencyFile)
        journal.inherited = offer.path;
    m_form.setCurrentFile(named ? offer.document : Untitled, TFAQForm::Became::Loaded, journal);
    return Offered::Recovered;
}

void RecoveryPrompt::recoverEdit(const RecoveryOffer &offer, const RecoveredText &recovered)
{
    const qsizetype split = recovered.text.indexOf(QChar(EditorTextBreak));
    const JournalHeader &header = offer.found.contents.header;
    std::optional<Block> read;
    if (!header.editRead.empty())
        read = blockOf(header.editRead);
    // Its document comes back with it, when the window shows nothing else; it is written back
    // in place only there, and only while that still holds the block as it was read.
    if (offer.document != Untitled && offer.document != m_form.SaveDialog.FileName()
        && !m_form.FAQtext->isModified()) {
        try {
            m_form.showLoaded(offer.document, m_form.FAQtext->load(offer.document.toStdString()));
        } catch (const std::exception &) {
            // Gone or unreadable: the edit still comes back, to be added as a new block.
        }
    }
    const bool documentShown = offer.document == m_form.SaveDialog.FileName();
    QAForm->restoreEdit(*m_form.FAQtext, offer.document, documentShown, offer.editItem, read,
                        recovered.text.left(split), recovered.text.mid(split + 1), offer.path);
}

void RecoveryPrompt::offerEnded()
{
    for (const RecoveryOffer &offer : endedJournals(m_form.Journal->folder()))
        runGuarded([&] { this->offer(offer, SaveFirst::Ask); });
}
