// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/shared/questionlikeness.h"

#include <QTest>

// Whether a question reworded where it stood still asks what it asked: a yes here keeps an old
// link on it, so every no guards against a link landing on another question.
class TestQuestionLikeness : public QObject
{
    Q_OBJECT

private slots:
    void asksAlike_data();
    void asksAlike();
};

void TestQuestionLikeness::asksAlike_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("alike");

    QTest::newRow("narrowed") << "How do I install Nobrex?" << "How can I install Nobrex on Linux?" << true;
    QTest::newRow("a word added") << "Is it free?" << "Is it free of charge?" << true;
    QTest::newRow("words reordered, numbered") << "3. How do I print a page?" << "Printing a page: how?" << true;
    QTest::newRow("no word shared") << "Is it free?" << "Does it run on a Raspberry Pi?" << false;
    QTest::newRow("too few shared") << "How do I export notes to PDF files quickly?" << "How do I export?" << false;
    QTest::newRow("another platform") << "How do I install Nobrex on Windows?" << "How do I install Nobrex on macOS?" << false;
    QTest::newRow("another target") << "Can I export notes to PDF?" << "Can I export notes to HTML?" << false;
    QTest::newRow("negated on one side") << "Can I print pages?" << "Can't I print pages?" << false;
    QTest::newRow("no content words") << "Why?" << "How?" << false;
}

void TestQuestionLikeness::asksAlike()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, alike);
    QCOMPARE(::asksAlike(before.toStdString(), after.toStdString()), alike);
    QCOMPARE(::asksAlike(after.toStdString(), before.toStdString()), alike);
}

QTEST_APPLESS_MAIN(TestQuestionLikeness)
#include "tst_questionlikeness.moc"
