// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/memo.h"
#include "platform/spelling.h"
#include "storage/journalfile.h"
#include "tests/files.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Folder of the tests' English dictionaries, given at build time; init checks that it holds
// en_US.dic, and start lists it after the German folder.
const QString English = QStringLiteral(NOBREX_TEST_DICTIONARIES);
// The only word here that en_US should mark is "Recieve", which is what languageFollowsTheText
// expects to see marked once English is chosen.
const QString EnglishFaq = u"How do I install the program?\n---\nRun the installer and follow the steps. "
                           u"Recieve the mail first.\n"_s;
// Every word here but "shnell" is in the small German dictionary init writes, so "shnell" is the
// one mark expected under de_DE.
const QString GermanFaq = u"Wie starte ich das Programm?\n---\nDie Antwort ist einfach: starte das Programm mit "
                          u"dem Knopf. Das Programm startet shnell.\n"_s;
const QString Document = u"/home/me/faq.txt"_s;

// True only if the file opens, every byte is written and the flush succeeds; the file is closed
// when the QFile goes out of scope.
bool written(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

class TestDocumentLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void languageFollowsTheText_data();
    void languageFollowsTheText();
    void userChoiceRememberedAndWins();
    void plantedLinksNotFollowed();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Folder where a document's own language choice is stored as a file; plantedLinksNotFollowed
    // finds exactly one file there after one choice.
    QString languagesFolder() const { return QString::fromStdString(stateFolder()) + u"/languages"_s; }
    // A run of the program whose own choice, as its settings keep it, is program.
    std::unique_ptr<Spelling> start(const QString &program);
    // What the text shows: under which language and which words are marked.
    QStringList marked(Spelling &spelling) const;
    QString menuLanguage(Spelling &spelling) const;
    // Replaces the memo's text and hands Spelling a snapshot of it under the given document name
    // and locale; an empty name or text is passed on as it is.
    void open(Spelling &spelling, const QString &document, const QString &text, const QString &locale);

    // One temporary folder for the whole run, shared by every test function, so init has to clear
    // what an earlier one left in it.
    QTemporaryDir m_dir;
    // Made anew in init and dropped in cleanup, so each test starts with an empty, shown memo.
    std::unique_ptr<Memo> m_memo;
};

void TestDocumentLanguage::init()
{
    QVERIFY(QFile::exists(English + u"/en_US.dic"_s));
    // A small German of our own beside the tests' English.
    QVERIFY(QDir().mkpath(path(u"german"_s)));
    // The .aff only sets UTF-8 and a TRY list; the .dic starts with its word count, 16, and lists
    // exactly 16 words, "schnell" among them but not "shnell".
    QVERIFY(written(path(u"german/de_DE.aff"_s), "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ\n"));
    QVERIFY(written(path(u"german/de_DE.dic"_s),
                      "16\nwie\nstarte\nstartet\nich\ndas\nProgramm\ndie\nAntwort\nist\neinfach\nmit\ndem\nKnopf\n"
                      "schnell\nund\noder\n"));
    // Without this, a Spelling/Language value written by an earlier test would become the
    // program's choice in the next.
    QFile::remove(path(u"nobrex.conf"_s));
    QVERIFY(QDir(languagesFolder()).removeRecursively() || !QFileInfo(languagesFolder()).isDir());
    // plantedLinksNotFollowed leaves a link where the folder was; this removes a link or file
    // still standing at that path.
    QFile::remove(languagesFolder());
    m_memo = std::make_unique<Memo>();
    m_memo->resize(600, 300);
    // marked() asks for the misses within the viewport's rect, so the memo has to be shown and
    // laid out before any test reads marks.
    m_memo->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_memo.get()));
}

void TestDocumentLanguage::cleanup()
{
    m_memo.reset();
}

// An empty program writes nothing, so the settings file keeps whatever an earlier start in the
// same test wrote, as userChoiceRememberedAndWins relies on; the German folder is listed before
// the English one.
std::unique_ptr<Spelling> TestDocumentLanguage::start(const QString &program)
{
    if (!program.isEmpty())
        QSettings(path(u"nobrex.conf"_s), QSettings::IniFormat).setValue(u"Spelling/Language"_s, program);
    auto spelling = std::make_unique<Spelling>(QStringList{path(u"german"_s), English}, path(u"words"_s),
                                               path(u"nobrex.conf"_s));
    // Returns only once loading has finished, so every test opens its document on a ready
    // Spelling.
    spelling->waitForLoad();
    return spelling;
}

QStringList TestDocumentLanguage::marked(Spelling &spelling) const
{
    SpellMarks marks(m_memo.get(), spelling);
    QStringList words;
    // Each miss names a block and a start and length within it; the marked word is read back from
    // the shown line.
    for (const SpellMarks::Miss &miss : marks.misses(m_memo->viewport()->rect()))
        words << m_memo->shown().lineText(miss.block).mid(miss.start, miss.length);
    return words;
}

QString TestDocumentLanguage::menuLanguage(Spelling &spelling) const
{
    SpellMarks marks(m_memo.get(), spelling);
    // The menu is owned here and deleted on return; only a checked entry of a submenu titled
    // "Language" counts, and an empty string means none is checked.
    const std::unique_ptr<QMenu> menu(marks.contextMenu(0));
    for (QAction *item : menu->actions())
        if (item->menu() && item->text() == u"Language"_s)
            for (QAction *language : item->menu()->actions())
                if (language->isChecked())
                    return language->text();
    return {};
}

void TestDocumentLanguage::open(Spelling &spelling, const QString &document, const QString &text,
                                const QString &locale)
{
    // Cleared first so the snapshot holds only the new text.
    m_memo->clear();
    m_memo->insertPlainText(text);
    spelling.openDocument(document, m_memo->textCopy().snapshot(), locale);
}

// The document's words choose the language, whatever the locale and the program's choice;
// until they have, nothing is marked in the wrong one.
void TestDocumentLanguage::languageFollowsTheText_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("misspelt");
    // The program's choice and the locale are both German, yet the English text must win.
    QTest::newRow("English under a German locale") << "de_DE" << "de_DE" << Document << EnglishFaq << "en_US"
                                                   << QStringList{"Recieve"};
    // No program choice at all: init removed the settings and start writes none for an empty
    // string.
    QTest::newRow("German under an English locale") << "" << "en_US" << Document << GermanFaq << "de_DE"
                                                    << QStringList{"shnell"};
    // An empty document name is still guessed from the text.
    QTest::newRow("a text without a name") << "de_DE" << "de_DE" << "" << EnglishFaq << "en_US"
                                           << QStringList{"Recieve"};
}

void TestDocumentLanguage::languageFollowsTheText()
{
    QFETCH(QString, program);
    QFETCH(QString, locale);
    QFETCH(QString, document);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QStringList, misspelt);
    const std::unique_ptr<Spelling> spelling = start(program);
    open(*spelling, document, text, locale);
    // Straight after opening, the guess is still pending: no checking runs and nothing is marked.
    QVERIFY(!spelling->isChecking());
    QCOMPARE(marked(*spelling), QStringList{});
    spelling->waitForLoad();
    QCOMPARE(spelling->language(), expected);
    QCOMPARE(marked(*spelling), misspelt);
    // The menu's checked entry shows the same language the guess chose.
    QCOMPARE(menuLanguage(*spelling), expected);
}

void TestDocumentLanguage::userChoiceRememberedAndWins()
{
    {
        const std::unique_ptr<Spelling> spelling = start(u"en_US"_s);
        open(*spelling, Document, EnglishFaq, u"de_DE"_s);
        spelling->waitForLoad();
        QCOMPARE(spelling->language(), u"en_US"_s);
        // A choice made for this document, which the next start must remember.
        spelling->setLanguage(u"de_DE"_s);
        QCOMPARE(spelling->language(), u"de_DE"_s);
        // Pending work gets to run here; the check after it shows that nothing undoes the user's
        // choice.
        QCoreApplication::processEvents();
        QCOMPARE(spelling->language(), u"de_DE"_s);
    }
    // The program's own choice stays as it was: the choice was the document's.
    QCOMPARE(QSettings(path(u"nobrex.conf"_s), QSettings::IniFormat).value(u"Spelling/Language"_s), u"en_US"_s);
    const std::unique_ptr<Spelling> next = start({});
    open(*next, Document, EnglishFaq, u"de_DE"_s);
    // The remembered choice is used at once: checking already runs without waiting for a guess.
    QVERIFY(next->isChecking());
    QCOMPARE(next->language(), u"de_DE"_s);
    QCOMPARE(menuLanguage(*next), u"de_DE"_s);
    // English words checked under German are marked, which shows the remembered de_DE is what
    // checks the text.
    QVERIFY(marked(*next).contains(u"installer"_s));
    // Another document is guessed as before; a new one has the program's choice.
    open(*next, u"/home/me/other.txt"_s, EnglishFaq, u"de_DE"_s);
    next->waitForLoad();
    QCOMPARE(next->language(), u"en_US"_s);
    // The language guessed, picked all the same, stays when the text changes.
    next->setLanguage(u"en_US"_s);
    // German text under the same name still checks under en_US right away, with no new guess.
    open(*next, u"/home/me/other.txt"_s, GermanFaq, u"de_DE"_s);
    QVERIFY(next->isChecking());
    QCOMPARE(next->language(), u"en_US"_s);
    // An empty, unnamed text is checked at once, still under en_US.
    open(*next, {}, {}, u"de_DE"_s);
    QVERIFY(next->isChecking());
    QCOMPARE(next->language(), u"en_US"_s);
    // Saved under another name, the document keeps its language.
    open(*next, Document, EnglishFaq, u"de_DE"_s);
    // The stored choice moves with the document to its new name.
    next->renameDocument(u"/home/me/renamed.txt"_s);
    open(*next, u"/home/me/renamed.txt"_s, EnglishFaq, u"de_DE"_s);
    QVERIFY(next->isChecking());
    QCOMPARE(next->language(), u"de_DE"_s);
}

// A link planted in the state folder, for the file or its folder, is neither read nor
// written through.
void TestDocumentLanguage::plantedLinksNotFollowed()
{
    // Written in the shape of a stored choice of de_DE for Document, so reading it through a link
    // would turn the document German.
    const QByteArray planted = Document.toUtf8() + "\nde_DE\nplanted\n";
    QVERIFY(written(path(u"planted.txt"_s), planted));
    QString fileName;
    {
        const std::unique_ptr<Spelling> spelling = start(u"en_US"_s);
        open(*spelling, Document, EnglishFaq, u"de_DE"_s);
        spelling->waitForLoad();
        spelling->setLanguage(u"de_DE"_s);
        const QStringList files = QDir(languagesFolder()).entryList(QDir::Files);
        // One choice for one document gives exactly one stored file.
        QCOMPARE(files.size(), 1);
        fileName = languagesFolder() + u'/' + files.first();
        QVERIFY(QFile::remove(fileName));
        // The stored file is swapped for a link to planted.txt before the next run reads it.
        QVERIFY(QFile::link(path(u"planted.txt"_s), fileName));
    }
    const std::unique_ptr<Spelling> spelling = start({});
    open(*spelling, Document, EnglishFaq, u"de_DE"_s);
    spelling->waitForLoad();
    // en_US is the guess from the text, showing the link's de_DE was not read.
    QCOMPARE(spelling->language(), u"en_US"_s);
    spelling->setLanguage(u"de_DE"_s);
    // planted.txt is unchanged after a new choice is saved, and the stored file is then a plain
    // file, not the link.
    QCOMPARE(readFile(path(u"planted.txt"_s)), planted);
    QVERIFY(!QFileInfo(fileName).isSymLink());

    QVERIFY(QDir().mkpath(path(u"folder"_s)));
    // The stored file, now real, is copied into a folder of its own, and the languages folder is
    // then replaced by a link to that folder.
    QVERIFY(QFile::copy(fileName, path(u"folder/"_s) + QFileInfo(fileName).fileName()));
    QVERIFY(QDir(languagesFolder()).removeRecursively());
    QVERIFY(QFile::link(path(u"folder"_s), languagesFolder()));
    open(*spelling, Document, EnglishFaq, u"de_DE"_s);
    spelling->waitForLoad();
    // The choice inside the linked folder is not read either: the text's guess, en_US, stands.
    QCOMPARE(spelling->language(), u"en_US"_s);
}

QTEST_MAIN(TestDocumentLanguage)
#include "tst_documentlanguage.moc"
