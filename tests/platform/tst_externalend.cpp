// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/exceptions.h"
#include "storage/faqfile.h"
#include "storage/safesave.h"
#include "platform/externalend.h"
#include "tests/files.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class TestExternalEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endingSignals_data();
    void endingSignals();
    void fileSizeLimit();
};

namespace {

using Handler = void (*)(int);

Handler handlerOf(int number)
{
    struct sigaction action {};
    ::sigaction(number, nullptr, &action);
    return action.sa_handler;
}

} // namespace

void TestExternalEnd::endingSignals_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGQUIT") << SIGQUIT;
}

// Each reaches the event loop as one ending(), never from inside the signal handler, and
// the dispositions from before come back afterwards.
void TestExternalEnd::endingSignals()
{
    QFETCH(int, number);
    const Handler before = handlerOf(number);
    {
        ExternalEnd end(nullptr, ExternalEnd::Then::Return);
        QSignalSpy ending(&end, &ExternalEnd::ending);
        QCOMPARE(::raise(number), 0);
        QCOMPARE(ending.count(), 0);
        QVERIFY(ending.wait(5000));
        QCOMPARE(ending.count(), 1);
        QVERIFY(handlerOf(SIGXFSZ) == SIG_IGN);
    }
    QVERIFY(handlerOf(number) == before);
    QVERIFY(handlerOf(SIGXFSZ) == SIG_DFL);
}

// A process under a file-size limit that saves past it goes on living: the save fails with
// "Stream write error", the old file is as it was and no temporary file is left.
void TestExternalEnd::fileSizeLimit()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = QDir(dir.path()).filePath(QStringLiteral("faq.txt"));
    const QByteArray old = "Title\r\n";
    writeFile(name, old);
    const std::string text(150'000, 'x');

    ExternalEnd end(nullptr, ExternalEnd::Then::Return);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Exit codes: 0 the expected failure, 1 another failure, 2 no failure at all.
        const rlimit limit{50'000, 50'000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(1);
        try {
            saveFaqFile(name.toStdString(), text);
        } catch (const EWriteError &error) {
            ::_exit(std::string_view(error.what()) == "Stream write error" ? 0 : 1);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(2);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), "the child was killed by a signal");
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(readFile(name), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("faq.txt")});
}

QTEST_GUILESS_MAIN(TestExternalEnd)
#include "tst_externalend.moc"
