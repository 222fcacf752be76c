// SPDX-License-Identifier: GPL-3.0-or-later
#include "../bytesread.h"
#include "document/exceptions.h"
#include "platform/ignoredproblems.h"
#include "storage/ignoredbeside.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Only the path's text matters: the tests never create a file there, since the list is keyed by
// this string.
const QString Document = u"/home/me/faq.txt"_s;
const std::set<std::string> Texts{"----------------------------------------", "Notes"};
// What a list of the document holds, also when planted.
const std::string ListBytes = Document.toStdString() + "\nNotes\n";

// Returns an empty string when the file cannot be opened, so a missing file compares as empty.
std::string readFile(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string &name, const std::string &bytes)
{
    // The temporary stream is flushed and closed at the end of this statement, before the caller
    // goes on.
    std::ofstream(name, std::ios::binary) << bytes;
}

// What the code under test writes to stderr, taken from the test's own.
class CapturedErrors
{
public:
    explicit CapturedErrors(const std::string &file) : m_file(file)
    {
        // Flushes what the test has buffered so far, so it still reaches the real stderr and not
        // the capture file.
        std::fflush(stderr);
        // Keeps a duplicate of the real stderr so restore can put it back.
        m_saved = ::dup(STDERR_FILENO);
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    // Restores stderr even if a check fails and the test function returns early.
    ~CapturedErrors() { restore(); }

    // Restores first, so everything written so far has been flushed into the file before it is
    // read.
    std::string text()
    {
        restore();
        return readFile(m_file);
    }

private:
    void restore()
    {
        // A second call, such as the destructor's after text(), finds -1 and does nothing.
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(std::exchange(m_saved, -1));
    }

    std::string m_file;
    // -1 means stderr is currently the real one.
    int m_saved = -1;
};

// Opens the other end of a FIFO whenever a read waits in its open, once one has waited a
// while, so that a read that would wait for good fails the test instead of hanging the run.
class FifoGuard
{
public:
    // The thread starts at once in the member initializer list, so every member it touches must
    // already exist.
    explicit FifoGuard(std::string fifo) : m_thread([this, fifo = std::move(fifo)] {
        std::unique_lock lock(m_mutex);
        // The first 10 seconds of quiet pass without touching the FIFO; only after that does it
        // start opening it every 100 ms until finish is called.
        auto wait = std::chrono::milliseconds(10'000);
        while (!m_done.wait_for(lock, wait, [this] { return m_finished; })) {
            // Recorded before the open is tried, so any timeout counts as having waited, whether
            // or not a reader was there.
            m_fired = true;
            wait = std::chrono::milliseconds(100);
            // Fails at once, with nothing done, while no read waits.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            // With O_NONBLOCK and no reader this fails with nothing done; with a reader blocked in
            // its open it succeeds and frees that reader.
            if (fd >= 0)
                ::close(fd);
        }
    })
    {
    }
    ~FifoGuard() { finish(); }

    // Whether the guard had to open the FIFO.
    bool finish()
    {
        {
            // Setting the flag under the lock keeps the thread from missing the wake-up between
            // checking the predicate and starting to wait.
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        // Makes a second call, from the destructor, skip the join.
        if (m_thread.joinable())
            m_thread.join();
        // Read after the join, so the thread no longer writes it.
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    bool m_fired = false;
    // Declared last, since members are built in declaration order and the thread's lambda uses the
    // mutex, condition variable and flags.
    std::thread m_thread;
};

} // namespace

// Exercises the ignored-problem lists: the per-user one under the state folder, and the one kept
// beside a document.
class TestIgnoredProblems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void keptForTheDocument();
    void plantedIsLeftAlone_data();
    void plantedIsLeftAlone();
    void listBesideNamed_data();
    void listBesideNamed();
    void listBesideWhenThereIsOne();
    void plantedBesideIsLeftAlone_data();
    void plantedBesideIsLeftAlone();

private:
    // A fresh temporary folder for each test run, so lists and planted files never carry over
    // between rows.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString state() const { return m_dir->filePath(u"state"_s); }
    std::string ignored() const { return state().toStdString() + "/ignored"; }
    std::string list() const
    {
        const QByteArray hash = QCryptographicHash::hash(Document.toUtf8(), QCryptographicHash::Sha1);
        // The test expects the user's list at state/ignored/<SHA-1 hex of the document path>.txt
        // and plants files there.
        return ignored() + '/' + hash.toHex().toStdString() + ".txt";
    }
};

void TestIgnoredProblems::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestIgnoredProblems::cleanup()
{
    m_dir.reset();
}

void TestIgnoredProblems::keptForTheDocument()
{
    // Before any write, reading gives an empty set instead of failing.
    QCOMPARE(readIgnoredProblems(state(), Document), std::set<std::string>());
    writeIgnoredProblems(state(), Document, Texts);
    QCOMPARE(readIgnoredProblems(state(), Document), Texts);
    // A different document path maps to a different list, so it sees nothing.
    QCOMPARE(readIgnoredProblems(state(), Document + u"x"_s), std::set<std::string>());
    struct stat info {};
    // The lists' folder must be private to the user (0700) and the list itself 0600.
    QCOMPARE(::stat(ignored().c_str(), &info), 0);
    QCOMPARE(info.st_mode & 07777, 0700u);
    QCOMPARE(::stat(list().c_str(), &info), 0);
    QCOMPARE(info.st_mode & 07777, 0600u);
    // Rewriting replaces the list: the file ends with the path line and only the one entry,
    // matching ListBytes.
    writeIgnoredProblems(state(), Document, {"Notes"});
    QCOMPARE(readFile(list()), ListBytes);
}

void TestIgnoredProblems::plantedIsLeftAlone_data()
{
    QTest::addColumn<QString>("plant");
    // Whether a list written afterwards takes the planted one's place; else writing fails.
    QTest::addColumn<bool>("replaced");
    QTest::newRow("a list that is a link outside") << "linked list" << true;
    // Plants that replace the folder leave the writer no place to go, so writing must throw
    // instead of following them.
    QTest::newRow("a folder that is a link outside") << "linked folder" << false;
    QTest::newRow("a folder anyone may write") << "0777 folder" << false;
    QTest::newRow("a list anyone may write") << "0666 list" << true;
    QTest::newRow("a list of another user's") << "foreign list" << true;
    QTest::newRow("a FIFO") << "fifo" << true;
    QTest::newRow("a list over a megabyte") << "huge list" << true;
}

// Whoever could plant a file in the state folder could put lines in the user's way, aim a
// write at a file elsewhere, or keep the window waiting; such a list is neither read nor
// written through, and is named once.
void TestIgnoredProblems::plantedIsLeftAlone()
{
    QFETCH(QString, plant);
    QFETCH(bool, replaced);
    // A folder outside the state with a valid list and mode 0755, checked at the end to prove
    // nothing was written or changed there.
    const std::string outside = m_dir->filePath(u"outside"_s).toStdString();
    std::filesystem::create_directories(outside);
    QCOMPARE(::chmod(outside.c_str(), 0755), 0);
    const std::string outsideList = outside + "/list.txt";
    writeFile(outsideList, ListBytes);
    std::filesystem::create_directories(ignored());
    if (plant == "linked list") {
        std::filesystem::create_symlink(outsideList, list());
    } else if (plant == "linked folder") {
        std::filesystem::remove(ignored());
        // Swaps the real lists folder for a link to the outside folder, with a copy of the list
        // under the name the code looks for.
        std::filesystem::create_directory_symlink(outside, ignored());
        std::filesystem::copy_file(outsideList, outside + '/' + std::filesystem::path(list()).filename().string());
    } else if (plant == "0777 folder") {
        writeFile(list(), ListBytes);
        QCOMPARE(::chmod(ignored().c_str(), 0777), 0);
    } else if (plant == "0666 list") {
        writeFile(list(), ListBytes);
        QCOMPARE(::chmod(list().c_str(), 0666), 0);
    } else if (plant == "foreign list") {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        writeFile(list(), ListBytes);
        QCOMPARE(::chown(list().c_str(), 65534, 65534), 0);
    } else if (plant == "fifo") {
        QCOMPARE(::mkfifo(list().c_str(), 0600), 0);
    } else {
        writeFile(list(), ListBytes);
        // 64 << 20 is 64 MiB, far past the one-megabyte limit the row names.
        std::filesystem::resize_file(list(), 64 << 20);
    }

    const std::string errors = m_dir->filePath(u"errors"_s).toStdString();
    CapturedErrors captured(errors);
    // Set up before the reads, so a read that blocks in opening the FIFO gets released and is
    // caught by finish.
    FifoGuard guard(list());
    const long long before = bytesRead();
    QCOMPARE(readIgnoredProblems(state(), Document), std::set<std::string>());
    // Read twice so the check below can prove the warning appears once, not once per read.
    QCOMPARE(readIgnoredProblems(state(), Document), std::set<std::string>());
    const long long read = bytesRead() - before;
    QVERIFY2(!guard.finish(), "the read waited in the FIFO's open");
    const std::string said = captured.text();
    // Both reads together must stay under 1 << 20 bytes, so neither the 64 MiB file nor any other
    // plant was read in full.
    QVERIFY2(read < (1 << 20), std::to_string(read).c_str());
    // Folder plants are reported by the folder's path, all others by the list's path.
    const std::string named = "nobrex: skipped " + (plant.contains(u"folder") ? ignored() : list());
    // The message must open the captured output and not recur from offset 1 on.
    QVERIFY2(said.starts_with(named) && said.find(named, 1) == std::string::npos, said.c_str());

    if (replaced) {
        writeIgnoredProblems(state(), Document, Texts);
        QCOMPARE(readIgnoredProblems(state(), Document), Texts);
    } else {
        QVERIFY_THROWS_EXCEPTION(EFCreateError, writeIgnoredProblems(state(), Document, Texts));
    }
    QCOMPARE(readFile(outsideList), ListBytes);
    struct stat info {};
    QCOMPARE(::stat(outside.c_str(), &info), 0);
    QCOMPARE(info.st_mode & 07777, 0755u);
    // Only list.txt, plus the copy made for the linked folder, may exist outside, so no write
    // landed there.
    QCOMPARE(std::distance(std::filesystem::directory_iterator(outside), {}),
             plant == "linked folder" ? 2 : 1);
}

void TestIgnoredProblems::listBesideNamed_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("list");
    // The last extension of the file name gives way to .ignored; a name without one gets .ignored
    // appended.
    QTest::newRow("extension") << "/r/faq.txt" << "/r/faq.ignored";
    QTest::newRow("two dots") << "/r/faq.v2.txt" << "/r/faq.v2.ignored";
    QTest::newRow("none") << "/r/faq" << "/r/faq.ignored";
    // A dot in a folder name is not taken as the file's extension.
    QTest::newRow("dot in the folder only") << "/r.d/faq" << "/r.d/faq.ignored";
    // A leading dot starts the name rather than an extension, so nothing is stripped.
    QTest::newRow("name starts with a dot") << "/r/.faq" << "/r/.faq.ignored";
    QTest::newRow("no folder") << "faq.txt" << "faq.ignored";
}

void TestIgnoredProblems::listBesideNamed()
{
    QFETCH(QString, document);
    QFETCH(QString, list);
    QCOMPARE(QString::fromStdString(ignoredListBeside(document.toStdString())), list);
}

// A repository opts in by keeping faq.ignored: then both lists are read, and what is ignored
// from then on goes there, for everyone, instead of to the user's list.
void TestIgnoredProblems::listBesideWhenThereIsOne()
{
    const QString document = m_dir->filePath(u"faq.txt"_s);
    const std::string beside = m_dir->filePath(u"faq.ignored"_s).toStdString();
    // Without a file beside the document, adding goes to the user's list and never creates one.
    addIgnoredProblem(state(), document, "Notes");
    QVERIFY(!std::filesystem::exists(beside));
    QCOMPARE(readAllIgnoredProblems(state(), document), std::set<std::string>{"Notes"});

    // CRLF endings and a blank line test that lines are trimmed of the carriage return and empty
    // ones dropped.
    writeFile(beside, "Shared\r\n\nAlso shared\n");
    QCOMPARE(readAllIgnoredProblems(state(), document), (std::set<std::string>{"Also shared", "Notes", "Shared"}));
    addIgnoredProblem(state(), document, "New");
    // The shared file is rewritten sorted, with plain newlines and no blank line, and the user's
    // list stays as it was.
    QCOMPARE(readFile(beside), std::string("Also shared\nNew\nShared\n"));
    QCOMPARE(readIgnoredProblems(state(), document), std::set<std::string>{"Notes"});
}

void TestIgnoredProblems::plantedBesideIsLeftAlone_data()
{
    QTest::addColumn<QString>("plant");
    QTest::newRow("a link") << "link";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("over a megabyte") << "huge";
}

// A list beside the document comes with whatever was checked out or unpacked there: one that
// could stall the window, aim a write elsewhere or fill memory is not read, and is named once.
void TestIgnoredProblems::plantedBesideIsLeftAlone()
{
    QFETCH(QString, plant);
    const QString document = m_dir->filePath(u"faq.txt"_s);
    const std::string beside = m_dir->filePath(u"faq.ignored"_s).toStdString();
    const std::string outside = m_dir->filePath(u"outside.txt"_s).toStdString();
    writeFile(outside, "Shared\n");
    // The user's list gets an entry, so the results show it is still read while the planted file
    // is skipped.
    writeIgnoredProblems(state(), document, {"Notes"});
    if (plant == "link") {
        std::filesystem::create_symlink(outside, beside);
    } else if (plant == "fifo") {
        QCOMPARE(::mkfifo(beside.c_str(), 0600), 0);
    } else if (plant == "folder") {
        std::filesystem::create_directory(beside);
    } else {
        writeFile(beside, "Shared\n");
        std::filesystem::resize_file(beside, 64 << 20);
    }

    const std::string errors = m_dir->filePath(u"errors"_s).toStdString();
    CapturedErrors captured(errors);
    FifoGuard guard(beside);
    const long long before = bytesRead();
    QCOMPARE(readAllIgnoredProblems(state(), document), std::set<std::string>{"Notes"});
    QCOMPARE(readAllIgnoredProblems(state(), document), std::set<std::string>{"Notes"});
    const long long read = bytesRead() - before;
    QVERIFY2(!guard.finish(), "the read waited in the FIFO's open");
    const std::string said = captured.text();
    QVERIFY2(read < (1 << 20), std::to_string(read).c_str());
    const std::string named = "nobrex: skipped " + beside;
    QVERIFY2(said.starts_with(named) && said.find(named, 1) == std::string::npos, said.c_str());
    // The link's target keeps its content, so nothing was written through the link.
    QCOMPARE(readFile(outside), std::string("Shared\n"));
}

// The lists need no widgets, so a GUI-less application suffices.
QTEST_GUILESS_MAIN(TestIgnoredProblems)
#include "tst_ignoredproblems.moc"
