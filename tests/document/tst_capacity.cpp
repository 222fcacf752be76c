#include "document/capacity.h"
#include "document/linebuffer.h"
#include "texts.h"

#include <QTest>

class TestCapacity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizes();
};

Q_DECLARE_METATYPE(TextSize)

// Found by QCOMPARE through argument-dependent lookup, so not in an unnamed namespace.
char *toString(const TextSize &size);
char *toString(const TextSize &size)
{
    return QTest::toString(QByteArray::number(qulonglong(size.bytes)) + " bytes, "
                           + QByteArray::number(qulonglong(size.lines)) + " lines");
}

// What a block takes up and what writing one adds, as Ok weighs them against the capacity.
void TestCapacity::sizes()
{
    QCOMPARE(hardLineCount(""), 1u);
    QCOMPARE(hardLineCount("a\r\nb\r\n"), 3u);

    const Block block{{"q1", "q2"}, {"a"}};
    QCOMPARE(writtenSize(block), (TextSize{82 + 4 + 4 + 5 + 3, 5}));
    QCOMPARE(writtenSize(Block{}), (TextSize{87, 2}));

    const LineBuffer lines(crlf(Text{"T", S, "q1", "q2", D, "a", S, "x"}).toStdString());
    QCOMPARE(blockSize(lines, 1), (TextSize{82 + 4 + 4 + 5 + 3, 5}));
    // The text's last line may lack a break, so none is counted for it.
    QCOMPARE(blockSize(lines, 2), (TextSize{82 + 1, 2}));
    QCOMPARE(blockSize(lines, 3), TextSize{});
}

QTEST_GUILESS_MAIN(TestCapacity)
#include "tst_capacity.moc"
