// SPDX-License-Identifier: GPL-3.0-or-later
#include "failedallocation.h"
#include "document/spellwords.h"
#include "platform/memo.h"
#include "platform/spelling.h"
#include "tests/files.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString English = QStringLiteral(NOBREX_TEST_DICTIONARIES);

} // namespace

class TestSpelling : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void marksOnlyMisspeltProse_data();
    void marksOnlyMisspeltProse();
    void marksChangeNothing_data();
    void marksChangeNothing();
    void longLineMarkedInView();
    void wordAcrossACutMarkedOnce();
    void menuCutAndDeleteKeepTheLines_data();
    void menuCutAndDeleteKeepTheLines();
    void menuSuggestsAndReplaces();
    void menuAddAndIgnore();
    void menuWithoutDictionary();
    void keyboardMenuReachesScreenReaders();
    void choicesKeptAcrossRuns();
    void suggestionsFollowTheLanguage();
    void brokenDictionaryTurnsSpellingOff();
    void technicalTextFlagsOnlyMisspellings();
    void walkOrder();
    void markdownCodeNeverChecked();
    void countOffThread();
    void countKeptWhileTrue();
    void countGoesWithItsTextArea();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The misspelt words in view, as text.
    QStringList marked() const;
    void setText(const QString &text);

    QTemporaryDir m_dir;
    std::unique_ptr<Spelling> m_spelling;
    std::unique_ptr<Memo> m_memo;
    SpellMarks *m_marks = nullptr;
};

void TestSpelling::init()
{
    QVERIFY(QFile::exists(English + u"/en_US.dic"_s));
    QFile::remove(path(u"words"_s));
    QFile::remove(path(u"nobrex.conf"_s));
    m_spelling = std::make_unique<Spelling>(QStringList{English}, path(u"words"_s), path(u"nobrex.conf"_s));
    m_spelling->waitForLoad();
    QCOMPARE(m_spelling->language(), u"en_US"_s);
    m_memo = std::make_unique<Memo>();
    m_memo->resize(500, 300);
    m_marks = new SpellMarks(m_memo.get(), *m_spelling);
    m_memo->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_memo.get()));
}

void TestSpelling::cleanup()
{
    m_memo.reset();
    m_spelling.reset();
}

void TestSpelling::setText(const QString &text)
{
    m_memo->clear();
    m_memo->insertPlainText(text);
    m_memo->setModified(false);
    QCoreApplication::processEvents();
}

QStringList TestSpelling::marked() const
{
    QStringList words;
    for (const SpellMarks::Miss &miss : m_marks->misses(m_memo->viewport()->rect()))
        words << m_memo->shown().lineText(miss.block).mid(miss.start, miss.length);
    return words;
}

void TestSpelling::marksOnlyMisspeltProse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    QTest::newRow("prose") << u"The gardn is open; recieve it."_s << QStringList{"gardn", "recieve"};
    QTest::newRow("separator and divider") << QString(80, u'-') + u"\n---\n----"_s << none;
    QTest::newRow("addresses and paths")
        << u"See https://exmaple.org/fqa, mial@exmaple.org and /usr/share/doc or faqq.txt"_s << none;
    QTest::newRow("package and acronym") << u"Install qt6-base-dev; the API and libfoo-dev2"_s << none;
    QTest::newRow("contraction and quotes") << u"don't set 'like_this' or `sudo aptt`"_s << none;
    QTest::newRow("hyphenated") << u"a well-knwn fact"_s << QStringList{"knwn"};
}

void TestSpelling::marksOnlyMisspeltProse()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    setText(text);
    QCOMPARE(marked(), expected);
}

void TestSpelling::marksChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("utf8");

    QTest::newRow("Windows-1252") << QByteArray("Caf\xe9 recieve\r\nna\xefve gardn\r\n") << false;
    QTest::newRow("UTF-8") << QByteArray("Caf\xc3\xa9 recieve\r\nna\xc3\xafve gardn\r\n") << true;
}

void TestSpelling::marksChangeNothing()
{
    // An accented word of the personal list, kept in UTF-8, is known in either encoding.
    QFETCH(QByteArray, bytes);
    QFETCH(bool, utf8);
    m_spelling->addToPersonal(u"Caf\u00e9"_s);
    const QString file = path(u"accented.txt"_s);
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    m_memo->load(file.toStdString());
    QCOMPARE(m_memo->textCopy().encoding() == Encoding::utf8(), utf8);
    QCOMPARE(m_memo->shown().lineText(1), u"na\u00efve gardn"_s);
    QSignalSpy changes(m_memo.get(), &Memo::changed);
    QSignalSpy contents(m_memo->document(), &QTextDocument::contentsChange);
    const int revision = m_memo->document()->revision();
    const QString before = m_memo->toPlainText();
    m_memo->grab();
    QCOMPARE(marked(), (QStringList{"recieve", u"na\u00efve"_s, "gardn"}));
    m_memo->grab();
    m_spelling->ignore(u"gardn"_s);
    m_memo->grab();
    QCOMPARE(marked(), (QStringList{"recieve", u"na\u00efve"_s}));
    QCOMPARE(m_memo->toPlainText(), before);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(contents.count(), 0);
    QCOMPARE(m_memo->document()->revision(), revision);
    QVERIFY(!m_memo->isModified());
    QVERIFY(!m_memo->document()->isUndoAvailable());
}

void TestSpelling::longLineMarkedInView()
{
    // One line of many display lines: only the words of those in view are looked at, and a
    // word at the edge of the view is read whole.
    QString line;
    for (int i = 0; i < 20000; ++i)
        line += i == 5 ? u"recieve "_s : u"word "_s;
    setText(line);
    QCOMPARE(marked(), QStringList{"recieve"});
    QCOMPARE(m_marks->misses(QRect(0, 150, 500, 50)).size(), 0);
    m_memo->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    QCOMPARE(marked(), QStringList{});
}

// A line past a few thousand characters is shown in pieces; a word that runs across the cut
// between two is read whole, not as the two words either piece shows.
void TestSpelling::wordAcrossACutMarkedOnce()
{
    QString line;
    while (line.size() < 12'000)
        line += u"apple bread cheese dinner "_s;
    const QString file = path(u"long.txt"_s);
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(line.toUtf8());
    out.close();
    m_memo->load(file.toStdString());
    QTextBlock piece = m_memo->document()->firstBlock().next();
    QVERIFY2(piece.isValid() && m_memo->shown().lineOfBlock(piece.blockNumber()) == 0, "the line is shown in pieces");
    // The cut falls after a blank: without it, the words on either side are one.
    QTextCursor cursor(m_memo->document());
    cursor.setPosition(piece.position() - 1);
    QCOMPARE(m_memo->document()->characterAt(piece.position() - 2), QChar(u' '));
    cursor.deletePreviousChar();
    m_memo->setTextCursor(cursor);
    m_memo->centerCursor();
    QCoreApplication::processEvents();
    const QList<SpellMarks::Miss> misses = m_marks->misses(m_memo->viewport()->rect());
    QCOMPARE(misses.size(), 1);
    QVERIFY2(misses.first().boxes.size() >= 2, "underlined in both pieces");
    QCOMPARE(misses.first().block, piece.blockNumber() - 1);

    m_marks->setCounting(true);
    m_marks->waitForCount();
    QCOMPARE(m_marks->count(), std::optional<int>(1));
    m_marks->setCounting(false);

    // Going to it from the top selects the whole word.
    m_memo->moveCursor(QTextCursor::Start);
    QVERIFY(m_marks->goToNext());
    QString selected = m_memo->textCursor().selectedText();
    QVERIFY2(selected.contains(QChar::ParagraphSeparator), "the selection runs across the cut");
    QVERIFY(!m_spelling->isCorrect(selected.remove(QChar::ParagraphSeparator)));
    QVERIFY(!selected.contains(u' '));

    // Its menu, asked for at the cut, takes the whole word.
    {
        const std::unique_ptr<QMenu> menu(m_marks->contextMenu(cursor.position()));
        const QList<QAction *> actions = menu->actions();
        const auto ignore = std::find_if(actions.begin(), actions.end(),
                                         [](const QAction *action) { return action->text() == u"Ignore"_s; });
        QVERIFY(ignore != actions.end());
        (*ignore)->trigger();
    }
    QVERIFY(m_marks->misses(m_memo->viewport()->rect()).isEmpty());
}

void TestSpelling::menuCutAndDeleteKeepTheLines_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Cut") << u"edit-cut"_s;
    QTest::newRow("Delete") << u"edit-delete"_s;
}

// The menu's Cut and Delete of a selection from a line's start into a later piece leave the
// line after the one before it, in the window as in the text.
void TestSpelling::menuCutAndDeleteKeepTheLines()
{
    QFETCH(QString, action);
    QString line;
    while (line.size() < 12'000)
        line += u"apple bread cheese dinner "_s;
    const QString file = path(u"long.txt"_s);
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("Title\r\n" + line.toUtf8());
    out.close();
    m_memo->load(file.toStdString());
    QVERIFY(m_memo->shown().showsPieces());
    const QTextBlock start = m_memo->shown().lineStart(1);
    QTextCursor cursor(m_memo->document());
    cursor.setPosition(start.position());
    cursor.setPosition(start.next().position() + 3, QTextCursor::KeepAnchor);
    m_memo->setTextCursor(cursor);
    const qsizetype removed = start.length() - 1 + 3;
    const std::unique_ptr<QMenu> menu(m_marks->contextMenu(cursor.position()));
    auto *chosen = menu->findChild<QAction *>(action);
    QVERIFY(chosen);
    chosen->trigger();
    QCOMPARE(m_memo->textCopy().text(), ("Title\r\n" + line.mid(removed)).toStdString());
    QCOMPARE(m_memo->count(), 2);
    QVERIFY2(!ShownPieces::startsAfterCut(m_memo->shown().lineStart(1)), "the line starts a paragraph of its own");
    QCOMPARE(m_memo->shown().lineText(1), line.mid(removed));
}

void TestSpelling::menuSuggestsAndReplaces()
{
    setText(u"We recieve mail."_s);
    const int position = m_memo->toPlainText().indexOf(u"ecieve"_s);
    std::unique_ptr<QMenu> menu(m_marks->contextMenu(position));
    const QList<QAction *> actions = menu->actions();
    QVERIFY(actions.size() > 3);
    QCOMPARE(actions.first()->text(), u"receive"_s);
    int suggestions = 0;
    while (!actions[suggestions]->isSeparator())
        ++suggestions;
    QVERIFY(suggestions <= 8);
    QCOMPARE(actions[suggestions + 1]->text(), u"Add to dictionary"_s);
    QCOMPARE(actions[suggestions + 2]->text(), u"Ignore"_s);
    QCOMPARE(actions[suggestions + 4]->text(), u"Check spelling"_s);
    QVERIFY(actions[suggestions + 4]->isChecked());
    QVERIFY(actions[suggestions + 5]->menu());
    QCOMPARE(actions[suggestions + 5]->menu()->actions().first()->text(), u"en_US"_s);
    // The standard items follow.
    std::unique_ptr<QMenu> standard(m_memo->createStandardContextMenu());
    QCOMPARE(actions.size() - suggestions - 7, standard->actions().size());

    QSignalSpy changes(m_memo.get(), &Memo::changed);
    actions.first()->trigger();
    QCOMPARE(m_memo->toPlainText(), u"We receive mail."_s);
    QCOMPARE(changes.count(), 1);
    QVERIFY(m_memo->isModified());
    m_memo->undo();
    QCOMPARE(m_memo->toPlainText(), u"We recieve mail."_s);

    // A word spelt right gets no suggestions, only the choices.
    std::unique_ptr<QMenu> right(m_marks->contextMenu(1));
    QCOMPARE(right->actions().first()->text(), u"Check spelling"_s);
}

void TestSpelling::menuAddAndIgnore()
{
    setText(u"Nobrex and gardn\n"_s);
    QCOMPARE(marked(), (QStringList{"Nobrex", "gardn"}));
    std::unique_ptr<QMenu> menu(m_marks->contextMenu(2));
    const auto find = [&](QMenu *in, const QString &caption) -> QAction * {
        for (QAction *action : in->actions())
            if (action->text() == caption)
                return action;
        return nullptr;
    };
    QSignalSpy changed(m_spelling.get(), &Spelling::changed);
    find(menu.get(), u"Add to dictionary"_s)->trigger();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(readFile(path(u"words"_s)), "Nobrex\n");
    menu.reset(m_marks->contextMenu(m_memo->toPlainText().indexOf(u"gardn"_s)));
    find(menu.get(), u"Ignore"_s)->trigger();
    QCOMPARE(marked(), QStringList{});
    QCOMPARE(readFile(path(u"words"_s)), "Nobrex\n");

    // The next run knows the added word, not the ignored one.
    Spelling next(QStringList{English}, path(u"words"_s), path(u"nobrex.conf"_s));
    next.waitForLoad();
    QVERIFY(next.isCorrect(u"Nobrex"_s));
    QVERIFY(!next.isCorrect(u"gardn"_s));
    QVERIFY(!m_memo->isModified());
}

void TestSpelling::menuWithoutDictionary()
{
    Spelling none(QStringList{path(u"nothing"_s)}, path(u"words"_s), path(u"nobrex.conf"_s));
    none.waitForLoad();
    Memo memo;
    memo.insertPlainText(u"recieve"_s);
    auto *marks = new SpellMarks(&memo, none);
    QVERIFY(!none.isChecking());
    QCOMPARE(marks->misses(memo.viewport()->rect()).size(), 0);
    std::unique_ptr<QMenu> menu(marks->contextMenu(2));
    QAction *first = menu->actions().first();
    QVERIFY(!first->isEnabled());
    QVERIFY(first->text().contains(u"no dictionary installed"_s));
    QVERIFY(menu->actions()[1]->isSeparator());
    std::unique_ptr<QMenu> standard(memo.createStandardContextMenu());
    QCOMPARE(menu->actions().size(), standard->actions().size() + 2);
    QVERIFY(!marks->goToNext());
}

// Shift+F10 opens the menu at the caret, named for screen readers, on its first suggestion
// (the item a screen reader is told has the keyboard), and gone once closed.
void TestSpelling::keyboardMenuReachesScreenReaders()
{
    setText(u"We recieve mail."_s);
    m_memo->setAccessibleName(u"Answer"_s);
    QTextCursor cursor = m_memo->textCursor();
    cursor.setPosition(m_memo->toPlainText().indexOf(u"ecieve"_s));
    m_memo->setTextCursor(cursor);
    m_memo->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_memo.get()));

    QTest::keyClick(m_memo.get(), Qt::Key_F10, Qt::ShiftModifier);
    QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(menu);
    QCOMPARE(accessible->role(), QAccessible::PopupMenu);
    QCOMPARE(accessible->text(QAccessible::Name), u"Answer menu"_s);
    QCOMPARE(menu->activeAction()->text(), u"receive"_s);
    const QPoint caret = m_memo->viewport()->mapToGlobal(m_memo->cursorRect().bottomLeft());
    QVERIFY((menu->pos() - caret).manhattanLength() < 8);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(menu.isNull());
    QCOMPARE(m_memo->toPlainText(), u"We recieve mail."_s);
}

void TestSpelling::choicesKeptAcrossRuns()
{
    setText(u"recieve"_s);
    m_spelling->setEnabled(false);
    QCOMPARE(marked(), QStringList{});
    Spelling next(QStringList{English}, path(u"words"_s), path(u"nobrex.conf"_s));
    next.waitForLoad();
    QVERIFY(!next.isEnabled());
    QVERIFY(!next.isChecking());
    next.setEnabled(true);
    Spelling third(QStringList{English}, path(u"words"_s), path(u"nobrex.conf"_s));
    third.waitForLoad();
    QVERIFY(third.isChecking());
    QCOMPARE(third.language(), u"en_US"_s);
    // A language no longer installed falls back to the locale's choice.
    {
        QSettings settings(path(u"nobrex.conf"_s), QSettings::IniFormat);
        settings.setValue(u"Spelling/Language"_s, u"xx_XX"_s);
    }
    Spelling fourth(QStringList{English}, path(u"words"_s), path(u"nobrex.conf"_s));
    fourth.waitForLoad();
    QCOMPARE(fourth.language(), u"en_US"_s);
}

void TestSpelling::brokenDictionaryTurnsSpellingOff()
{
    SKIP_UNDER_SANITIZERS();
    // The user's own en_US, before the system's, makes Hunspell throw std::bad_alloc.
    const QString folder = path(u"broken"_s);
    QVERIFY(QDir().mkpath(folder));
    for (const auto &[name, bytes] : {std::pair{u"/en_US.aff"_s, QByteArray("SET UTF-8\nREP 2000000000\n")},
                                      std::pair{u"/en_US.dic"_s, QByteArray("1\nhello\n")}}) {
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    Spelling broken(QStringList{folder, English}, path(u"words"_s), path(u"nobrex.conf"_s));
    QSignalSpy noted(&broken, &Spelling::noted);
    broken.waitForLoad();
    QVERIFY(!broken.isChecking());
    QCOMPARE(noted.count(), 1);
    QVERIFY(noted.first().first().toString().contains(folder + u"/en_US.aff"_s));
    QCOMPARE(broken.language(), u"en_US"_s);
    // Documents opened later ask for the same dictionary: nothing more is said, but a language
    // the user picks is answered.
    broken.openDocument(QString(), TextSnapshot());
    broken.openDocument(path(u"faq.txt"_s), TextSnapshot());
    QCOMPARE(noted.count(), 1);
    broken.setLanguage(u"en_US"_s);
    QCOMPARE(noted.count(), 2);

    Memo memo;
    memo.insertPlainText(u"recieve"_s);
    auto *marks = new SpellMarks(&memo, broken);
    QCOMPARE(marks->misses(memo.viewport()->rect()).size(), 0);
    std::unique_ptr<QMenu> menu(marks->contextMenu(2));
    QCOMPARE(menu->actions().first()->text(), u"Check spelling"_s);
    QSignalSpy counted(marks, &SpellMarks::counted);
    marks->setCounting(true);
    QCOMPARE(counted.count(), 1);
    QCOMPARE(counted.first().first().toInt(), -1);
    // Off for this run only: the user's choice to check stays as it was.
    QVERIFY(broken.isEnabled());
    QVERIFY(!QSettings(path(u"nobrex.conf"_s), QSettings::IniFormat).contains(u"Spelling/Check"_s));
}

void TestSpelling::technicalTextFlagsOnlyMisspellings()
{
    // Options, package names, possessives and quoted commands, as a tool's FAQ holds them:
    // only the misspellings and a tool's name in double quotes are flagged.
    QFile file(QFINDTESTDATA("fixtures/technical-faq.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList flagged;
    for (const QByteArray &bytes : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes).remove(u'\r');
        for (const SpellWord &word : spellWords({reinterpret_cast<const char16_t *>(line.utf16()),
                                                 std::size_t(line.size())}))
            if (!m_spelling->isCorrect(line.mid(word.start, word.length)))
                flagged << line.mid(word.start, word.length);
    }
    QCOMPARE(flagged, (QStringList{"sed", "recieve", "seperate", "occurence"}));
}

void TestSpelling::suggestionsFollowTheLanguage()
{
    // Remembered suggestions are the dictionary's in use, never an earlier one's.
    const QString folder = path(u"other"_s);
    QVERIFY(QDir().mkpath(folder));
    for (const auto &[name, bytes] : {std::pair{u"/xx_XX.aff"_s, QByteArray("SET UTF-8\nTRY abn\n")},
                                      std::pair{u"/xx_XX.dic"_s, QByteArray("1\nbanana\n")}}) {
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    Spelling two(QStringList{folder, English}, path(u"words"_s), path(u"nobrex.conf"_s));
    two.waitForLoad();
    QCOMPARE(two.language(), u"en_US"_s);
    QVERIFY(two.suggestions(u"recieve"_s).contains(u"receive"_s));
    two.setLanguage(u"xx_XX"_s);
    QVERIFY(!two.suggestions(u"recieve"_s).contains(u"receive"_s));
    QCOMPARE(two.suggestions(u"bananna"_s), QStringList{u"banana"_s});
}

// In answers, fenced and indented code and HTML tags are neither marked, nor reached by F7,
// nor counted, nor offered suggestions; a fence left open ends with its block.
void TestSpelling::markdownCodeNeverChecked()
{
    delete m_marks;
    m_marks = new SpellMarks(m_memo.get(), *m_spelling, TextShape::Faq);
    const QString separator(80, u'-');
    setText(u"Title\n"_s + separator + u"\nHow do I parse it?\n---\n"
            u"Run the <span class=\"hilite\">parser</span> like this:\n```jsonn\n{\"keey\": \"valoo\"}\n```\n"
            u"Then the answr is printed.\n\n    indentd codde here\n"_s
            + separator + u"\nWhy?\n---\n~~~\nunclosd fense\n"_s + separator + u"\nAnd nott this?\n"_s);
    QCOMPARE(marked(), (QStringList{"answr", "nott"}));
    QStringList walked;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(m_marks->goToNext());
        walked << m_memo->textCursor().selectedText();
    }
    QCOMPARE(walked, (QStringList{"answr", "nott", "answr"}));
    QVERIFY(m_marks->goToPrevious());
    QCOMPARE(m_memo->textCursor().selectedText(), u"nott"_s);
    m_marks->setCounting(true);
    m_marks->waitForCount();
    QCOMPARE(m_marks->count(), std::optional<int>(2));
    std::unique_ptr<QMenu> menu(m_marks->contextMenu(int(m_memo->toPlainText().indexOf(u"keey"_s))));
    QCOMPARE(menu->actions().first()->text(), u"Check spelling"_s);
}

void TestSpelling::walkOrder()
{
    setText(u"one mispelt\nall good here\nfirts and secnd\n"_s);
    const auto selected = [&] { return m_memo->textCursor().selectedText(); };
    QStringList forward;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(m_marks->goToNext());
        forward << selected();
    }
    QCOMPARE(forward, (QStringList{"mispelt", "firts", "secnd", "mispelt"}));
    QStringList backward;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(m_marks->goToPrevious());
        backward << selected();
    }
    QCOMPARE(backward, (QStringList{"secnd", "firts", "mispelt", "secnd"}));
    // From the middle of a line, its own words after the caret first.
    QTextCursor cursor(m_memo->document()->findBlockByNumber(2));
    cursor.setPosition(cursor.position() + 7);
    m_memo->setTextCursor(cursor);
    QVERIFY(m_marks->goToNext());
    QCOMPARE(selected(), u"secnd"_s);
    QVERIFY(!m_memo->isModified());
    setText(u"all good here"_s);
    QVERIFY(!m_marks->goToNext());
}

void TestSpelling::countOffThread()
{
    QString text;
    for (int i = 0; i < 2000; ++i)
        text += u"A line with a mispelt word and http://exmaple.org in it.\n"_s;
    setText(text);
    QSignalSpy counted(m_marks, &SpellMarks::counted);
    m_marks->setCounting(true);
    m_marks->waitForCount();
    QCOMPARE(counted.count(), 1);
    QCOMPARE(m_marks->count(), std::optional<int>(2000));
    // An edit counts again after a pause; a count overtaken by an edit is dropped.
    // A count may load a dictionary of its own, which takes seconds under the sanitizers.
    constexpr int CountTimeout = 60'000;
    QTextCursor cursor(m_memo->document());
    cursor.insertText(u"gardn "_s);
    QTRY_COMPARE_WITH_TIMEOUT(m_marks->count(), std::optional<int>(2001), CountTimeout);
    // The count's own speller learns an ignored word too.
    m_spelling->ignore(u"mispelt"_s);
    QTRY_COMPARE_WITH_TIMEOUT(m_marks->count(), std::optional<int>(1), CountTimeout);
    m_spelling->setEnabled(false);
    QTRY_COMPARE_WITH_TIMEOUT(m_marks->count(), std::nullopt, CountTimeout);
    QCOMPARE(counted.last().first().toInt(), -1);
    m_spelling->setEnabled(true);
    m_marks->setCounting(false);
    QCOMPARE(m_marks->count(), std::nullopt);
}

// The problem bar shows and hides at keys that break and mend a separator: a count still true
// comes back at once without a thread, and one an edit made untrue is never shown again.
void TestSpelling::countKeptWhileTrue()
{
    setText(u"A mispelt word and a gardn.\n"_s);
    m_marks->setCounting(true);
    m_marks->waitForCount();
    m_marks->setCounting(false);
    QCOMPARE(m_marks->count(), std::optional<int>(2));
    QSignalSpy counted(m_marks, &SpellMarks::counted);
    m_marks->setCounting(true);
    QCOMPARE(counted.count(), 1);
    QCOMPARE(counted.first().first().toInt(), 2);

    m_marks->setCounting(false);
    QTextCursor(m_memo->document()).insertText(u"Anothr "_s);
    QCOMPARE(m_marks->count(), std::nullopt);
    m_marks->setCounting(true);
    QCOMPARE(counted.count(), 1);
    QCOMPARE(m_marks->count(), std::nullopt);
    m_marks->waitForCount();
    QCOMPARE(m_marks->count(), std::optional<int>(3));
    QCOMPARE(counted.last().first().toInt(), 3);
    m_marks->setCounting(false);
}

// A count under way stops and its thread ends when its text area goes: nothing of it runs on
// against a window that is gone.
void TestSpelling::countGoesWithItsTextArea()
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += u"A line with a mispelt word and http://exmaple.org in it.\n"_s;
    setText(text);
    const auto threads = [] {
        return QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    const qsizetype before = threads();
    m_marks->setCounting(true);
    m_memo.reset();
    m_marks = nullptr;
    QCOMPARE(threads(), before);
}

QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
