// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/linebuffer.h"
#include "linecases.h"

#include <QTest>

using LineCases::LineOp;

// Runs the shared line cases against LineBuffer, checking its text, its count, its change counter
// and each line it returns.
class TestLineBuffer : public QObject
{
    Q_OBJECT

private slots:
    // The rows come from LineCases::addLineCases, which supplies the before, op, after, count and
    // changed columns fetched below.
    void lineModel_data() { LineCases::addLineCases(); }
    void lineModel();
};

void TestLineBuffer::lineModel()
{
    QFETCH(QByteArray, before);
    QFETCH(LineOp, op);
    QFETCH(QByteArray, after);
    QFETCH(int, count);
    QFETCH(bool, changed);

    LineBuffer buffer(before.toStdString());
    op.applyTo(buffer);

    QCOMPARE(QByteArray::fromStdString(buffer.text()), after);
    QCOMPARE(buffer.count(), count);
    // One change is expected when the op altered the text and none otherwise, so an op that leaves
    // the text as it was must not count as a change.
    QCOMPARE(buffer.changes(), changed ? 1 : 0);
    const QByteArrayList lines = LineCases::expectedLines(after);
    // The loop probes one index before the first line and two past the count; each out-of-range
    // index must give an empty line.
    for (int i = -1; i <= count + 1; ++i) {
        const QByteArray expected = i >= 0 && i < lines.size() ? lines[i] : QByteArray();
        QCOMPARE(QByteArray::fromStdString(buffer.line(i)), expected);
    }
}

QTEST_APPLESS_MAIN(TestLineBuffer)
#include "tst_linebuffer.moc"
