// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include "guard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

Dialogs *installed = nullptr;

// "*.*" means every file to our users, but Qt matches it only against names with a dot.
void matchEveryFileForStarDotStar(QFileDialog *dialog, const QString &filter)
{
    if (!filter.endsWith(QLatin1String("(*.*)")))
        return;
    if (auto *model = dialog->findChild<QFileSystemModel *>())
        model->setNameFilters({QStringLiteral("*")});
}

void chooseFilter(QFileDialog *dialog, const QString &filter)
{
    dialog->selectNameFilter(filter);
    matchEveryFileForStarDotStar(dialog, filter);
}

// Qt's save dialog gives the name in its file-name box the extension of each filter chosen:
// notes.text becomes notes.txt, or notes.* under "All Files". Nothing asks before a file is
// replaced, so Enter would then overwrite a file the user never named. Qt wires the filter
// list to that rewrite directly; the list is wired here instead to a choice that keeps the
// name as it stands.
void keepNameWhenFilterChosen(QFileDialog *dialog)
{
    auto *filters = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!filters || !name)
        return;
    QObject::disconnect(filters, nullptr, dialog, nullptr);
    QObject::connect(filters, &QComboBox::textActivated, dialog,
                     [dialog, name](const QString &filter) noexcept {
                         runGuarded([&] {
                             const QString kept = name->text();
                             chooseFilter(dialog, filter);
                             if (name->text() != kept) {
                                 // A file left selected in the list would be confirmed
                                 // instead of the name; Qt clears it when it puts in one.
                                 if (auto *list = dialog->findChild<QAbstractItemView *>(
                                         QStringLiteral("listView")))
                                     list->clearSelection();
                                 name->setText(kept);
                             }
                             emit dialog->filterSelected(filter);
                         });
                     });
}

} // namespace

Dialogs &Dialogs::current()
{
    static QtDialogs real;
    return installed ? *installed : real;
}

void Dialogs::install(Dialogs *dialogs)
{
    installed = dialogs;
}

std::unique_ptr<QMessageBox> QtDialogs::makeQuestionBox(const QString &caption,
                                                        const QString &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, caption, text,
                                             QMessageBox::Yes | QMessageBox::No);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Yes);
    box->setWindowModality(Qt::ApplicationModal);
    // A Yes/No box takes Escape and its close box as No, which would discard the text
    // without the user saying so. A hidden Cancel takes them instead.
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    cancel->hide();
    box->setEscapeButton(cancel);
    return box;
}

std::unique_ptr<QMessageBox> QtDialogs::makeChoiceBox(const QString &caption, const QString &text,
                                                      const QStringList &buttons)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, caption, text);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const bool last = i + 1 == buttons.size();
        QPushButton *button = box->addButton(buttons[i], last ? QMessageBox::RejectRole
                                                              : QMessageBox::AcceptRole);
        button->setProperty("choice", int(i));
        if (i == 0)
            box->setDefaultButton(button);
        if (last)
            box->setEscapeButton(button);
    }
    return box;
}

std::unique_ptr<QMessageBox> QtDialogs::makeErrorBox(const QString &caption, const QString &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, caption, text,
                                             QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

std::unique_ptr<QMessageBox> QtDialogs::makeInformationBox(const QString &caption,
                                                           const QString &text, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Information, caption, text,
                                             QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::ApplicationModal);
    return box;
}

std::unique_ptr<QFileDialog> QtDialogs::makeFileDialog(const FileDialogRequest &request)
{
    auto dialog = std::make_unique<QFileDialog>();
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (request.kind == FileDialogKind::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setDefaultSuffix(request.defaultSuffix);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
    }
    dialog->setNameFilters(request.filters);
    // The filter goes in before the name, which choosing it would otherwise rewrite.
    if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
        chooseFilter(dialog.get(), request.filters.at(request.filterIndex));
    keepNameWhenFilterChosen(dialog.get());
    // An installed program runs in its data folder: never offer that by accident.
    const QFileInfo proposed(request.fileName);
    dialog->setDirectory(proposed.isAbsolute() ? proposed.absolutePath() : QDir::homePath());
    dialog->selectFile(proposed.fileName());
    return dialog;
}

Reply QtDialogs::askYesNo(const QString &caption, const QString &text)
{
    const auto box = makeQuestionBox(caption, text);
    box->exec();
    const auto *clicked = box->clickedButton();
    if (clicked == box->button(QMessageBox::Yes))
        return Reply::Yes;
    if (clicked == box->button(QMessageBox::No))
        return Reply::No;
    return Reply::Cancel;
}

int QtDialogs::askChoice(const QString &caption, const QString &text, const QStringList &buttons)
{
    const auto box = makeChoiceBox(caption, text, buttons);
    box->exec();
    // The box lays its buttons out in the platform's order, so each carries its index.
    const QAbstractButton *clicked = box->clickedButton();
    return clicked ? clicked->property("choice").toInt() : int(buttons.size()) - 1;
}

void QtDialogs::showError(const QString &caption, const QString &text)
{
    makeErrorBox(caption, text)->exec();
}

void QtDialogs::showInformation(const QString &caption, const QString &text)
{
    makeInformationBox(caption, text)->exec();
}

void QtDialogs::showInformationOver(QWidget *window, const QString &caption, const QString &text)
{
    makeInformationBox(caption, text, window)->exec();
}

std::optional<FileDialogResult> QtDialogs::runFileDialog(const FileDialogRequest &request)
{
    const auto dialog = makeFileDialog(request);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return FileDialogResult{dialog->selectedFiles().constFirst(),
                            int(request.filters.indexOf(dialog->selectedNameFilter()))};
}

FileDialog::FileDialog(FileDialogKind kind, QString defaultExt)
    : m_kind(kind), m_defaultExt(std::move(defaultExt)),
      // The patterns stay as written whatever the language: "(*.*)" means every file.
      m_filter{QCoreApplication::translate("FileDialog", "Text Files (*.txt)"),
               QCoreApplication::translate("FileDialog", "All Files (*.*)")}
{
}

bool FileDialog::Execute()
{
    // Untitled stays the program's own name for a new document; the user is offered the
    // one the window's title shows.
    const QString proposed
        = m_fileName == Untitled ? QCoreApplication::translate("FileDialog", "Untitled") : m_fileName;
    const auto result = Dialogs::current().runFileDialog(
        {m_kind, proposed, m_filter, m_filterIndex, m_defaultExt});
    if (!result)
        return false;
    m_fileName = result->fileName;
    if (result->filterIndex >= 0)
        m_filterIndex = result->filterIndex;
    return true;
}
