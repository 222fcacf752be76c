// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/cutplaces.h"

#include <QTest>

class TestCutPlaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clusters_data();
    void clusters();
    void longLines();
};

void TestCutPlaces::clusters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Each cluster but the last is cut off, as pieces of one unit aimed at ask for.
    QTest::newRow("letters") << "abc" << "a|b|c";
    QTest::newRow("letters beyond ASCII") << QString::fromUtf8("абв") << QString::fromUtf8("а|б|в");
    QTest::newRow("a letter and its mark") << QString::fromUtf8("e\u0301x") << QString::fromUtf8("e\u0301|x");
    QTest::newRow("a surrogate pair") << QString::fromUtf8("a\U0001F600b") << QString::fromUtf8("a|\U0001F600|b");
    QTest::newRow("an emoji sequence") << QString::fromUtf8("a\U0001F469\u200D\U0001F467b")
                                       << QString::fromUtf8("a|\U0001F469\u200D\U0001F467|b");
    QTest::newRow("flags") << QString::fromUtf8("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7x")
                           << QString::fromUtf8("\U0001F1E9\U0001F1EA|\U0001F1EB\U0001F1F7|x");
    QTest::newRow("a Hangul syllable of jamo") << QString::fromUtf8("\u1100\u1161\u11A8x")
                                               << QString::fromUtf8("\u1100\u1161\u11A8|x");
    QTest::newRow("a cluster longer than any piece") << u'e' + QString(QChar(0x0301)).repeated(20) + u'x'
                                                     << u'e' + QString(QChar(0x0301)).repeated(20) + u'x';
}

void TestCutPlaces::clusters()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The last eight units are never cut off: the longest piece.
    const QString padding(8, u'.');
    QString shown = text + padding;
    const std::vector<std::size_t> cuts = cutPlaces(shown, {8, 1});
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
        if (*cut < std::size_t(text.size()))
            shown.insert(qsizetype(*cut), u'|');
    }
    QCOMPARE(shown.chopped(padding.size()), expected);
}

void TestCutPlaces::longLines()
{
    // A flag run longer than a piece: a cut after an odd number of indicators would show the
    // second half of a flag as one of its own.
    const QString flags = QString::fromUtf8("\U0001F1E9\U0001F1EA").repeated(3'000);
    const QString accented = QString::fromUtf8("e\u0301").repeated(5'000);
    // A joiner with a mark before it: a look back that stopped at the mark would miss the
    // pictograph the sequence starts with.
    const QString families = QString::fromUtf8("ж\U0001F469\u0301\u200D\U0001F467").repeated(2'000);
    for (const QString &line : {flags, accented, families}) {
        const std::vector<std::size_t> cuts = cutPlaces(line);
        QVERIFY(cuts.size() > 1);
        // Where clusters start: every flag, every accented letter; the letter and the family.
        const std::size_t cluster = line == flags ? 4 : line == accented ? 2 : 7;
        for (const std::size_t cut : cuts)
            QVERIFY2(cut % cluster == 0 || (line == families && cut % cluster == 1), qPrintable(QString::number(cut)));
    }

    const QString words = QStringLiteral("lorem ipsum ").repeated(1'000);
    std::size_t start = 0;
    for (const std::size_t cut : cutPlaces(words)) {
        QCOMPARE(words[qsizetype(cut) - 1], QChar(u' '));
        QVERIFY(cut - start <= PieceLimits{}.longest);
        start = cut;
    }
    QVERIFY(start > 0);
    QVERIFY(std::size_t(words.size()) - start <= PieceLimits{}.longest);
}

QTEST_GUILESS_MAIN(TestCutPlaces)
#include "tst_cutplaces.moc"
