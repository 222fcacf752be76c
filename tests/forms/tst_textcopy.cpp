// SPDX-License-Identifier: GPL-3.0-or-later
#include "formsfixture.h"

#include "tests/plainencoder.h"

#include "document/exceptions.h"
#include "platform/textsearch.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTextDocument>

using namespace Qt::StringLiterals;

// The text area keeps a copy of its text, from which it saves; every kind of edit the
// program makes or lets the user make must leave that copy equal to the document's own text.
class TestTextCopy : public FormsFixture
{
    Q_OBJECT

private Q_SLOTS:
    void followsEveryEdit_data();
    void followsEveryEdit();

private:
    // A document of blocks whose words the steps below find and replace.
    static QByteArray document(bool utf8, int blocks)
    {
        const QByteArray special = utf8 ? "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80" : "caf\xe9 \x80 \x93";
        QByteArray text = "Title " + special;
        for (int k = 1; k <= blocks; ++k)
            text += "\r\n" + QByteArray::fromStdString(S) + "\r\nQuestion " + QByteArray::number(k)
                    + "?\r\n---\r\nAnswer " + special + "\r\nmore";
        return text;
    }

    void open(const QByteArray &bytes)
    {
        const QString file = path(u"loaded.txt"_s);
        writeFile(file, bytes);
        dialogs.files.push_back(file);
        if (FAQForm->FAQtext->isModified())
            dialogs.answers.push_back(Reply::No);
        FAQForm->Open->trigger();
    }

    static void placeCaret(QRandomGenerator &random)
    {
        QTextCursor cursor(FAQForm->FAQtext->document());
        cursor.setPosition(random.bounded(FAQForm->FAQtext->document()->characterCount()));
        FAQForm->FAQtext->setTextCursor(cursor);
    }

    static int someEntry(QRandomGenerator &random)
    {
        const int entries = FAQForm->FaqList->count();
        return entries > 1 ? 1 + random.bounded(entries - 1) : 0;
    }

    void step(QRandomGenerator &random, bool utf8);
};

void TestTextCopy::followsEveryEdit_data()
{
    QTest::addColumn<bool>("utf8");
    QTest::newRow("UTF-8") << true;
    QTest::newRow("Windows-1252") << false;
}

void TestTextCopy::step(QRandomGenerator &random, bool utf8)
{
    static const QString words[] = {u"x"_s, u"Question"_s, u"\u00e9"_s, u"\u20ac"_s, u"\U0001F600"_s, u"-"_s};
    Memo *text = FAQForm->FAQtext;
    switch (random.bounded(14)) {
    case 0:
    case 1:
    {
        placeCaret(random);
        // As a keyboard sends a character QTest's key clicks cannot name.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, words[random.bounded(int(std::size(words)))]);
        QApplication::sendEvent(text, &key);
        break;
    }
    case 2:
        placeCaret(random);
        QTest::keyClick(text, random.bounded(2) ? Qt::Key_Return : Qt::Key_Backspace);
        break;
    case 3: {
        placeCaret(random);
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(std::min(cursor.position() + 30, text->document()->characterCount() - 1),
                           QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        QApplication::clipboard()->setText(u"pasted\u00e9\r\n\u20ac line\n\U0001F600"_s);
        text->paste();
        break;
    }
    case 4: {
        placeCaret(random);
        QInputMethodEvent composing(u"\u65e5"_s, {});
        QApplication::sendEvent(text, &composing);
        QInputMethodEvent committed;
        committed.setCommitString(u"\u65e5\u672c"_s);
        QApplication::sendEvent(text, &committed);
        break;
    }
    case 5:
        text->undo();
        break;
    case 6:
        text->redo();
        break;
    case 7:
        FAQForm->FaqList->setSelectedIndex(someEntry(random));
        FAQForm->Remove->click();
        break;
    case 8:
        FAQForm->FaqList->setSelectedIndex(someEntry(random));
        FAQForm->EditButClick();
        if (QAForm->isVisible()) {
            QAForm->Answer->append("edited \u00e9");
            QAForm->EditDoneClick();
        }
        break;
    case 9:
        FAQForm->FaqListMove(someEntry(random), someEntry(random));
        break;
    case 10:
        switch (random.bounded(3)) {
        case 0:
            text->replaceAll(TextSearch(u"Question"_s, {Qt::CaseSensitive}), u"Q\u00e9\nry"_s);
            break;
        case 1:
            text->replaceAll(TextSearch(u"e"_s, {Qt::CaseInsensitive}), u"\u20ac"_s);
            break;
        default:
            text->replaceAll(TextSearch(u"(\\w)nswer"_s, {Qt::CaseSensitive, false, true}), u"\\1NSWER \U0001F600"_s);
            break;
        }
        break;
    case 11:
        open(document(random.bounded(4) ? utf8 : !utf8, 1 + random.bounded(8)));
        break;
    case 12:
        if (text->isModified())
            dialogs.answers.push_back(Reply::No);
        FAQForm->NewClick();
        break;
    case 13:
        text->append(random.bounded(2) ? S : std::string("appended"));
        break;
    }
}

// After every step of a random sequence, the copy holds the document's text, and a save
// writes its bytes as a plain encoder of the test's own makes them.
void TestTextCopy::followsEveryEdit()
{
    QFETCH(bool, utf8);
    Memo *text = FAQForm->FAQtext;
    open(document(utf8, 5));
    const QString saved = path(u"saved.txt"_s);
    QRandomGenerator random(utf8 ? 2026121301 : 2026121302);
    for (int i = 0; i < 300; ++i) {
        // Text a Windows-1252 document lacks is asked about: the answer may make it UTF-8, put
        // "?" in, or call the edit off.
        dialogs.choices = {int(random.bounded(3))};
        try {
            step(random, utf8);
        } catch (const EAbort &) {
        }
        dialogs.choices.clear();
        const QString raw = text->document()->toRawText();
        const TextSnapshot copy = text->textCopy().snapshot();
        if (QString::fromStdU16String(copy.read(0, copy.size())) != raw)
            QFAIL(qPrintable(u"step %1: the copy differs from the document"_s.arg(i)));
        text->textCopy().save(saved.toStdString());
        const QByteArray expected = PlainEncoder::encode(raw, text->textCopy().encoding() == Encoding::utf8());
        if (readFile(saved) != expected)
            QFAIL(qPrintable(u"step %1: the saved bytes differ"_s.arg(i)));
        QCOMPARE(QByteArray::fromStdString(text->textCopy().text()), expected);
    }
    QVERIFY(dialogs.errors.isEmpty() || dialogs.errors.first().contains(u"capacity"_s));
    // The question about characters Windows-1252 lacks came up, and its answers were followed.
    if (!utf8)
        QVERIFY(!dialogs.questions.isEmpty());
}

QTEST_MAIN(TestTextCopy)
#include "tst_textcopy.moc"
