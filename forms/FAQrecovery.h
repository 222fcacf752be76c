// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

class TFAQForm;
struct RecoveryOffer;
struct RecoveredText;

// The main window's side of recovery: what a run that ended without saving left, offered back
// one text at a time, into the window or into the question and answer editor. It holds
// nothing between offers, so the window makes one where it offers.
class RecoveryPrompt
{
    // The window's own texts, which the translations know under its name.
    Q_DECLARE_TR_FUNCTIONS(TFAQForm)

public:
    explicit RecoveryPrompt(TFAQForm &form) : m_form(form) {}

    enum class Offered { Recovered, Discarded, Later };
    // Whether a modified text is first offered a save, or the caller has asked already.
    enum class SaveFirst { Ask, Asked };
    // Asks whether to recover, discard or keep for later what offer holds, and does it.
    Offered offer(const RecoveryOffer &offer, SaveFirst saveFirst);
    // Offers, one after another, the text of each document a run that ended without saving
    // left in its journal.
    void offerEnded();

private:
    // Opens the editor on an edit it held when a run ended.
    void recoverEdit(const RecoveryOffer &offer, const RecoveredText &recovered);
    // The unsaved-changes question before a recovered text takes the place of a modified
    // one, with Cancel, which keeps both.
    void promptToSave();

    TFAQForm &m_form;
};
