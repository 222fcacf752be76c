// SPDX-License-Identifier: GPL-3.0-or-later
#include "nobrex.h"

#include "forms/About.h"
#include "forms/FAQmain.h"
#include "forms/QAmenu.h"
#include "platform/guard.h"
#include "platform/listbox.h"
#include "platform/translations.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

QtArguments::QtArguments(int count, char *values[])
{
    static char programName[] = "nobrex";
    // The static name stands in when argv is empty or starts with null. It has to outlive the
    // application, which keeps pointing at it. argv[1] stays null from the member initialiser, as
    // a C argv requires.
    argv[0] = count > 0 && values[0] ? values[0] : programName;
}

void createForms()
{
    createForm(FAQForm);
    createForm(QAForm);
    createForm(AboutForm);
    // These connections carry the editor's choices to the main window, so both forms must exist
    // before they are made.
    QObject::connect(QAForm, &TQAForm::utf8Chosen, FAQForm, guarded(FAQForm, &TFAQForm::useUtf8));
    QObject::connect(QAForm, &TQAForm::questionMarksChosen, FAQForm,
                     guarded(FAQForm, &TFAQForm::keepQuestionMarks));
    QObject::connect(QAForm, &TQAForm::blockAdded, FAQForm,
                     [](int k) noexcept { runGuarded([&] { FAQForm->FaqList->setSelectedIndex(k); }); });
}

void destroyForms()
{
    // Deleting in reverse order of creation, and deleting a null pointer does nothing, so forms
    // that were never created cost nothing. Resetting each pointer keeps later code from reaching
    // a deleted form.
    delete AboutForm;
    AboutForm = nullptr;
    delete QAForm;
    QAForm = nullptr;
    delete FAQForm;
    FAQForm = nullptr;
}

int runNobrex(const std::function<void()> &makeForms)
{
    installTranslations();
    setApplicationTitle(QStringLiteral("Nobrex " NOBREX_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/nobrex.png")));
    // The main window's close ends the program itself, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);
    runGuarded([&] {
        makeForms();
        FAQForm->show();
        // Once the window is up, so that a recovered text has somewhere to go.
        QTimer::singleShot(0, FAQForm, [] () noexcept { runGuarded([] { FAQForm->RecoverJournals(); }); });
        QApplication::exec();
    });
    // Runs after the message loop ends, including when a failure inside runGuarded stopped it.
    destroyForms();
    return 0;
}
