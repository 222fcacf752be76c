// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/forms/fakedialogs.h"

#include "app/editor/nobrex.h"
#include "forms/FAQmain.h"
#include "platform/memo.h"
#include "platform/problembar.h"
#include "platform/textmarks.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <map>

using namespace Qt::StringLiterals;

// The program speaks the user's language from start-up. Run under several locales: what it
// must say there comes in NOBREX_EXPECT ("en", "de", ...).
class TestLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each test installs the fake dialogs before the program starts. The program's file requests
    // are then recorded in m_dialogs and answered from it, with no real window. cleanup uninstalls
    // them so no later code reaches a test's member.
    void init() { Dialogs::install(&m_dialogs); }
    void cleanup() { Dialogs::install(nullptr); }

    void startsInTheUsersLanguage();
    void structureProblemsInTheUsersLanguage();

private:
    FakeDialogs m_dialogs;
    // Holds broken.txt for the structure test; the folder lasts as long as the test object.
    QTemporaryDir m_dir;
};

void TestLanguage::startsInTheUsersLanguage()
{
    // Filled inside the timer callback, while the forms still exist, because Exit ends the program
    // and runNobrex returns only after that.
    struct Seen
    {
        QString caption, file, oneMatch, threeMatches, qtYes;
        // The name Open and Save As propose for an untitled document.
        QString openProposes, saveProposes;
    } seen;
    // A zero timer fires once the event loop inside runNobrex is running, so the lambda acts on
    // the started program; Exit then ends that loop and runNobrex returns.
    QTimer::singleShot(0, qApp, [&] {
        FAQForm->Open->trigger();
        FAQForm->SaveAs->trigger();
        // One request each for Open and Save As, so fileRequests[0] and [1] exist before their
        // proposed names are read below.
        QCOMPARE(m_dialogs.fileRequests.size(), 2u);
        // The brace list fills Seen in member order: caption, file, oneMatch, threeMatches, qtYes,
        // openProposes, saveProposes. The two "%n matches" lookups, with n of 1 and 3, exercise
        // the singular and plural forms; in English they give "1 match" and "3 matches".
        seen = {FAQForm->windowHandle()->title(), FAQForm->File->title(),
                QCoreApplication::translate("FindBar", "%n matches", nullptr, 1),
                QCoreApplication::translate("FindBar", "%n matches", nullptr, 3),
                QCoreApplication::translate("QPlatformTheme", "&Yes"),
                m_dialogs.fileRequests[0].fileName, m_dialogs.fileRequests[1].fileName};
        FAQForm->Exit->trigger();
    });
    QCOMPARE(runNobrex(), 0);

    struct Expected
    {
        const char *language;
        Seen seen;
    };
    // One row per language that NOBREX_EXPECT can name; each Seen is in the same member order as
    // above.
    const Expected table[] = {
        {"en", {u"Nobrex - Untitled"_s, u"&File"_s, u"1 match"_s, u"3 matches"_s, u"&Yes"_s, u"Untitled"_s,
                u"Untitled"_s}},
        {"de", {u"Nobrex - Unbenannt"_s, u"&Datei"_s, u"1 Treffer"_s, u"3 Treffer"_s, u"&Ja"_s, u"Unbenannt"_s,
                u"Unbenannt"_s}},
        {"fr", {u"Nobrex - Sans titre"_s, u"&Fichier"_s, u"1 résultat"_s, u"3 résultats"_s, u"&Oui"_s,
                u"Sans titre"_s, u"Sans titre"_s}},
        {"es", {u"Nobrex - Sin título"_s, u"&Archivo"_s, u"1 coincidencia"_s, u"3 coincidencias"_s, u"&Sí"_s,
                u"Sin título"_s, u"Sin título"_s}},
    };
    // An unset NOBREX_EXPECT counts as "en". The matching row is compared field by field, so a
    // failure names the field, and the test returns. Reaching the end means no row matched, and
    // QFAIL reports the language.
    const QString language = qEnvironmentVariable("NOBREX_EXPECT", u"en"_s);
    for (const Expected &expected : table) {
        if (language != QLatin1String(expected.language))
            continue;
        QCOMPARE(seen.caption, expected.seen.caption);
        QCOMPARE(seen.file, expected.seen.file);
        QCOMPARE(seen.oneMatch, expected.seen.oneMatch);
        QCOMPARE(seen.threeMatches, expected.seen.threeMatches);
        // Qt's own buttons follow, from Qt's translations.
        QCOMPARE(seen.qtYes, expected.seen.qtYes);
        QCOMPARE(seen.openProposes, expected.seen.openProposes);
        QCOMPARE(seen.saveProposes, expected.seen.saveProposes);
        return;
    }
    QFAIL(qPrintable(u"No expectations for "_s + language));
}

// The problem bar and the text's tooltip word a structure problem in the user's language, with
// its numbers.
void TestLanguage::structureProblemsInTheUsersLanguage()
{
    const QString name = m_dir.filePath(u"broken.txt"_s);
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Counted as lines: "T", 80 hyphens, "Why?", "---", "Because.", 81 hyphens, "q". The sixth
    // line, one hyphen too many, is the single structure problem.
    file.write("T\r\n" + QByteArray(80, '-') + "\r\nWhy?\r\n---\r\nBecause.\r\n" + QByteArray(81, '-') + "\r\nq\r\n");
    file.close();
    // The fake dialog hands this path to the Open request below.
    m_dialogs.files.push_back(name);
    QString bar;
    QString tooltip;
    QTimer::singleShot(0, qApp, [&] {
        FAQForm->Open->trigger();
        // Moving to the first problem puts its note into the bar's label.
        FAQForm->ProblemBar1->goToNext();
        bar = FAQForm->ProblemBar1->noteLabel->text();
        // lineStart takes a zero-based line, so 5 is the sixth line, the 81 hyphens; its mark
        // carries the tooltip note.
        tooltip = FAQForm->FAQtext->marks().noteOf(FAQForm->FAQtext->shown().lineStart(5));
        FAQForm->Exit->trigger();
    });
    QCOMPARE(runNobrex(), 0);

    const QString language = qEnvironmentVariable("NOBREX_EXPECT", u"en"_s);
    const std::map<QString, QString> expected = {
        {u"en"_s, u"81 hyphens: not a block separator (exactly 80 start a block)"_s},
        {u"de"_s, u"81 Bindestriche: kein Blocktrenner (genau 80 beginnen einen Block)"_s},
        {u"fr"_s, u"81 traits d\u2019union : pas un séparateur de blocs (exactement 80 commencent un bloc)"_s},
        {u"es"_s, u"81 guiones: no es un separador de bloques (exactamente 80 empiezan un bloque)"_s},
    };
    const QString line = QCoreApplication::translate("ProblemBar", "Line %1: %2").arg(6);
    // Checked first because at() throws on a language with no row.
    QVERIFY2(expected.contains(language), qPrintable(language));
    QCOMPARE(tooltip, expected.at(language));
    QCOMPARE(bar, line.arg(expected.at(language)));
}

int main(int argc, char *argv[])
{
    // QApplication receives the arguments through QtArguments, while qExec still parses the
    // original argc and argv for the test runner's options.
    QtArguments arguments(argc, argv);
    QApplication application(arguments.argc, arguments.argv);
    TestLanguage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_language.moc"
