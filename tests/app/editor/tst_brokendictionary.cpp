// SPDX-License-Identifier: GPL-3.0-or-later
#include "failedallocation.h"
#include "tests/forms/fakedialogs.h"

#include "app/editor/nobrex.h"
#include "storage/journalfile.h"
#include "forms/FAQmain.h"
#include "platform/editjournal.h"
#include "platform/memo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>

using namespace Qt::StringLiterals;

// A dictionary that makes Hunspell throw (std::bad_alloc) in the user's own folder, which
// comes before the system's: the program starts, recovers a text, and says once why
// spelling is off.
class TestBrokenDictionary : public QObject
{
    Q_OBJECT

public:
    explicit TestBrokenDictionary(QString dictionaries) : m_dictionaries(std::move(dictionaries)) {}

private Q_SLOTS:
    void startsAndRecovers();

private:
    QString m_dictionaries;
    FakeDialogs m_dialogs;
};

void TestBrokenDictionary::startsAndRecovers()
{
    SKIP_UNDER_SANITIZERS();
    Dialogs::install(&m_dialogs);
    std::filesystem::remove_all(journalFolder());
    // A run that dies with a text typed.
    createForms();
    QTest::keyClicks(FAQForm->FAQtext, u"Typed before the crash"_s);
    FAQForm->Journal->flush();
    destroyForms();

    m_dialogs.choices.push_back(0);
    std::string recovered;
    QTimer::singleShot(0, qApp, [&] {
        QTRY_COMPARE(FAQForm->FAQtext->textCopy().text(), "Typed before the crash");
        QTRY_COMPARE(m_dialogs.informations.size(), 1);
        recovered = FAQForm->FAQtext->textCopy().text();
        FAQForm->Journal->end();
        FAQForm->FAQtext->setModified(false);
        FAQForm->Exit->trigger();
    });
    QCOMPARE(runNobrex(), 0);
    QCOMPARE(recovered, "Typed before the crash");
    QCOMPARE(m_dialogs.informations.size(), 1);
    QVERIFY(m_dialogs.informations.first().contains(m_dictionaries + u"/en_US.aff"_s));
    QVERIFY(m_dialogs.errors.isEmpty());
    Dialogs::install(nullptr);
}

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    const QString dictionaries = home.filePath(u"data/hunspell"_s);
    QDir().mkpath(dictionaries);
    QFile aff(dictionaries + u"/en_US.aff"_s);
    QFile dic(dictionaries + u"/en_US.dic"_s);
    if (!aff.open(QIODevice::WriteOnly) || !dic.open(QIODevice::WriteOnly))
        return 1;
    aff.write("SET UTF-8\nREP 2000000000\n");
    dic.write("1\nhello\n");
    aff.close();
    dic.close();
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(u"data"_s)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(u"config"_s)));
    // The broken dictionary is found where the user's own go, not in the tests' folder.
    qunsetenv("DICPATH");
    QtArguments arguments(argc, argv);
    QApplication application(arguments.argc, arguments.argv);
    TestBrokenDictionary test(dictionaries);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_brokendictionary.moc"
