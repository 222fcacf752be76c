// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fakedialogs.h"

#include "tests/files.h"

#include "app/editor/nobrex.h"
#include "forms/FAQmain.h"
#include "forms/QAmenu.h"
#include "platform/editjournal.h"
#include "platform/guard.h"
#include "platform/listbox.h"
#include "platform/memo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

inline const std::string S(80, '-');

// The forms as start-up creates them, with a fresh set before each test and the
// dialogs answered by the test.
class FormsFixture : public QObject
{
    Q_OBJECT

protected:
    FakeDialogs dialogs;
    QTemporaryDir dir;

    QString path(const QString &name) const { return dir.filePath(name); }

    // The text typed by the user, so that the change events run as they do for real.
    static void type(const QString &text) { QTest::keyClicks(FAQForm->FAQtext, text); }

    static std::string joined(const Strings &lines)
    {
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += (i ? "\r\n" : "") + lines[i];
        return text;
    }

    // Opens a document holding these lines, as a file; a changed text is discarded.
    void openText(const Strings &lines, const QString &name = QStringLiteral("faq.txt"))
    {
        const QString file = path(name);
        writeFile(file, QByteArray::fromStdString(joined(lines)));
        dialogs.files.push_back(file);
        if (FAQForm->FAQtext->isModified())
            dialogs.answers.push_back(Reply::No);
        FAQForm->Open->trigger();
    }

private Q_SLOTS:
    void init()
    {
        dialogs = FakeDialogs();
        Dialogs::install(&dialogs);
        setApplicationTitle(QStringLiteral("Nobrex 1.0"));
        createForms();
    }

    void cleanup()
    {
        // The test is over, not crashed: no journal of its text is left for the next one.
        if (FAQForm)
            FAQForm->Journal->end();
        destroyForms();
        Dialogs::install(nullptr);
        QCOMPARE(dialogs.unexpected, 0);
        QCOMPARE(dialogs.answers.size(), std::size_t(0));
        QCOMPARE(dialogs.choices.size(), std::size_t(0));
        QCOMPARE(dialogs.files.size(), std::size_t(0));
    }
};
