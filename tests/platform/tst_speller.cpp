#include "document/exceptions.h"
#include "platform/speller.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString English = QStringLiteral("/usr/share/hunspell");

} // namespace

class TestSpeller : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pickLanguage_data();
    void pickLanguage();
    void withoutDictionary();
    void englishWords_data();
    void englishWords();
    void suggestions();
    void personalList();
    void personalListUnwritable();
    void latin1Dictionary();

private:
    QTemporaryDir m_dir;
};

void TestSpeller::pickLanguage_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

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

void TestSpeller::withoutDictionary()
{
    Speller speller({m_dir.filePath("nothing")}, m_dir.filePath("none/words"));
    QVERIFY(!speller.isAvailable());
    QVERIFY(speller.languages().isEmpty());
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
    QVERIFY(speller.suggestions("garden", 3).size() <= 3);
}

void TestSpeller::personalList()
{
    const QString list = m_dir.filePath("config/nobrex/words");
    {
        Speller speller({English}, list);
        speller.setLanguage("en_US");
        QVERIFY(!speller.isCorrect("Nobrex"));
        speller.addToPersonal("Nobrex");
        speller.addToPersonal(u"Gr\u00fcnwald"_qs);
        QVERIFY(speller.isCorrect("Nobrex"));
        speller.ignore("qwzxv");
        QVERIFY(speller.isCorrect("qwzxv"));
    }
    QCOMPARE(readFile(list), QByteArray("Nobrex\nGr\xc3\xbcnwald\n"));

    // A new run knows the added words but not the ignored one.
    Speller again({English}, list);
    again.setLanguage("en_US");
    QVERIFY(again.isCorrect("Nobrex"));
    QVERIFY(again.isCorrect(u"Gr\u00fcnwald"_qs));
    QVERIFY(!again.isCorrect("qwzxv"));
}

void TestSpeller::personalListUnwritable()
{
    // A folder where the list should be: it can be neither read nor replaced.
    const QString list = m_dir.filePath("blocked/words");
    QVERIFY(QDir().mkpath(list));
    Speller speller({English}, list);
    speller.setLanguage("en_US");
    QVERIFY_THROWS_EXCEPTION(Exception, speller.addToPersonal("Nobrex"));
    QVERIFY(speller.isCorrect("Nobrex"));
}

void TestSpeller::latin1Dictionary()
{
    // A dictionary in an 8-bit code page still takes and gives characters.
    const QString folder = m_dir.filePath("latin1");
    QVERIFY(QDir().mkpath(folder));
    writeFile(folder + "/xx_XX.aff", "SET ISO8859-1\nTRY e\xe9\n");
    writeFile(folder + "/xx_XX.dic", "2\ncaf\xe9\nth\xe9\n");
    Speller speller({folder}, m_dir.filePath("latin1/words"));
    QCOMPARE(speller.language(), QString("xx_XX"));
    QVERIFY(speller.isCorrect(u"caf\u00e9"_qs));
    QVERIFY(!speller.isCorrect(u"caf\u0119"_qs));
    QVERIFY(speller.suggestions("cafe").contains(u"caf\u00e9"_qs));
}

QTEST_GUILESS_MAIN(TestSpeller)
#include "tst_speller.moc"
