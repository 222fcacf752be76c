#include "platform/dialogs.h"
#include "platform/findbar.h"
#include "platform/memo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps the error boxes instead of showing them.
class ErrorsKept : public Dialogs
{
public:
    Reply askYesNo(const QString &, const QString &) override { return Reply::Cancel; }
    void showError(const QString &, const QString &text) override { errors << text; }
    void showInformation(const QString &, const QString &) override {}
    std::optional<FileDialogResult> runFileDialog(const FileDialogRequest &) override { return {}; }

    QStringList errors;
};

} // namespace

class TestFindBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Dialogs::install(&m_dialogs); }
    void cleanup()
    {
        Dialogs::install(nullptr);
        m_dialogs.errors.clear();
    }
    void replacingPastCapacityShowsTheErrorBox();
    void countGoesStaleWithAnEdit();

private:
    ErrorsKept m_dialogs;
};

void TestFindBar::replacingPastCapacityShowsTheErrorBox()
{
    Memo memo(nullptr, 12);
    memo.setPlainText(u"cat\ncat"_s);
    memo.setModified(false);
    FindBar bar(&memo);
    QSignalSpy changes(&memo, &Memo::changed);
    bar.open(FindMode::Replace);
    QTest::keyClicks(bar.findField, u"cat"_s);
    QTest::keyClicks(bar.replaceField, u"tigress!"_s);

    QTest::mouseClick(bar.replaceAllButton, Qt::LeftButton);
    QCOMPARE(m_dialogs.errors, QStringList{u"Text exceeds memo capacity."_s});
    QTest::mouseClick(bar.replaceButton, Qt::LeftButton);
    QCOMPARE(m_dialogs.errors.size(), 2);
    QCOMPARE(memo.text(), "cat\r\ncat");
    QCOMPARE(changes.count(), 0);
    QVERIFY(!memo.isModified());
    QVERIFY(!memo.document()->isUndoAvailable());

    bar.replaceField->setText(u"tiger"_s);
    QTest::mouseClick(bar.replaceButton, Qt::LeftButton);
    QCOMPARE(memo.text(), "tiger\r\ncat");
    QCOMPARE(memo.textCursor().selectedText(), u"cat"_s);
}

void TestFindBar::countGoesStaleWithAnEdit()
{
    Memo memo;
    memo.setPlainText(u"one two one"_s);
    FindBar bar(&memo);
    bar.open(FindMode::Find);
    QTest::keyClicks(bar.findField, u"one"_s);
    QCOMPARE(bar.countLabel->text(), u"1 of 2"_s);

    QTextCursor end(memo.document());
    end.movePosition(QTextCursor::End);
    end.insertText(u" one"_s);
    QVERIFY(bar.countLabel->text().isEmpty());
    bar.findNext();
    QCOMPARE(bar.countLabel->text(), u"2 of 3"_s);
    bar.findNext();
    QCOMPARE(bar.countLabel->text(), u"3 of 3"_s);
    QCOMPARE(memo.textCursor().selectionStart(), 12);
}

QTEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
