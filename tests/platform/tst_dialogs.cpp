// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dialogs.h"

#include "tests/files.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

// The real boxes and dialogs, built but not run: what the user would be shown.
class TestDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void questionBox();
    void choiceBox();
    void errorBox();
    void informationBox();
    void fileDialogs_data();
    void fileDialogs();
    void proposedNameStaysAsItIs_data();
    void proposedNameStaysAsItIs();
    void typedNameIsConfirmedAsTyped_data();
    void typedNameIsConfirmedAsTyped();

private:
    // Index 0 is the text filter and index 1 all files; the filter-index columns and keys below
    // refer to these positions.
    const QStringList m_filters{u"Text Files (*.txt)"_s, u"All Files (*.*)"_s};
    QTemporaryDir m_dir;
};

void TestDialogs::questionBox()
{
    // The markup in the message must reach the user as literal text, which the PlainText check
    // confirms.
    const auto box = QtDialogs::makeQuestionBox(u"Nobrex"_s, u"<b>Save?</b>"_s);
    QCOMPARE(box->windowTitle(), u"Nobrex"_s);
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
    QVERIFY(box->button(QMessageBox::No));
    // Escape and the close box give Cancel, which no visible button offers.
    QCOMPARE(box->escapeButton(), box->button(QMessageBox::Cancel));
    // Visibility is only meaningful once the box is shown. Cancel exists as the escape button but
    // is not displayed.
    box->show();
    QVERIFY(box->button(QMessageBox::Yes)->isVisible());
    QVERIFY(!box->button(QMessageBox::Cancel)->isVisible());
    QTest::keyClick(box.get(), Qt::Key_Escape);
    QCOMPARE(box->clickedButton(), box->button(QMessageBox::Cancel));
}

void TestDialogs::choiceBox()
{
    // The box's own layout may reorder buttons, so the texts are compared sorted. The "choice"
    // property carries each button's index in this list, and that index is what distinguishes the
    // answers.
    const QStringList buttons{u"Use UTF-8"_s, u"Use ?"_s, u"Cancel"_s};
    const auto box = QtDialogs::makeChoiceBox(u"Nobrex 1.0"_s, u"No place for <b>\u0141</b>."_s, buttons);
    QCOMPARE(box->windowTitle(), u"Nobrex 1.0"_s);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    QStringList shown;
    for (const QAbstractButton *button : box->buttons())
        shown << button->text();
    shown.sort();
    QStringList expected = buttons;
    expected.sort();
    QCOMPARE(shown, expected);
    QCOMPARE(box->defaultButton()->text(), u"Use UTF-8"_s);
    // Escape and the close box cancel.
    box->show();
    QTest::keyClick(box.get(), Qt::Key_Escape);
    QCOMPARE(box->clickedButton()->text(), u"Cancel"_s);
    // Cancel is third in the list, so Escape yields choice 2.
    QCOMPARE(box->clickedButton()->property("choice").toInt(), 2);
}

void TestDialogs::errorBox()
{
    // The text must come back verbatim, tags included, since it is plain text.
    const auto box = QtDialogs::makeErrorBox(u"Nobrex 1.0"_s, u"Cannot open file <b>x</b>.txt."_s);
    QCOMPARE(box->windowTitle(), u"Nobrex 1.0"_s);
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->text(), u"Cannot open file <b>x</b>.txt."_s);
    QCOMPARE(box->buttons().size(), 1);
    QVERIFY(box->button(QMessageBox::Ok));
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
}

void TestDialogs::informationBox()
{
    const auto box = QtDialogs::makeInformationBox(u"Nobrex 1.0"_s, u"Loaded <i>part</i>."_s);
    QCOMPARE(box->windowTitle(), u"Nobrex 1.0"_s);
    QCOMPARE(box->icon(), QMessageBox::Information);
    QCOMPARE(box->textFormat(), Qt::PlainText);
    QCOMPARE(box->buttons().size(), 1);
    QVERIFY(box->button(QMessageBox::Ok));
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    // A note about a window stands over it, as its child, not apart from it.
    QWidget window;
    const auto over = QtDialogs::makeInformationBox(u"Nobrex 1.0"_s, u"Note."_s, &window);
    QCOMPARE(over->parentWidget(), &window);
    QVERIFY(over->isWindow());
}

void TestDialogs::fileDialogs_data()
{
    QTest::addColumn<FileDialogKind>("kind");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("folder");

    // A bare name has no folder, so the dialog opens in the home folder; a full path opens in its
    // own folder.
    QTest::newRow("open, untitled") << FileDialogKind::Open << u"Untitled"_s << 0 << QDir::homePath();
    QTest::newRow("save, a full path") << FileDialogKind::Save << u"/tmp/faq.txt"_s << 1 << u"/tmp"_s;
}

void TestDialogs::fileDialogs()
{
    QFETCH(FileDialogKind, kind);
    QFETCH(QString, proposed);
    QFETCH(int, filterIndex);
    QFETCH(QString, folder);
    const QStringList filters{u"Text Files (*.txt)"_s, u"All Files (*.*)"_s};
    const bool save = kind == FileDialogKind::Save;

    const auto dialog = QtDialogs::makeFileDialog(
        {kind, proposed, filters, filterIndex, save ? u"txt"_s : QString()});
    // The tests below find widgets by the object names inside Qt's own widget dialog, which exist
    // only when the native one is not used.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // AnyFile accepts a name whether or not the file exists, for open as well as save.
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    QCOMPARE(dialog->acceptMode(), save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Save skips Qt's overwrite confirmation.
    QCOMPARE(dialog->testOption(QFileDialog::DontConfirmOverwrite), save);
    QCOMPARE(dialog->defaultSuffix(), save ? u"txt"_s : QString());
    QCOMPARE(dialog->nameFilters(), filters);
    QCOMPARE(dialog->selectedNameFilter(), filters.at(filterIndex));
    QCOMPARE(dialog->directory().absolutePath(), folder);
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
}

namespace {

QFileDialog *runningFileDialog()
{
    // Gives null when no modal widget is active or the active one is not a file dialog.
    return qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
}

QLineEdit *nameBox(QFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
}

QComboBox *filterList(QFileDialog *dialog)
{
    return dialog->findChild<QComboBox *>(u"fileTypeCombo"_s);
}

} // namespace

// The dialogs' folder holds files of the names proposed and of the names Qt would rewrite them
// to, so that neither the list's selection nor a filter can pass one name off as the other.
void TestDialogs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const QString &name : {u"notes.text"_s, u"notes.txt"_s, u"faq.txt"_s, u"faq.*"_s, u"Untitled"_s})
        writeFile(m_dir.filePath(name), "x");
}

// Two kinds, two filters and four proposals give sixteen rows. The full path checks that only its
// file name lands in the name box.
void TestDialogs::proposedNameStaysAsItIs_data()
{
    QTest::addColumn<FileDialogKind>("kind");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<int>("filterIndex");

    const QString fullPath = m_dir.filePath(u"notes.text"_s);
    for (const auto kind : {FileDialogKind::Open, FileDialogKind::Save}) {
        const char *run = kind == FileDialogKind::Open ? "open" : "save";
        for (int filterIndex : {0, 1}) {
            for (const QString &proposed : {u"notes.text"_s, u"faq.txt"_s, u"Untitled"_s, fullPath}) {
                QTest::addRow("%s, filter %d, %s", run, filterIndex, qPrintable(proposed))
                    << kind << proposed << filterIndex;
            }
        }
    }
}

void TestDialogs::proposedNameStaysAsItIs()
{
    QFETCH(FileDialogKind, kind);
    QFETCH(QString, proposed);
    QFETCH(int, filterIndex);

    // The "txt" suffix is passed even for open, so any suffix handling cannot explain a changed
    // name.
    const auto dialog = QtDialogs::makeFileDialog({kind, proposed, m_filters, filterIndex, u"txt"_s});
    // The spy is connected before show(), so a listing that finishes during show() is still
    // counted by the count check below.
    auto *model = dialog->findChild<QFileSystemModel *>();
    QVERIFY(model);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The listing arrives later and selects matching names: the box must hold out past it.
    QVERIFY(loaded.count() > 0 || loaded.wait());
    // Lets selection work that the listing queued run before the name box is read.
    QCoreApplication::processEvents();
    QCOMPARE(nameBox(dialog.get())->text(), QFileInfo(proposed).fileName());
    QCOMPARE(dialog->selectedNameFilter(), m_filters.at(filterIndex));
}

// A name typed, then perhaps another filter chosen with the keys, then Enter: what the real
// dialog run gives back.
void TestDialogs::typedNameIsConfirmedAsTyped_data()
{
    QTest::addColumn<FileDialogKind>("kind");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filterKey");
    QTest::addColumn<QString>("confirmed");
    QTest::addColumn<int>("confirmedFilter");

    // A key of 0 means no filter is chosen after typing, so the starting filter must stay.
    const int none = 0;
    // Key_Down on the list moves from text files (0) to all files (1); Key_Up in the next rows
    // moves back from 1 to 0.
    QTest::newRow("save, all files chosen after typing")
        << FileDialogKind::Save << 0 << u"faq.text"_s << int(Qt::Key_Down) << u"faq.text"_s << 1;
    QTest::newRow("save, text files chosen after typing")
        << FileDialogKind::Save << 1 << u"faq.text"_s << int(Qt::Key_Up) << u"faq.text"_s << 0;
    QTest::newRow("save, text files chosen, a file beside")
        << FileDialogKind::Save << 1 << u"notes.text"_s << int(Qt::Key_Up) << u"notes.text"_s << 0;
    // A typed name with no extension gets the default suffix on save even with all files chosen,
    // while open keeps "faq" as typed.
    QTest::newRow("save, all files chosen, no extension")
        << FileDialogKind::Save << 0 << u"faq"_s << int(Qt::Key_Down) << u"faq.txt"_s << 1;
    QTest::newRow("save, no extension") << FileDialogKind::Save << 0 << u"faq"_s << none << u"faq.txt"_s << 0;
    QTest::newRow("open, all files chosen after typing")
        << FileDialogKind::Open << 0 << u"faq.text"_s << int(Qt::Key_Down) << u"faq.text"_s << 1;
    QTest::newRow("open, no extension") << FileDialogKind::Open << 0 << u"faq"_s << none << u"faq"_s << 0;
}

void TestDialogs::typedNameIsConfirmedAsTyped()
{
    QFETCH(FileDialogKind, kind);
    QFETCH(int, filterIndex);
    QFETCH(QString, typed);
    QFETCH(int, filterKey);
    QFETCH(QString, confirmed);
    QFETCH(int, confirmedFilter);

    QString boxAfterFilter;
    // runFileDialog blocks in the modal dialog's own loop, so the typing is queued to run once
    // that loop is processing events and the dialog is the active modal widget.
    QTimer::singleShot(0, this, [&] {
        QFileDialog *dialog = runningFileDialog();
        // A failed QVERIFY only leaves this lambda. The guard then rejects the dialog so
        // runFileDialog returns and the test can report the failure instead of hanging.
        QVERIFY(dialog);
        // A failed step must not leave the dialog waiting for a user.
        const auto closeIfLeftOpen = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QLineEdit *name = nameBox(dialog);
        QComboBox *filters = filterList(dialog);
        name->setFocus();
        // Ctrl+A selects whatever the box held, so the typed text replaces the proposal instead of
        // being added to it.
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, typed);
        if (filterKey) {
            filters->setFocus();
            QTest::keyClick(filters, Qt::Key(filterKey));
        }
        // Read after the filter change, because the row demands that choosing a filter does not
        // rewrite the typed name.
        boxAfterFilter = name->text();
        // Return goes to whichever widget holds focus, the filter list or the name box, as a
        // user's key would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    const auto result = QtDialogs().runFileDialog(
        {kind, m_dir.filePath(u"Untitled"_s), m_filters, filterIndex,
         kind == FileDialogKind::Save ? u"txt"_s : QString()});
    QCOMPARE(boxAfterFilter, typed);
    // An empty result means the dialog was cancelled, for example by the scope guard after a
    // failed step.
    QVERIFY(result);
    QCOMPARE(result->fileName, m_dir.filePath(confirmed));
    QCOMPARE(result->filterIndex, confirmedFilter);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
