// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/forms/fakedialogs.h"

#include "app/editor/nobrex.h"
#include "document/exceptions.h"
#include "forms/About.h"
#include "forms/FAQmain.h"
#include "forms/QAmenu.h"
#include "platform/listbox.h"
#include "platform/memo.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

// The whole program's life: start-up, the message loop, and the end.
class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Dialogs::install(&m_dialogs); }
    // FakeDialogs is reset as well as uninstalled, so the questions and errors recorded in one
    // test do not count in the next.
    void cleanup()
    {
        Dialogs::install(nullptr);
        m_dialogs = FakeDialogs();
    }

    void startsEmptyAndEndsWithZero();
    void closingMainWindowEndsWithEditorOpen();
    void failureWhileCreatingFormsIsShown();

private:
    FakeDialogs m_dialogs;
};

void TestStartup::startsEmptyAndEndsWithZero()
{
    QString caption;
    // Each starts at a value the program must not produce (right to left, -1, "?"). A lambda that
    // never ran therefore fails the comparisons below instead of passing by default.
    Qt::LayoutDirection direction = Qt::RightToLeft;
    int listEntries = -1;
    std::string text = "?";
    QList<bool> shown;
    QTimer::singleShot(0, qApp, [&] {
        caption = FAQForm->windowHandle()->title();
        direction = FAQForm->layoutDirection();
        listEntries = FAQForm->FaqList->count();
        text = FAQForm->FAQtext->textCopy().text();
        // Visibility of the main, question-and-answer and About forms, in that order.
        shown = {FAQForm->isVisible(), QAForm->isVisible(), AboutForm->isVisible()};
        FAQForm->Exit->trigger();
    });
    QCOMPARE(runNobrex(), 0);
    // Neither -qwindowtitle nor -reverse on the command line took effect.
    QCOMPARE(caption, u"Nobrex - Untitled"_s);
    QCOMPARE(direction, Qt::LeftToRight);
    QCOMPARE(listEntries, 0);
    QCOMPARE(text, "");
    QCOMPARE(shown, (QList<bool>{true, false, false}));
    QVERIFY(m_dialogs.questions.isEmpty());
    // After runNobrex returns, the form pointers are null again: the forms were destroyed on the
    // way out.
    QCOMPARE(FAQForm, nullptr);
    QCOMPARE(QAForm, nullptr);
}

void TestStartup::closingMainWindowEndsWithEditorOpen()
{
    // The question-and-answer editor is left open with typed text, and the main window is closed
    // directly instead of through Exit. The program must still end with 0, ask nothing about the
    // discarded text and leave no top-level widget.
    QTimer::singleShot(0, qApp, [] {
        FAQForm->AddClick();
        QTest::keyClicks(QAForm->Question, u"discarded"_s);
        FAQForm->close();
    });
    QCOMPARE(runNobrex(), 0);
    QVERIFY(m_dialogs.questions.isEmpty());
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestStartup::failureWhileCreatingFormsIsShown()
{
    // Used in place of normal form creation: it creates FAQForm and then throws. runNobrex must
    // still return 0, show the message with a period added under the "Nobrex 1.0" caption, and
    // destroy the half-made form.
    const auto failing = [] {
        createForm(FAQForm);
        throw EOutOfResources("Out of system resources");
    };
    QCOMPARE(runNobrex(failing), 0);
    QCOMPARE(m_dialogs.errors, QStringList{u"Out of system resources."_s});
    QCOMPARE(m_dialogs.errorCaptions, QStringList{u"Nobrex 1.0"_s});
    QCOMPARE(FAQForm, nullptr);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

// Started the way the program starts, with Qt's own options on the command line as a user
// might give them.
int main(int argc, char *argv[])
{
    // Writable char arrays because argv entries are char *. The list holds four arguments and a
    // terminating null, and main passes QtArguments a count of 4.
    char reverse[] = "-reverse";
    char titleOption[] = "-qwindowtitle";
    char title[] = "Hijacked";
    char *commandLine[] = {argv[0], reverse, titleOption, title, nullptr};
    QtArguments arguments(4, commandLine);
    QApplication application(arguments.argc, arguments.argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
