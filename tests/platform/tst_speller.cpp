// SPDX-License-Identifier: GPL-3.0-or-later
#include "failedallocation.h"
#include "document/exceptions.h"
#include "platform/speller.h"
#include "tests/files.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Folder holding the test dictionaries, taken from the build's NOBREX_TEST_DICTIONARIES; the tests
// expect an en_US dictionary in it.
const QString English = QStringLiteral(NOBREX_TEST_DICTIONARIES);

} // namespace

class TestSpeller : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pickLanguage_data();
    void pickLanguage();
    void foldersPinnedByDicpath();
    void withoutDictionary();
    void englishWords_data();
    void englishWords();
    void suggestions();
    void personalList();
    void personalListUnwritable();
    void latin1Dictionary();
    void brokenDictionary_data();
    void brokenDictionary();
    void personalListNotText_data();
    void personalListNotText();
    void personalListShared();

private:
    // Made once for the test object, so every test function writes into the same directory; each
    // test uses its own subpath for what it creates.
    QTemporaryDir m_dir;
};

void TestSpeller::pickLanguage_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    // The rows follow the order of choice: the exact locale, then any region of the locale's
    // language (de_AT gives de_DE), then en_US, then any English, then the first installed, and an
    // empty string when nothing is installed.
    const QStringList some{"de_DE", "en_GB", "en_US", "fr_FR"};
    QTest::newRow("the locale's") << some << "fr_FR" << "fr_FR";
    QTest::newRow("same language") << some << "de_AT" << "de_DE";
    QTest::newRow("else English") << some << "pl_PL" << "en_US";
    QTest::newRow("any English") << QStringList{"de_DE", "en_GB"} << "C" << "en_GB";
    QTest::newRow("else the first") << QStringList{"de_DE", "fr_FR"} << "C" << "de_DE";
    QTest::newRow("none") << QStringList{} << "en_US" << "";
}

void TestSpeller::pickLanguage()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(Speller::pickLanguage(installed, locale), expected);
}

void TestSpeller::foldersPinnedByDicpath()
{
    // DICPATH is saved first and put back by the guard even when a check below returns early, so
    // later tests see the environment as it was.
    const QByteArray before = qgetenv("DICPATH");
    const auto restore = qScopeGuard([&] { qputenv("DICPATH", before); });
    const QString folder = m_dir.filePath("pinned");
    QDir().mkpath(folder);
    writeFile(folder + "/xx_XX.aff", "SET UTF-8\n");
    writeFile(folder + "/xx_XX.dic", "1\nhello\n");
    // The doubled colon makes an empty entry, which the expected list drops; the absent folder is
    // still listed, so systemFolders does not check that a folder exists.
    qputenv("DICPATH", QFile::encodeName(folder + "::" + m_dir.filePath("absent")));
    QCOMPARE(Speller::systemFolders(), (QStringList{folder, m_dir.filePath("absent")}));
    // Only the pinned folder has an .aff/.dic pair, so xx_XX is the one language found.
    QCOMPARE(Speller::installedLanguages(Speller::systemFolders()), QStringList{"xx_XX"});

    qunsetenv("DICPATH");
    // Without DICPATH the default search list includes the usual system folder.
    QVERIFY(Speller::systemFolders().contains("/usr/share/hunspell"));
}

void TestSpeller::withoutDictionary()
{
    // Neither the dictionary folder nor the personal list's directory exists.
    Speller speller({m_dir.filePath("nothing")}, m_dir.filePath("none/words"));
    QVERIFY(!speller.isAvailable());
    QVERIFY(speller.languages().isEmpty());
    // With no dictionary every word counts as correct and nothing is suggested, so nothing would
    // be marked.
    QVERIFY(speller.isCorrect("qwzx"));
    QVERIFY(speller.suggestions("qwzx").isEmpty());
    QVERIFY(!speller.setLanguage("en_US"));
}

void TestSpeller::englishWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("correct");

    QTest::newRow("plain") << "garden" << true;
    QTest::newRow("capitalised") << "Garden" << true;
    QTest::newRow("contraction") << "don't" << true;
    // The typographic apostrophe must be accepted like the ASCII one in the row above.
    QTest::newRow("typographic apostrophe") << u"don\u2019t"_qs << true;
    QTest::newRow("misspelt") << "recieve" << false;
    QTest::newRow("nonsense") << "qwzxv" << false;
}

void TestSpeller::englishWords()
{
    QFETCH(QString, word);
    QFETCH(bool, correct);
    Speller speller({English}, m_dir.filePath("english/words"));
    QVERIFY(speller.setLanguage("en_US"));
    QCOMPARE(speller.isCorrect(word), correct);
}

void TestSpeller::suggestions()
{
    Speller speller({English}, m_dir.filePath("english/words"));
    QVERIFY(speller.setLanguage("en_US"));
    QVERIFY(speller.suggestions("recieve").contains("receive"));
    QVERIFY(speller.suggestions("adress").contains("address"));
    QVERIFY(speller.suggestions("teh").contains("the"));
    // The second argument caps how many suggestions come back.
    QVERIFY(speller.suggestions("garden", 3).size() <= 3);
}

void TestSpeller::personalList()
{
    // The list's directories do not exist yet; the file read at the end shows they get created.
    const QString list = m_dir.filePath("config/nobrex/words");
    {
        Speller speller({English}, list);
        speller.setLanguage("en_US");
        QVERIFY(!speller.isCorrect("Nobrex"));
        speller.addToPersonal("Nobrex");
        speller.addToPersonal(u"Gr\u00fcnwald"_qs);
        QVERIFY(speller.isCorrect("Nobrex"));
        // An ignored word is accepted for this speller only and is not written to the list.
        speller.ignore("qwzxv");
        QVERIFY(speller.isCorrect("qwzxv"));
    }
    // The list is read after the first speller is gone: one word per line, in the order added,
    // UTF-8 encoded, without the ignored word.
    QCOMPARE(readFile(list), QByteArray("Nobrex\nGr\xc3\xbcnwald\n"));

    // A new run knows the added words but not the ignored one.
    Speller again({English}, list);
    again.setLanguage("en_US");
    QVERIFY(again.isCorrect("Nobrex"));
    QVERIFY(again.isCorrect(u"Gr\u00fcnwald"_qs));
    QVERIFY(!again.isCorrect("qwzxv"));
    // As a dictionary's words: a word added in small letters may open a sentence, not the
    // other way round.
    again.addToPersonal("gardenia-ish");
    QVERIFY(again.isCorrect("Gardenia-ish"));
    QVERIFY(!again.isCorrect("nobrex"));
}

void TestSpeller::personalListUnwritable()
{
    // A folder where the list should be: it can be neither read nor replaced.
    const QString list = m_dir.filePath("blocked/words");
    // A directory stands at the list's path, so writing the list there must fail.
    QVERIFY(QDir().mkpath(list));
    Speller speller({English}, list);
    speller.setLanguage("en_US");
    // The failed write throws, yet the word is still accepted in memory for the session.
    QVERIFY_THROWS_EXCEPTION(Exception, speller.addToPersonal("Nobrex"));
    QVERIFY(speller.isCorrect("Nobrex"));
}

void TestSpeller::latin1Dictionary()
{
    // A dictionary in an 8-bit code page still takes and gives characters.
    const QString folder = m_dir.filePath("latin1");
    QVERIFY(QDir().mkpath(folder));
    // The affix file declares an 8-bit code page, so the dictionary's bytes are in that code page,
    // and the speller has to convert the QStrings it is given and the suggestions it returns.
    writeFile(folder + "/xx_XX.aff", "SET ISO8859-1\nTRY e\xe9\n");
    writeFile(folder + "/xx_XX.dic", "2\ncaf\xe9\nth\xe9\n");
    Speller speller({folder}, m_dir.filePath("latin1/words"));
    // No setLanguage call: the only installed language is chosen by itself.
    QCOMPARE(speller.language(), QString("xx_XX"));
    QVERIFY(speller.isCorrect(u"caf\u00e9"_qs));
    // A character the code page cannot hold is reported as wrong.
    QVERIFY(!speller.isCorrect(u"caf\u0119"_qs));
    QVERIFY(speller.suggestions("cafe").contains(u"caf\u00e9"_qs));
}

void TestSpeller::brokenDictionary_data()
{
    QTest::addColumn<QByteArray>("aff");
    // Each table announces two billion entries but gives only one, so loading the .aff must fail.
    QTest::newRow("huge replacement table") << QByteArray("SET UTF-8\nREP 2000000000\nREP a b\n");
    QTest::newRow("huge map") << QByteArray("SET UTF-8\nMAP 2000000000\nMAP ab\n");
    QTest::newRow("huge break table") << QByteArray("SET UTF-8\nBREAK 2000000000\nBREAK -\n");
}

void TestSpeller::brokenDictionary()
{
    SKIP_UNDER_SANITIZERS();
    // The user's own en_US comes before the system's, and it cannot be loaded.
    QFETCH(QByteArray, aff);
    const QString folder = m_dir.filePath("broken");
    QVERIFY(QDir().mkpath(folder));
    writeFile(folder + "/en_US.aff", aff);
    writeFile(folder + "/en_US.dic", "1\nhello\n");
    // The broken folder comes first, so its en_US shadows the working one in English.
    Speller speller({folder, English}, m_dir.filePath("broken/words"));
    QVERIFY(!speller.isAvailable());
    // failure() names the file that could not be loaded.
    QVERIFY(speller.failure().contains(folder + "/en_US.aff"));
    QVERIFY(speller.isCorrect("qwzxv"));
    QVERIFY(speller.suggestions("qwzxv").isEmpty());
    // Asking again loads the same broken file and fails; the speller does not fall back to the
    // other en_US.
    QVERIFY(!speller.setLanguage("en_US"));
    QVERIFY(!speller.isAvailable());
}

void TestSpeller::personalListNotText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The explicit length keeps the NUL bytes, which the literal alone would cut off.
    QTest::newRow("NUL byte") << QByteArray("Nobrex\n\0\0\0\n", 11);
    QTest::newRow("not UTF-8") << QByteArray("Nobrex\n\xff\xfe" "x\n");
    // Valid Latin-1 but not valid UTF-8, so the list is refused like the rows above.
    QTest::newRow("Latin-1") << QByteArray("Nobrex\nGr\xfcnwald\n");
}

void TestSpeller::personalListNotText()
{
    // Such a list is not used and never written over: the user's bytes stay as they were.
    QFETCH(QByteArray, bytes);
    const QString list = m_dir.filePath("binary/words");
    QVERIFY(QDir().mkpath(m_dir.filePath("binary")));
    writeFile(list, bytes);
    Speller speller({English}, list);
    QVERIFY(speller.setLanguage("en_US"));
    QVERIFY(!speller.isCorrect("Nobrex"));
    QVERIFY(speller.personal()->refusal().contains(list));
    // A refused list throws a different exception from the unwritable one, and the file is left
    // untouched.
    QVERIFY_THROWS_EXCEPTION(EInvalidOperation, speller.addToPersonal("Gardn"));
    QCOMPARE(readFile(list), bytes);
    QVERIFY(speller.isCorrect("Gardn"));
}

void TestSpeller::personalListShared()
{
    // Another thread's speller takes the list already read instead of reading it again.
    const QString list = m_dir.filePath("shared/words");
    QVERIFY(QDir().mkpath(m_dir.filePath("shared")));
    // Blanks around words, a CRLF ending and an empty line must all be dropped when the list is
    // read, so Gardn is accepted.
    writeFile(list, "Nobrex\n  Gardn \r\n\n");
    Speller first({English}, list);
    QVERIFY(first.setLanguage("en_US"));
    first.ignore("qwzxv");
    // With the file gone, the second speller can only know the words by sharing what the first
    // read.
    QVERIFY(QFile::remove(list));
    const Speller other(first.setup());
    // Both spellers hold the same personal list object, so the word ignored through first is known
    // to other too.
    QCOMPARE(other.personal(), first.personal());
    QCOMPARE(other.language(), QString("en_US"));
    // The cast gives the initializer list one element type, const Speller pointer.
    for (const Speller *speller : {static_cast<const Speller *>(&first), &other}) {
        QVERIFY(speller->isCorrect("Nobrex"));
        QVERIFY(speller->isCorrect("Gardn"));
        QVERIFY(speller->isCorrect("qwzxv"));
        QVERIFY(!speller->isCorrect("recieve"));
    }
}

QTEST_GUILESS_MAIN(TestSpeller)
#include "tst_speller.moc"
