// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/editor/nobrex.h"
#include "document/exceptions.h"
#include "forms/About.h"
#include "forms/FAQmain.h"
#include "forms/QAmenu.h"
#include "platform/dialogs.h"
#include "platform/editjournal.h"
#include "platform/findbar.h"
#include "platform/listbox.h"
#include "platform/guard.h"
#include "platform/memo.h"
#include "platform/problembar.h"
#include "platform/translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <deque>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Shows each box the program asks the seam for, as the real dialogs build it, has it looked
// at, and answers as Cancel would.
class BoxDialogs : public Dialogs
{
public:
    // Called with each box while it is on screen; initTestCase points it at check. It must be set
    // before any box is shown, because show calls it unguarded.
    std::function<void(QMessageBox &)> look;
    // Paths handed to file dialogs in order, one per request; an empty queue answers as a
    // cancelled dialog would (nullopt).
    std::deque<QString> files;
    // Counts every box shown; everyWindowAndBoxFitsItsTexts expects exactly 4.
    int boxes = 0;

    Reply askYesNo(const QString &caption, const QString &text) override
    {
        show(*QtDialogs::makeQuestionBox(caption, text));
        return Reply::Cancel;
    }
    int askChoice(const QString &caption, const QString &text, const QStringList &buttons) override
    {
        show(*QtDialogs::makeChoiceBox(caption, text, buttons));
        // The last button's index stands for Cancel; with three buttons this returns 2.
        return int(buttons.size()) - 1;
    }
    void showError(const QString &caption, const QString &text) override
    {
        show(*QtDialogs::makeErrorBox(caption, text));
    }
    void showInformation(const QString &caption, const QString &text) override
    {
        show(*QtDialogs::makeInformationBox(caption, text));
    }
    std::optional<FileDialogResult> runFileDialog(const FileDialogRequest &request) override
    {
        if (files.empty())
            return std::nullopt;
        const QString file = files.front();
        files.pop_front();
        // The chosen file is returned with the filter index the request came with.
        return FileDialogResult{file, request.filterIndex};
    }

private:
    // qWait(0) lets pending events run after show, so the box is laid out before look measures it.
    // The box is hidden again afterwards, so the next step sees no stray window.
    void show(QMessageBox &box)
    {
        ++boxes;
        box.show();
        QTest::qWait(0);
        look(box);
        box.hide();
    }
};

// The accelerator letter of a caption: "Save &As" has 'a'; "&&" is a plain ampersand.
QChar accelerator(const QString &caption)
{
    // Traces: "Save &As" stops at i = 5 and returns 'a'. In "A && B" the pair is skipped by the
    // extra ++i, so it yields no letter. The loop stops one short of the end, so a trailing '&'
    // counts for nothing, and a caption with no accelerator returns a null QChar.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toCaseFolded();
        ++i;
    }
    return {};
}

// Gives class name, object name and window title, so each fault names the widget and where it
// sits.
QString describe(const QWidget &widget)
{
    return u"%1 \"%2\" in %3"_s.arg(QString::fromLatin1(widget.metaObject()->className()),
                                    widget.objectName(), widget.window()->windowTitle());
}

} // namespace

class TestWindowTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void everyWindowAndBoxFitsItsTexts();
    void blockButtonsLeaveRoomAroundTheirCaptions();

private:
    void check(QWidget &window);
    void checkCaption(const QString &text, const QString &where);
    void checkFits(const QWidget &widget);
    void checkOverlaps(const QWidget &parent);
    void checkAccelerators(const QList<QString> &captions, const QString &where);

    BoxDialogs m_dialogs;
    QTemporaryDir m_dir;
    QTranslator m_pseudo;
    bool m_pseudoTranslated = false;
    QStringList m_faults;
};

// With NOBREX_PSEUDO_QM set, that file is loaded as the only translation and caption checking is
// switched on; otherwise the real translations are installed and checkCaption does nothing.
void TestWindowTexts::initTestCase()
{
    const QString pseudo = qEnvironmentVariable("NOBREX_PSEUDO_QM");
    if (pseudo.isEmpty()) {
        installTranslations();
    } else {
        QVERIFY(m_pseudo.load(pseudo));
        QCoreApplication::installTranslator(&m_pseudo);
        m_pseudoTranslated = true;
    }
    // The hook is set before the dialogs are installed, so every box shown from here on is
    // checked.
    m_dialogs.look = [this](QMessageBox &box) { check(box); };
    Dialogs::install(&m_dialogs);
    setApplicationTitle(u"Nobrex 1.0"_s);
    // The forms are created once for all tests; cleanupTestCase ends the journal and destroys
    // them.
    createForms();
}

void TestWindowTexts::cleanupTestCase()
{
    // Guarded because the forms may not exist if initTestCase failed before createForms.
    if (FAQForm)
        FAQForm->Journal->end();
    destroyForms();
    Dialogs::install(nullptr);
}

// Under the pseudo-translation every text the user reads comes bracketed; what is left
// outside the brackets is the program's name, numbers, punctuation or a path.
void TestWindowTexts::checkCaption(const QString &text, const QString &where)
{
    // Nothing is checked under real translations, nor for a text that is itself a path beginning
    // with '/'.
    if (!m_pseudoTranslated || text.startsWith(u'/'))
        return;
    QString outside = text;
    // Trace: "⟦Open⟧ Nobrex /tmp/x.txt 3" loses the bracketed part, the name and the path, leaving
    // " 3". That has no letter, so it passes. "⟦Save⟧ file" leaves " file", which is recorded as
    // untranslated.
    outside.remove(QRegularExpression(u"⟦[^⟧]*⟧"_s)).remove(u"Nobrex"_s).remove(QRegularExpression(u"/\\S*"_s));
    if (outside.contains(QRegularExpression(u"\\p{L}"_s)))
        m_faults << u"untranslated: \"%1\" (%2)"_s.arg(text, where);
}

// Faults are collected in m_faults rather than failing at once, so one run lists every widget that
// cuts its text.
void TestWindowTexts::checkFits(const QWidget &widget)
{
    QSize needed;
    if (const auto *push = qobject_cast<const QPushButton *>(&widget)) {
        // A push button's size hint is at least the style's 80 pixels, whatever it says:
        // what must fit is its text, inside the margins.
        if (push->text().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(push);
        // TextShowMnemonic measures the caption as drawn, without the '&' sign's width.
        QSize contents = push->fontMetrics().size(Qt::TextShowMnemonic, push->text());
        if (!push->icon().isNull())
            contents.rwidth() += push->iconSize().width() + 4;
        needed = push->style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, push);
    } else if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        if (label->text().isEmpty())
            return;
        // A word-wrapped label needs its minimum width and the height its text takes at the width
        // it now has; any other label needs its size hint.
        needed = label->wordWrap() ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                                   : label->sizeHint();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(&widget)) {
        if (button->text().isEmpty())
            return;
        needed = button->sizeHint();
    } else {
        return;
    }
    // Too small in either direction counts, for example needing 90x30 while having 100x24.
    if (needed.width() > widget.width() || needed.height() > widget.height())
        m_faults << u"cut off: %1 needs %2x%3, has %4x%5"_s.arg(describe(widget))
                        .arg(needed.width()).arg(needed.height()).arg(widget.width()).arg(widget.height());
}

void TestWindowTexts::checkOverlaps(const QWidget &parent)
{
    // Only direct, visible, non-window children with a non-empty area are compared. A widget whose
    // exact class is QFrame is left out; subclasses such as QLabel have their own meta-object and
    // stay in.
    QList<const QWidget *> shown;
    for (const QWidget *child : parent.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // A bare frame is a panel drawn behind its neighbours.
        const bool panel = child->metaObject() == &QFrame::staticMetaObject;
        if (child->isVisibleTo(&parent) && !child->isWindow() && !child->geometry().isEmpty() && !panel)
            shown << child;
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            // Neighbours sharing a one-pixel border do not hide each other's text.
            const QRect common = shown[i]->geometry().intersected(shown[j]->geometry());
            // Widgets must share more than one pixel in both directions: two buttons touching
            // along a 1-pixel strip give a width of 1 and are not reported.
            if (common.width() > 1 && common.height() > 1)
                m_faults << u"overlap: %1 and %2"_s.arg(describe(*shown[i]), describe(*shown[j]));
        }
        // Recursion means children are compared only with their siblings, never with widgets in
        // other parents.
        checkOverlaps(*shown[i]);
    }
}

void TestWindowTexts::checkAccelerators(const QList<QString> &captions, const QString &where)
{
    // Letters are case-folded, so "&Open" and "&options" clash on 'o'. insert replaces the entry,
    // so a third clash is reported against the most recent caption.
    QHash<QChar, QString> taken;
    for (const QString &caption : captions) {
        const QChar letter = accelerator(caption);
        if (letter.isNull())
            continue;
        if (taken.contains(letter))
            m_faults << u"accelerator '%1' twice in %2: \"%3\" and \"%4\""_s.arg(letter).arg(where, taken[letter], caption);
        taken.insert(letter, caption);
    }
}

// The window's title, then every visible descendant at any depth: whether it fits, and whether its
// text, tooltip and accessible name are translated. Button and menu-bar captions are gathered so
// the window's accelerators are checked together. Each menu's items are checked on their own.
void TestWindowTexts::check(QWidget &window)
{
    const QString title = window.windowTitle();
    checkCaption(title, u"caption"_s);
    const auto *box = qobject_cast<const QMessageBox *>(&window);
    QList<QString> windowCaptions;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        checkFits(*widget);
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            text = label->text();
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
            text = button->text();
            // The box's standard buttons speak Qt's language, not ours.
            if (box && box->standardButton(const_cast<QAbstractButton *>(button)) != QMessageBox::NoButton)
                continue;
            windowCaptions << text;
        } else if (const auto *field = qobject_cast<const QLineEdit *>(widget)) {
            text = field->placeholderText();
        } else if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget)) {
            text = edit->placeholderText();
        }
        checkCaption(text, describe(*widget));
        checkCaption(widget->toolTip(), describe(*widget));
        checkCaption(widget->accessibleName(), describe(*widget));
    }
    for (const QMenuBar *bar : window.findChildren<QMenuBar *>()) {
        for (const QAction *action : bar->actions())
            windowCaptions << action->text();
    }
    for (const QMenu *menu : window.findChildren<QMenu *>()) {
        QList<QString> items;
        for (const QAction *action : menu->actions()) {
            items << action->text();
            checkCaption(action->text(), menu->title());
        }
        checkAccelerators(items, u"menu "_s + menu->title());
    }
    // The window's captions are checked again with the title as the place, so a fault says which
    // window it came from.
    for (const QString &caption : windowCaptions)
        checkCaption(caption, title);
    checkAccelerators(windowCaptions, title);
    checkOverlaps(window);
}

void TestWindowTexts::everyWindowAndBoxFitsItsTexts()
{
    const QString separator(80, u'-');
    // A Windows-1252 text, a character it cannot hold typed in: the choice box.
    const QString legacy = m_dir.filePath(u"legacy.txt"_s);
    QFile file(legacy);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Counted as lines: "Café" with é as a single byte, the separator, "Why?", "---", "Because.",
    // 79 hyphens as a near miss, "q", "---", "a".
    file.write("Caf\xe9\r\n" + separator.toLatin1() + "\r\nWhy?\r\n---\r\nBecause.\r\n"
               + QByteArray(79, '-') + "\r\nq\r\n---\r\na\r\n");
    file.close();
    m_dialogs.files.push_back(legacy);
    FAQForm->Open->trigger();
    FAQForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(FAQForm));
    FAQForm->FAQtext->moveCursor(QTextCursor::End);
    // Key_unknown with the text "ł" types that character directly, without a layout-dependent key
    // code.
    QTest::sendKeyEvent(QTest::Click, FAQForm->FAQtext, Qt::Key_unknown, u"ł"_s, Qt::NoModifier);
    // Its near miss opens the problem bar; the find bar opens with replacing.
    QTest::keyClick(FAQForm->FaqList, Qt::Key_F8);
    FAQForm->FindBar1->open(FindMode::Replace);
    QTest::qWait(0);
    QVERIFY(FAQForm->ProblemBar1->isVisible());
    // Checks the main window with both the problem bar and the replacing find bar open.
    check(*FAQForm);

    // A file with a NUL byte: the information box; then an unsaved change and New: the question.
    const QString nul = m_dir.filePath(u"nul.txt"_s);
    file.setFileName(nul);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The length 12 is given explicitly so the NUL and "rest" are written; a char pointer alone
    // would stop at the NUL.
    file.write(QByteArray("Title\r\n\0rest", 12));
    file.close();
    m_dialogs.files.push_back(nul);
    FAQForm->Open->trigger();
    QTest::keyClicks(FAQForm->FAQtext, u"x"_s);
    FAQForm->New->trigger();
    // The fourth box, an error box built from the exception's message.
    showException(EInvalidOperation("Text exceeds memo capacity"));
    // The boxes from the steps above come to four in all; each was checked through look as it was
    // shown.
    QCOMPARE(m_dialogs.boxes, 4);

    // These forms are shown only to be checked and are hidden again, leaving the forms for the
    // next test as they were.
    for (QWidget *form : QList<QWidget *>{QAForm, AboutForm}) {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        check(*form);
        form->hide();
    }
    // All faults are reported in one failure, one per line.
    if (!m_faults.isEmpty())
        QFAIL(qPrintable(m_faults.join(u'\n')));
}

// The style's own margins leave a long caption touching the button's edges: a character's room
// is kept on either side, in every language.
void TestWindowTexts::blockButtonsLeaveRoomAroundTheirCaptions()
{
    for (const QPushButton *button : {FAQForm->Add, FAQForm->Remove, FAQForm->EditBut}) {
        const QFontMetrics metrics = button->fontMetrics();
        const int caption = metrics.size(Qt::TextShowMnemonic, button->text()).width();
        // Room on each side: a 100-pixel button with a 60-pixel caption gives (100 - 60) / 2 = 20.
        // It must be at least the font's average character width plus 2.
        const int room = (button->width() - caption) / 2;
        QVERIFY2(room >= metrics.averageCharWidth() + 2,
                 qPrintable(u"%1: %2 pixels either side"_s.arg(button->text()).arg(room)));
    }
}

int main(int argc, char *argv[])
{
    // QApplication takes the arguments through QtArguments, while qExec reads the original ones
    // for the test options.
    QtArguments arguments(argc, argv);
    QApplication application(arguments.argc, arguments.argv);
    TestWindowTexts test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_windowtexts.moc"
