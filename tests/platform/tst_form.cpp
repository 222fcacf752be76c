// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/form.h"

#include <QRect>
#include <QTest>

// Data-driven check of fitWithin: each row gives a frame, an available area and the rectangle
// expected back.
class TestForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitWithin_data();
    void fitWithin();
};

void TestForm::fitWithin_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");

    const QRect designed(196, 94, 492, 441);
    QTest::newRow("fits") << designed << QRect(0, 0, 1920, 1040) << designed;
    // 1600 x 1000 at 200 %: 800 x 500 less a panel.
    QTest::newRow("moved up") << designed << QRect(0, 0, 800, 468) << QRect(196, 27, 492, 441);
    // The right edge, 196 + 492 = 688, passes 600, so x becomes 600 - 492 = 108 while y stays.
    QTest::newRow("moved left") << designed << QRect(0, 0, 600, 600) << QRect(108, 94, 492, 441);
    QTest::newRow("panel at the top") << QRect(196, 10, 492, 441) << QRect(0, 32, 800, 568) << QRect(196, 32, 492, 441);
    // Height 441 exceeds 400, so it shrinks to 400 at y 24; width stays and x becomes 640 - 492 =
    // 148.
    QTest::newRow("shrunk to fit") << designed << QRect(0, 24, 640, 400) << QRect(148, 24, 492, 400);
    QTest::newRow("another screen") << designed << QRect(1920, 0, 1280, 1024) << QRect(1920, 94, 492, 441);
}

void TestForm::fitWithin()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    const QRect fitted = ::fitWithin(frame, available);
    QCOMPARE(fitted, expected);
    // Besides the exact match, the result must lie inside the available area.
    QVERIFY(available.contains(fitted));
}

QTEST_MAIN(TestForm)
#include "tst_form.moc"
