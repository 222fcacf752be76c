// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/files.h"

#include "platform/textcopy.h"

#include <QPlainTextDocumentLayout>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

struct Record
{
    std::size_t position;
    std::size_t removed;
    std::u16string added;
    EditPiece piece;

    friend bool operator==(const Record &, const Record &) = default;
};

// A document whose copy follows its edits, as a text area's does, until told otherwise.
struct Followed
{
    QTextDocument document;
    // Qt reports no change of a document without a layout.
    QPlainTextDocumentLayout *layout = new QPlainTextDocumentLayout(&document);
    TextCopy copy{document, 1000, 100};
    QMetaObject::Connection following = QObject::connect(
        &document, &QTextDocument::contentsChange,
        [this](int position, int removed, int) { copy.followEdit(position, removed); });
    std::vector<Record> records;

    Followed() { document.setDocumentLayout(layout); }
    void record()
    {
        copy.setRecorder([this](std::size_t position, std::size_t removed, std::u16string_view added,
                                EditPiece piece) { records.push_back({position, removed, std::u16string(added), piece}); },
                         {});
    }
    void load(const QString &text)
    {
        const TextCopy::Replacing replacing(copy, text);
        document.setPlainText(text);
    }
    void insert(int at, const QString &text)
    {
        QTextCursor cursor(&document);
        cursor.setPosition(at);
        cursor.insertText(text);
    }
};

} // namespace

class TestTextCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordsEditsWholeOrInPieces();
    void outOfStepSavesTheShownText();
};

// A new text is no edit; a single edit is recorded whole; the pieces of a whole edit, nested or
// not, close with one empty Last record when the outermost ends.
void TestTextCopy::recordsEditsWholeOrInPieces()
{
    Followed text;
    text.record();
    text.load(u"ab\ncd"_s);
    QVERIFY(text.records.empty());

    text.insert(1, u"x"_s);
    QCOMPARE(text.records, (std::vector<Record>{{1, 0, u"x", EditPiece::Last}}));

    text.records.clear();
    text.copy.openWhole();
    text.copy.openWhole();
    text.insert(0, u"yz"_s);
    text.copy.closeWhole();
    QCOMPARE(text.records.size(), std::size_t(1));
    text.insert(3, u"\n"_s);
    text.copy.closeWhole();
    const std::vector<Record> pieces{{0, 0, u"yz", EditPiece::More},
                                     {3, 0, u"\u2029", EditPiece::More},
                                     {0, 0, u"", EditPiece::Last}};
    QCOMPARE(text.records, pieces);
    QCOMPARE(text.copy.text(), "yza\r\nxb\r\ncd");
}

// A fault in the copy never reaches the disk: the save writes what the document holds, says on
// stderr what disagreed, and the copy is whole again for the next one.
void TestTextCopy::outOfStepSavesTheShownText()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(u"step-out.txt"_s);
    Followed text;
    text.load(u"Title\n"_s + QString(80, u'-') + u"\ncaf\u00e9?\n---\nyes"_s);
    QObject::disconnect(text.following);
    text.insert(3, u"lost"_s);
    QVERIFY(!text.copy.inStep());

    QTemporaryFile errors;
    QVERIFY(errors.open());
    std::fflush(stderr);
    const int kept = ::dup(STDERR_FILENO);
    ::dup2(errors.handle(), STDERR_FILENO);
    text.copy.save(out.toStdString());
    std::fflush(stderr);
    ::dup2(kept, STDERR_FILENO);
    ::close(kept);

    const QByteArray file = "Titlostle\r\n" + QByteArray(80, '-') + "\r\ncaf\xc3\xa9?\r\n---\r\nyes";
    QCOMPARE(readFile(out), file);
    const QByteArray said = readFile(errors.fileName());
    QVERIFY2(said.contains("copy holds 100 characters, the text area 104"), said.constData());
    QVERIFY(text.copy.inStep());
    const TextSnapshot copy = text.copy.snapshot();
    QCOMPARE(QString::fromStdU16String(copy.read(0, copy.size())), text.document.toRawText());
}

QTEST_MAIN(TestTextCopy)
#include "tst_memocopy.moc"
