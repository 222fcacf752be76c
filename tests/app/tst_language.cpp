// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/forms/fakedialogs.h"

#include "app/nobrex.h"
#include "forms/FAQmain.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

// The program speaks the user's language from start-up. Run under several locales: what it
// must say there comes in NOBREX_EXPECT ("en", "de", ...).
class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Installed before each test function and taken out by cleanup after it, so m_dialogs stands
    // in for the program's dialogs only while this object's test runs.
    void init() { Dialogs::install(&m_dialogs); }
    void cleanup() { Dialogs::install(nullptr); }

    void startsInTheUsersLanguage();

private:
    FakeDialogs m_dialogs;
};

void TestLanguage::startsInTheUsersLanguage()
{
    struct Seen
    {
        QString caption, file, oneMatch, threeMatches, qtYes;
    } seen;
    // Queued with delay 0, the lambda runs once runNobrex has an event loop going, after start-up
    // has set the language. It reads the values, then triggers Exit last so that runNobrex can
    // return.
    QTimer::singleShot(0, qApp, [&] {
        // Translating "%n matches" with n = 1 and n = 3 checks the plural forms: English gives "1
        // match" and "3 matches", while German uses "Treffer" for both.
        seen = {FAQForm->windowHandle()->title(), FAQForm->File->title(),
                QCoreApplication::translate("FindBar", "%n matches", nullptr, 1),
                QCoreApplication::translate("FindBar", "%n matches", nullptr, 3),
                QCoreApplication::translate("QPlatformTheme", "&Yes")};
        FAQForm->Exit->trigger();
    });
    // The program must end with exit code 0, and it must have run the lambda on the way.
    QCOMPARE(runNobrex(), 0);

    struct Expected
    {
        const char *language;
        Seen seen;
    };
    const Expected table[] = {
        {"en", {u"Nobrex - Untitled"_s, u"&File"_s, u"1 match"_s, u"3 matches"_s, u"&Yes"_s}},
        {"de", {u"Nobrex - Unbenannt"_s, u"&Datei"_s, u"1 Treffer"_s, u"3 Treffer"_s, u"&Ja"_s}},
        {"fr", {u"Nobrex - Sans titre"_s, u"&Fichier"_s, u"1 résultat"_s, u"3 résultats"_s, u"&Oui"_s}},
        {"es", {u"Nobrex - Sin título"_s, u"&Archivo"_s, u"1 coincidencia"_s, u"3 coincidencias"_s, u"&Sí"_s}},
    };
    // When NOBREX_EXPECT is unset, the English row is the one checked.
    const QString language = qEnvironmentVariable("NOBREX_EXPECT", u"en"_s);
    // Only the row for the expected language is compared, and return ends the test there. Falling
    // out of the loop means no row matched, which fails.
    for (const Expected &expected : table) {
        if (language != QLatin1String(expected.language))
            continue;
        QCOMPARE(seen.caption, expected.seen.caption);
        QCOMPARE(seen.file, expected.seen.file);
        QCOMPARE(seen.oneMatch, expected.seen.oneMatch);
        QCOMPARE(seen.threeMatches, expected.seen.threeMatches);
        // Qt's own buttons follow, from Qt's translations.
        QCOMPARE(seen.qtYes, expected.seen.qtYes);
        return;
    }
    QFAIL(qPrintable(u"No expectations for "_s + language));
}

int main(int argc, char *argv[])
{
    QtArguments arguments(argc, argv);
    QApplication application(arguments.argc, arguments.argv);
    TestLanguage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_language.moc"
