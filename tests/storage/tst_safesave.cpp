// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/exceptions.h"
#include "storage/safesave.h"
#include "storage/faqfile.h"
#include "filecases.h"
#include "tests/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Which call of a save the seam below makes fail.
enum class Fault {
    // Each value arms one call of faultyCalls. Create covers both unnamed and O_CREAT opens, while
    // Unnamed covers only the O_TMPFILE one. FileFlush and FolderFlush split the one fsync call by
    // whether the descriptor is a folder.
    None, Unnamed, Create, Owner, Write, Attribute, Mode, FileFlush, Link, Close, Rename, FolderFlush,
    Reserve, Truncate
};

// The seam's lambdas capture nothing and read these globals instead, so a test sets them before it
// saves. init puts all four back for every test function and row.
Fault g_fault = Fault::None;
int g_error = 0; // 0: the usual error of the failing call
// Lets the armed Write fault pass exactly one half-length write; every later write then reports
// ENOSPC.
bool g_wroteSome = false;
// Holds the inode behind every descriptor written through the seam, so a test can prove no byte
// landed in the old file. A failed fstat records 0.
QList<ino_t> g_writtenTo;

bool isFolder(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

// Returns 0 when another call is armed, so the wrapper falls through to the real call; otherwise
// it sets errno and returns -1. Example: g_fault Create with g_error ENOSPC makes a creating
// openat fail with ENOSPC instead of its default EACCES.
int fail(Fault fault, int error)
{
    if (g_fault != fault)
        return 0;
    errno = g_error != 0 ? g_error : error;
    return -1;
}

// Starts from the real calls and wraps each one so that only the call matching g_fault fails. With
// Fault::None every wrapper behaves like the system's.
SaveCalls faultyCalls()
{
    SaveCalls calls = SaveCalls::system();
    calls.openat = [](int folder, const char *name, int flags, unsigned mode) {
        // O_TMPFILE includes the O_DIRECTORY bit, so the whole mask must match; otherwise a plain
        // folder open would count as an unnamed file.
        const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
        if (unnamed && fail(Fault::Unnamed, EOPNOTSUPP) != 0)
            return -1;
        // Opens of existing files without O_CREAT pass, so a save can still reach a file it does
        // not create.
        if ((unnamed || (flags & O_CREAT) != 0) && fail(Fault::Create, EACCES) != 0)
            return -1;
        return SaveCalls::system().openat(folder, name, flags, mode);
    };
    calls.write = [](int fd, const void *data, std::size_t size) -> long {
        struct stat status {};
        ::fstat(fd, &status);
        g_writtenTo.append(status.st_ino);
        // The first write is shortened rather than failed, so the save must handle a short count
        // and then meet ENOSPC on the next write.
        if (g_fault == Fault::Write) {
            // Half of it reaches the disk, then the disk is full.
            if (!std::exchange(g_wroteSome, true))
                return SaveCalls::system().write(fd, data, size / 2);
            errno = ENOSPC;
            return -1;
        }
        return SaveCalls::system().write(fd, data, size);
    };
    // Fails with ENOSPC unless g_error says otherwise; saveInPlace passes EOPNOTSUPP instead.
    calls.reserve = [](int fd, long long length) {
        return fail(Fault::Reserve, ENOSPC) != 0 ? -1 : SaveCalls::system().reserve(fd, length);
    };
    calls.ftruncate = [](int fd, long long length) {
        return fail(Fault::Truncate, EIO) != 0 ? -1 : SaveCalls::system().ftruncate(fd, length);
    };
    calls.fsync = [](int fd) {
        if (fail(isFolder(fd) ? Fault::FolderFlush : Fault::FileFlush, EIO) != 0)
            return -1;
        return SaveCalls::system().fsync(fd);
    };
    calls.close = [](int fd) {
        // Like the system's: the descriptor is gone even when close reports an error.
        const int closed = SaveCalls::system().close(fd);
        // The injected error comes after the real close, so the descriptor count the tests check
        // stays balanced.
        return fail(Fault::Close, EIO) != 0 ? -1 : closed;
    };
    calls.linkat = [](int fd, int folder, const char *name) {
        return fail(Fault::Link, EIO) != 0 ? -1 : SaveCalls::system().linkat(fd, folder, name);
    };
    calls.renameat = [](int folder, const char *from, const char *to) {
        return fail(Fault::Rename, EIO) != 0 ? -1 : SaveCalls::system().renameat(folder, from, to);
    };
    calls.fchown = [](int fd, unsigned owner, unsigned group) {
        return fail(Fault::Owner, EPERM) != 0 ? -1 : SaveCalls::system().fchown(fd, owner, group);
    };
    calls.fsetxattr = [](int fd, const char *name, const void *value, std::size_t size) {
        if (fail(Fault::Attribute, EPERM) != 0)
            return -1;
        return SaveCalls::system().fsetxattr(fd, name, value, size);
    };
    calls.fchmod = [](int fd, unsigned mode) {
        return fail(Fault::Mode, EIO) != 0 ? -1 : SaveCalls::system().fchmod(fd, mode);
    };
    return calls;
}

// Counts the entries in /proc/self/fd. Tests compare a count taken before a failed save with one
// taken after, so a leaked descriptor shows as a difference.
int openDescriptors()
{
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    return int(descriptors.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

// Follows links and returns 0 when the name does not exist, as it does before a new file is saved.
ino_t inodeOf(const QString &name)
{
    struct stat status {};
    return ::stat(QFile::encodeName(name).constData(), &status) == 0 ? status.st_ino : 0;
}

// Keeps the permission bits plus setuid, setgid and sticky, and drops the file type. Returns 0
// when stat fails.
mode_t modeOf(const QString &name)
{
    struct stat status {};
    return ::stat(QFile::encodeName(name).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

using Attributes = QMap<QByteArray, QByteArray>;

// Reads every extended attribute of the name, following links, into a map sorted by name, so two
// files compare regardless of listing order. Names and values past 4096 bytes are cut, and a
// failing listxattr or getxattr yields no names or an empty value.
Attributes attributesOf(const QString &name)
{
    const QByteArray path = QFile::encodeName(name);
    QByteArray names(4096, '\0');
    const ssize_t size = ::listxattr(path.constData(), names.data(), std::size_t(names.size()));
    Attributes attributes;
    // listxattr returns NUL-terminated names back to back, so splitting leaves a trailing empty
    // piece that the loop skips. A negative size becomes an empty list.
    for (const QByteArray &attribute : names.left(qMax<qsizetype>(size, 0)).split('\0')) {
        if (attribute.isEmpty())
            continue;
        QByteArray value(4096, '\0');
        const ssize_t length = ::getxattr(path.constData(), attribute.constData(), value.data(),
                                          std::size_t(value.size()));
        attributes.insert(attribute, value.left(qMax<qsizetype>(length, 0)));
    }
    return attributes;
}

// Flags 0 let setxattr create the attribute or replace an existing value. Returns true only on
// success, leaving errno for the caller's message.
bool setAttribute(const QString &name, const char *attribute, const QByteArray &value)
{
    return ::setxattr(QFile::encodeName(name).constData(), attribute, value.constData(),
                      std::size_t(value.size()), 0)
           == 0;
}

// A POSIX ACL as the kernel stores it in system.posix_acl_*: a version, then tag, permissions
// and id of each entry, sorted by tag.
struct AclEntry
{
    quint16 tag;
    quint16 permissions;
    // Entries that name no user or group keep this id; in the rows only User entries give one.
    quint32 id = 0xffffffff;
};

// Tag values as stored in the attribute, covering the five kinds the rows use.
enum : quint16 { UserObj = 0x01, User = 0x02, GroupObj = 0x04, Mask = 0x10, Other = 0x20 };

// Appends the version, then 8 bytes per entry in host byte order; five entries give 4 + 5 × 8 = 44
// bytes. The caller lists the entries already in tag order.
QByteArray acl(std::initializer_list<AclEntry> entries)
{
    QByteArray bytes;
    const auto add = [&bytes](auto value) { bytes.append(reinterpret_cast<const char *>(&value), sizeof value); };
    add(quint32(2));
    for (const AclEntry &entry : entries) {
        add(entry.tag);
        add(entry.permissions);
        add(entry.id);
    }
    return bytes;
}

// Sets or clears FS_APPEND_FL (chattr +a), keeping the other flags.
bool setAppendOnly(const QString &name, int appendOnly)
{
    // A read-only descriptor is enough for both flag ioctls.
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // If reading the flags fails, setting them is skipped, the descriptor is still closed, and
    // false is returned.
    bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Callers pass FS_APPEND_FL or 0, so the bit is cleared and then either put back or left out.
    flags = (flags & ~FS_APPEND_FL) | appendOnly;
    set = set && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return set;
}

} // namespace

// Each slot runs in a fresh temporary folder that init makes current, with the seam's globals
// reset. The disk helpers serve the slots that need an ext4 file system.
class TestSafeSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveWritesTheBytes_data();
    void saveWritesTheBytes();
    void saveKeepsPermissionBitsAndOwner();
    void saveKeepsAttributes_data();
    void saveKeepsAttributes();
    void saveFollowsLinks_data();
    void saveFollowsLinks();
    void saveFollowsLinksOnlyAsTheKernelWould_data();
    void saveFollowsLinksOnlyAsTheKernelWould();
    void saveRefuses_data();
    void saveRefuses();
    void saveFailsPartWay_data();
    void saveFailsPartWay();
    void saveInPlace_data();
    void saveInPlace();
    void ownFileFailsPartWay_data();
    void ownFileFailsPartWay();
    void killedSaveLeavesNothing_data();
    void killedSaveLeavesNothing();
    void saveUnderALongPath();
    void fullDiskKeepsHardLinkedFile();
    void appendOnly_data();
    void appendOnly();

private:
    // A fresh ext4 file system at "disk" in the test folder; the reason when there is none.
    QString mountDisk();
    void unmountDisk();

    // Owns the temporary folder; resetting it in cleanup deletes the folder and everything a test
    // left there.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The current folder from before init changed it; cleanup returns to it.
    QString m_oldCurrent;
    // Absolute path of the mounted disk, empty when none is mounted. It stays valid after a test
    // changes the current folder.
    QString m_mounted;
};

void TestSafeSave::init()
{
    // A test that failed part-way may have left its disk mounted.
    unmountDisk();
    g_fault = Fault::None;
    g_error = 0;
    g_wroteSome = false;
    g_writtenTo.clear();
    // A new folder per test row, so fixtures such as hard links and symbolic links never carry
    // into the next row.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Every name is given relative to the folder, so messages show it exactly as given.
    m_oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

// The order matters. Leaving the folder first lets the disk be unmounted even after appendOnly
// made it current, and unmounting before removing the folder keeps the removal from walking into
// the mounted file system.
void TestSafeSave::cleanup()
{
    QDir::setCurrent(m_oldCurrent);
    unmountDisk();
    m_dir.reset();
}

void TestSafeSave::unmountDisk()
{
    // The result of umount is ignored and the path is forgotten anyway, so a failed unmount is not
    // retried.
    if (!m_mounted.isEmpty())
        QProcess::execute(QStringLiteral("umount"), {m_mounted});
    m_mounted.clear();
}

// Returns an empty string once the disk is mounted, otherwise the reason it could not be. Names
// are relative to the test folder, which init made current.
QString TestSafeSave::mountDisk()
{
    if (::geteuid() != 0)
        return QStringLiteral("mounting an ext4 image needs root");
    QFile image(QStringLiteral("disk.img"));
    // 8 << 20 is an 8 MiB image, small enough to fill quickly.
    if (!image.open(QIODevice::WriteOnly) || !image.resize(8 << 20))
        return QStringLiteral("cannot make the image file");
    image.close();
    QDir().mkdir(QStringLiteral("disk"));
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    // -F lets mkfs work on a regular file without asking. -m 0 reserves no blocks for root, so a
    // test run as root still sees the disk truly full.
    run.start(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-m"),
                                            QStringLiteral("0"), QStringLiteral("disk.img")});
    if (!run.waitForFinished() || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QStringLiteral("mkfs.ext4 failed: ") + QString::fromLocal8Bit(run.readAll());
    run.start(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), QStringLiteral("disk.img"),
                                        QStringLiteral("disk")});
    if (!run.waitForFinished() || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QStringLiteral("mount of a loop device refused: ") + QString::fromLocal8Bit(run.readAll());
    // Stored only after a successful mount, so unmountDisk only unmounts what this object mounted.
    m_mounted = QDir::current().absoluteFilePath(QStringLiteral("disk"));
    return {};
}

void TestSafeSave::saveWritesTheBytes_data()
{
    QTest::addColumn<QByteArray>("old"); // empty: no file yet
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Fault>("fault");

    // The Unnamed rows make the O_TMPFILE open fail, so the same bytes must arrive by whatever
    // other route the save takes.
    QTest::newRow("new file") << QByteArray() << newText << Fault::None;
    QTest::newRow("over a longer file") << oldText << newText << Fault::None;
    QTest::newRow("every byte back as loaded") << oldText << everyByte() << Fault::None;
    QTest::newRow("empty text") << oldText << QByteArray() << Fault::None;
    QTest::newRow("new file, no unnamed files") << QByteArray() << newText << Fault::Unnamed;
    QTest::newRow("over a file, no unnamed files") << oldText << newText << Fault::Unnamed;
}

void TestSafeSave::saveWritesTheBytes()
{
    QFETCH(QByteArray, old);
    QFETCH(QByteArray, text);
    QFETCH(Fault, fault);

    // Rows with an empty old text start with no file, so inodeOf yields 0 and the inode checks
    // below are skipped.
    if (!old.isEmpty())
        writeFile(QStringLiteral("faq.txt"), old);
    g_fault = fault;
    const ino_t oldInode = inodeOf(QStringLiteral("faq.txt"));
    saveFaqFile("faq.txt", text.toStdString(), faultyCalls());

    QCOMPARE(readFile(QStringLiteral("faq.txt")), text);
    // Only faq.txt remains, so no temporary name is left beside it after a successful save.
    QCOMPARE(folderEntries(), QStringList{QStringLiteral("faq.txt")});
    // The bytes went to a new file, never into the old one.
    if (!old.isEmpty()) {
        QVERIFY(inodeOf(QStringLiteral("faq.txt")) != oldInode);
        QVERIFY(!g_writtenTo.contains(oldInode));
    }
}

void TestSafeSave::saveKeepsPermissionBitsAndOwner()
{
    // With umask 027 a new file gets 0666 & ~027 = 0640. The umask is restored before the checks
    // so that later saves see the usual one.
    const mode_t oldMask = ::umask(027);
    saveFaqFile("new.txt", newText.toStdString(), faultyCalls());
    ::umask(oldMask);
    QCOMPARE(modeOf(QStringLiteral("new.txt")), mode_t(0640));

    // Bits the umask would take away are kept all the same.
    writeFile(QStringLiteral("faq.txt"), oldText);
    QCOMPARE(::chmod("faq.txt", 0604), 0);
    // Handing a file to ids that need not exist works only for root, so the owner part runs only
    // then.
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(::chown("faq.txt", 12345, 12346), 0);
    saveFaqFile("faq.txt", newText.toStdString(), faultyCalls());
    QCOMPARE(readFile(QStringLiteral("faq.txt")), newText);
    QCOMPARE(modeOf(QStringLiteral("faq.txt")), mode_t(0604));
    if (root) {
        const QFileInfo info(QStringLiteral("faq.txt"));
        QCOMPARE(info.ownerId(), 12345u);
        QCOMPARE(info.groupId(), 12346u);
    }
}

void TestSafeSave::saveKeepsAttributes_data()
{
    QTest::addColumn<QByteArray>("attribute"); // set on the old file, or on the folder
    QTest::addColumn<QByteArray>("value");

    // The mode's group bits hold the mask: without the ACL the group could write.
    QTest::newRow("ACL with a named user")
        << QByteArray("system.posix_acl_access")
        << acl({{UserObj, 6}, {User, 6, 12345}, {GroupObj, 4}, {Mask, 6}, {Other, 0}});
    // The value has a NUL in the middle and is given with its length, so all 22 bytes must
    // survive, not just the part before the NUL.
    QTest::newRow("user attribute") << QByteArray("user.origin") << QByteArray("imported\0from the wiki", 22);
    // A new file would get an ACL the old one never had.
    QTest::newRow("folder's default ACL, old file without ACL")
        << QByteArray("system.posix_acl_default")
        << acl({{UserObj, 7}, {User, 7, 12345}, {GroupObj, 5}, {Mask, 7}, {Other, 5}});
}

void TestSafeSave::saveKeepsAttributes()
{
    QFETCH(QByteArray, attribute);
    QFETCH(QByteArray, value);

    writeFile(QStringLiteral("faq.txt"), oldText);
    QCOMPARE(::chmod("faq.txt", 0644), 0);
    // Default ACLs go on the folder ".", where a new file would inherit them; access ACLs and user
    // attributes go on the file itself.
    const QString on = attribute.endsWith("default") ? QStringLiteral(".") : QStringLiteral("faq.txt");
    // Skips the row when the file system rejects the attribute, quoting the errno text from
    // setxattr.
    if (!setAttribute(on, attribute.constData(), value))
        QSKIP(qPrintable(QStringLiteral("this file system takes no %1: %2")
                             .arg(QString::fromLatin1(attribute), QString::fromLocal8Bit(strerror(errno)))));
    const Attributes before = attributesOf(QStringLiteral("faq.txt"));
    const mode_t mode = modeOf(QStringLiteral("faq.txt"));
    const ino_t inode = inodeOf(QStringLiteral("faq.txt"));

    saveFaqFile("faq.txt", newText.toStdString(), faultyCalls());
    QCOMPARE(readFile(QStringLiteral("faq.txt")), newText);
    // A new inode shows the file was replaced, yet its attributes and mode must match the old
    // file's exactly. For the default-ACL row that means having no ACL at all.
    QVERIFY(inodeOf(QStringLiteral("faq.txt")) != inode);
    QCOMPARE(attributesOf(QStringLiteral("faq.txt")), before);
    QCOMPARE(modeOf(QStringLiteral("faq.txt")), mode);
}

void TestSafeSave::saveFollowsLinks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("links"); // pairs: link, what it points to
    QTest::addColumn<QString>("target");

    QTest::newRow("link to a file") << QStringLiteral("link.txt")
                                    << QStringList{QStringLiteral("link.txt"), QStringLiteral("faq.txt")}
                                    << QStringLiteral("faq.txt");
    // The link's target is resolved against sub, the link's own folder, so the save must create
    // sub/made.txt.
    QTest::newRow("dangling link, relative to its own folder")
        << QStringLiteral("sub/link.txt") << QStringList{QStringLiteral("sub/link.txt"), QStringLiteral("made.txt")}
        << QStringLiteral("sub/made.txt");
    // one.txt leads to sub/two.txt, which leads back up to faq.txt in the test folder.
    QTest::newRow("chain of links across folders")
        << QStringLiteral("one.txt")
        << QStringList{QStringLiteral("one.txt"), QStringLiteral("sub/two.txt"), QStringLiteral("sub/two.txt"),
                       QStringLiteral("../faq.txt")}
        << QStringLiteral("faq.txt");
}

void TestSafeSave::saveFollowsLinks()
{
    QFETCH(QString, name);
    QFETCH(QStringList, links);
    QFETCH(QString, target);

    QVERIFY(QDir().mkdir(QStringLiteral("sub")));
    writeFile(QStringLiteral("faq.txt"), oldText);
    // Targets are written as given, so relative ones resolve from the link's own folder.
    for (qsizetype i = 0; i < links.size(); i += 2)
        QCOMPARE(::symlink(qPrintable(links[i + 1]), qPrintable(links[i])), 0);

    saveFaqFile(name.toStdString(), newText.toStdString(), faultyCalls());
    QCOMPARE(readFile(target), newText);
    // Each link must remain a link to the same place. symLinkTarget is absolute, so the expected
    // path is the target made absolute against the link's folder and cleaned.
    for (qsizetype i = 0; i < links.size(); i += 2)
        QCOMPARE(QFileInfo(links[i]).symLinkTarget(),
                 QDir::cleanPath(QFileInfo(links[i]).absoluteDir().absoluteFilePath(links[i + 1])));
}

// The rows follow the Linux protected_symlinks rule. In a sticky folder that others can write, a
// link is followed only if it belongs to the follower or to the folder's owner; drop either
// condition and any link is followed.
void TestSafeSave::saveFollowsLinksOnlyAsTheKernelWould_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<uint>("linkOwner"); // the folder belongs to 12346; 0 is root, the saver
    QTest::addColumn<bool>("followed");

    QTest::newRow("own link in a sticky shared folder") << 01777 << 0u << true;
    QTest::newRow("folder owner's link") << 01777 << 12346u << true;
    QTest::newRow("another user's link") << 01777 << 12345u << false;
    QTest::newRow("another user's link, folder not sticky") << 0777 << 12345u << true;
    // 01775 is sticky but gives others no write, so the rule does not apply and the link is
    // followed.
    QTest::newRow("another user's link, sticky folder others cannot write") << 01775 << 12345u << true;
}

void TestSafeSave::saveFollowsLinksOnlyAsTheKernelWould()
{
    QFETCH(int, folderMode);
    QFETCH(uint, linkOwner);
    QFETCH(bool, followed);

    if (::geteuid() != 0)
        QSKIP("needs root to make a link that belongs to another user");
    writeFile(QStringLiteral("faq.txt"), oldText);
    QVERIFY(QDir().mkdir(QStringLiteral("shared")));
    QCOMPARE(::chown("shared", 12346, 12346), 0);
    QCOMPARE(::chmod("shared", mode_t(folderMode)), 0);
    QCOMPARE(::symlink("../faq.txt", "shared/link.txt"), 0);
    // lchown changes the owner of the link itself, not of faq.txt.
    QCOMPARE(::lchown("shared/link.txt", linkOwner, linkOwner), 0);

    const auto save = [] { saveFaqFile("shared/link.txt", newText.toStdString(), faultyCalls()); };
    if (followed) {
        save();
        QCOMPARE(readFile(QStringLiteral("faq.txt")), newText);
    } else {
        // A refused link is reported under the name as given, and the old text stays.
        QCOMPARE(failure<EFCreateError>(save), QStringLiteral("Cannot create file shared/link.txt"));
        QCOMPARE(readFile(QStringLiteral("faq.txt")), oldText);
    }
    // In every row the link survives as a link, and shared gains no other entry.
    QVERIFY(QFileInfo(QStringLiteral("shared/link.txt")).isSymLink());
    QCOMPARE(folderEntries(QStringLiteral("shared")), QStringList{QStringLiteral("link.txt")});
}

void TestSafeSave::saveRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Fault>("fault");

    QTest::newRow("missing folder") << QStringLiteral("nowhere/faq.txt") << Fault::None;
    QTest::newRow("target is a folder") << QStringLiteral("folder") << Fault::None;
    QTest::newRow("target is a FIFO") << QStringLiteral("fifo") << Fault::None;
    // The row expects a refusal even when run as root, whom mode 0444 alone would not stop.
    QTest::newRow("read-only target, also for root") << QStringLiteral("readonly.txt") << Fault::None;
    // A link to itself can never be resolved.
    QTest::newRow("link loop") << QStringLiteral("loop.txt") << Fault::None;
    // new.txt does not exist, and every creating open fails with EACCES.
    QTest::newRow("new file in a folder that refuses it") << QStringLiteral("new.txt") << Fault::Create;
}

void TestSafeSave::saveRefuses()
{
    QFETCH(QString, name);
    QFETCH(Fault, fault);

    // Every fixture is made for each row, so the listing taken before the save holds all of them.
    QVERIFY(QDir().mkdir(QStringLiteral("folder")));
    QCOMPARE(::mkfifo("fifo", 0600), 0);
    writeFile(QStringLiteral("readonly.txt"), oldText);
    QCOMPARE(::chmod("readonly.txt", 0444), 0);
    QCOMPARE(::symlink("loop.txt", "loop.txt"), 0);
    g_fault = fault;
    const QStringList before = folderEntries();

    const auto save = [&] { saveFaqFile(name.toStdString(), newText.toStdString(), faultyCalls()); };
    QCOMPARE(failure<EFCreateError>(save), QStringLiteral("Cannot create file ") + name);
    // A refusal leaves the folder exactly as it was and the read-only file untouched.
    QCOMPARE(folderEntries(), before);
    QCOMPARE(readFile(QStringLiteral("readonly.txt")), oldText);
}

void TestSafeSave::saveFailsPartWay_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("hardLink"); // so that it is written in place
    QTest::addColumn<QByteArray>("left");

    // The old text with its start overwritten. For a 4-byte new text over a 10-byte old one, that
    // is the 4 new bytes followed by old bytes 4 to 9, as left when writing in place succeeds but
    // cutting to length does not.
    const QByteArray overwritten = newText + oldText.mid(newText.size());
    // An error of 0 keeps each call's default from fail, for example EIO for a flush.
    QTest::newRow("write fails part-way") << Fault::Write << 0 << false << oldText;
    QTest::newRow("attribute finds no room") << Fault::Attribute << int(ENOSPC) << false << oldText;
    QTest::newRow("flush fails") << Fault::FileFlush << 0 << false << oldText;
    QTest::newRow("naming the new file fails") << Fault::Link << 0 << false << oldText;
    QTest::newRow("close fails") << Fault::Close << 0 << false << oldText;
    QTest::newRow("rename fails") << Fault::Rename << 0 << false << oldText;
    QTest::newRow("permission bits cannot be set") << Fault::Mode << 0 << false << oldText;
    // A full disk is no reason to write in place.
    QTest::newRow("no room for the new file") << Fault::Create << int(ENOSPC) << false << oldText;
    QTest::newRow("quota reached by the new file") << Fault::Create << int(EDQUOT) << false << oldText;
    // The new file has already replaced the old one; it may not last a crash.
    QTest::newRow("folder flush fails") << Fault::FolderFlush << 0 << false << newText;
    // With a second hard link the save writes in place, and a reserve failing with ENOSPC must
    // stop it before any byte overwrites the old text.
    QTest::newRow("in place: no room for the text") << Fault::Reserve << 0 << true << oldText;
    QTest::newRow("in place: cutting to length fails") << Fault::Truncate << 0 << true << overwritten;
}

void TestSafeSave::saveFailsPartWay()
{
    QFETCH(Fault, fault);
    QFETCH(int, error);
    QFETCH(bool, hardLink);
    QFETCH(QByteArray, left);

    writeFile(QStringLiteral("faq.txt"), oldText);
    if (hardLink)
        QCOMPARE(::link("faq.txt", "other.txt"), 0);
    // The old file carries an attribute so the save has one to copy and reaches the armed
    // fsetxattr. File systems without user attributes skip the row.
    if (fault == Fault::Attribute && !setAttribute(QStringLiteral("faq.txt"), "user.origin", "wiki"))
        QSKIP("this file system takes no user attributes");
    g_fault = fault;
    g_error = error;
    const QStringList before = folderEntries();
    // Counted after the fixtures are made, so only descriptors that the failed save leaves open
    // change the number.
    const int descriptors = openDescriptors();

    const auto save = [&] { saveFaqFile("faq.txt", newText.toStdString(), faultyCalls()); };
    // Every row, whichever call failed, surfaces as the same write error.
    QCOMPARE(failure<EWriteError>(save), QStringLiteral("Stream write error"));
    QCOMPARE(readFile(QStringLiteral("faq.txt")), left);
    QCOMPARE(folderEntries(), before);
    QCOMPARE(openDescriptors(), descriptors);
}

void TestSafeSave::saveInPlace_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("hardLink");

    // Rows where the save writes into the existing inode instead of replacing it. A reserve
    // failing with EOPNOTSUPP, or a creating open failing with EACCES or EROFS, leads here, while
    // ENOSPC or EDQUOT leads to a failure in saveFailsPartWay.
    QTest::newRow("second hard link") << Fault::None << 0 << true;
    QTest::newRow("file system cannot reserve") << Fault::Reserve << int(EOPNOTSUPP) << true;
    QTest::newRow("folder refuses a new file") << Fault::Create << int(EACCES) << false;
    QTest::newRow("folder on a read-only file system") << Fault::Create << int(EROFS) << false;
    QTest::newRow("folder refuses the rename") << Fault::Rename << int(EPERM) << false;
    QTest::newRow("owner cannot be kept") << Fault::Owner << 0 << false;
    // EPERM means the attribute cannot be carried to a new file, whereas ENOSPC on the same call
    // fails the save in saveFailsPartWay.
    QTest::newRow("attribute cannot be kept") << Fault::Attribute << int(EPERM) << false;
}

void TestSafeSave::saveInPlace()
{
    QFETCH(Fault, fault);
    QFETCH(int, error);
    QFETCH(bool, hardLink);

    writeFile(QStringLiteral("faq.txt"), oldText);
    // A mode of 0604 must survive the in-place write unchanged.
    QCOMPARE(::chmod("faq.txt", 0604), 0);
    if (hardLink)
        QCOMPARE(::link("faq.txt", "other.txt"), 0);
    if (fault == Fault::Owner) {
        // Only root can hand a file to someone else, and only then does a save have to.
        if (::geteuid() != 0)
            QSKIP("needs root to give the file another owner");
        QCOMPARE(::chown("faq.txt", 12345, 12345), 0);
    }
    if (fault == Fault::Attribute && !setAttribute(QStringLiteral("faq.txt"), "user.origin", "wiki"))
        QSKIP("this file system takes no user attributes");
    g_fault = fault;
    g_error = error;
    const ino_t inode = inodeOf(QStringLiteral("faq.txt"));
    const Attributes attributes = attributesOf(QStringLiteral("faq.txt"));
    const QStringList before = folderEntries();

    saveFaqFile("faq.txt", newText.toStdString(), faultyCalls());
    QCOMPARE(readFile(QStringLiteral("faq.txt")), newText);
    // The same inode proves the bytes went into the old file rather than into a replacement.
    QCOMPARE(inodeOf(QStringLiteral("faq.txt")), inode);
    QCOMPARE(modeOf(QStringLiteral("faq.txt")), mode_t(0604));
    QCOMPARE(attributesOf(QStringLiteral("faq.txt")), attributes);
    QCOMPARE(folderEntries(), before);
    // The second name shares the inode, so it shows the new text too.
    if (hardLink)
        QCOMPARE(readFile(QStringLiteral("other.txt")), newText);
}

void TestSafeSave::ownFileFailsPartWay_data()
{
    QTest::addColumn<Fault>("fault");
    // The calls the seam can fail while the program replaces a file of its own.
    QTest::newRow("write fails part-way") << Fault::Write;
    QTest::newRow("flush fails") << Fault::FileFlush;
    QTest::newRow("naming the new file fails") << Fault::Link;
    QTest::newRow("rename fails") << Fault::Rename;
}

// A file of the program's own is replaced as a save replaces one: a failure leaves the old
// file whole and nothing beside it.
void TestSafeSave::ownFileFailsPartWay()
{
    QFETCH(Fault, fault);
    writeFile(QStringLiteral("list.txt"), oldText);
    g_fault = fault;
    const QStringList before = folderEntries();
    const int descriptors = openDescriptors();
    // The folder descriptor is opened after the count and closed before the comparison, so it is
    // not taken for a leak.
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    const auto save = [&] { saveOwnFile(folder, "list.txt", newText.toStdString(), "state/list.txt", faultyCalls()); };
    // The failure is captured and the folder closed before any check, since a failing QCOMPARE
    // returns from the function and would skip the close.
    const QString message = failure<EWriteError>(save);
    ::close(folder);
    QCOMPARE(message, QStringLiteral("Stream write error"));
    QCOMPARE(readFile(QStringLiteral("list.txt")), oldText);
    QCOMPARE(folderEntries(), before);
    QCOMPARE(openDescriptors(), descriptors);
}

namespace {

// A global because writeHalfAndWait, a plain function put in place of write, has no captures to
// carry the descriptor. Only the forked child sets it.
int g_halfWritten = -1; // the pipe on which the child says it is half-way

// Writes half, says so, and waits to be killed.
long writeHalfAndWait(int fd, const void *data, std::size_t size)
{
    // If the first write or the signal fails, the function returns and the save goes on. The child
    // then exits, closing the pipe, and the parent's read sees end of file rather than waiting.
    const long written = SaveCalls::system().write(fd, data, size / 2);
    if (written > 0 && ::write(g_halfWritten, "w", 1) == 1)
        ::pause();
    return written;
}

} // namespace

void TestSafeSave::killedSaveLeavesNothing_data()
{
    QTest::addColumn<bool>("existing");

    QTest::newRow("over an old file") << true;
    QTest::newRow("new file") << false;
}

void TestSafeSave::killedSaveLeavesNothing()
{
    QFETCH(bool, existing);

    // The test relies on unnamed files, which vanish with the process that holds them; without
    // O_TMPFILE there is nothing to check, so it skips.
    const int probe = ::open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0)
        QSKIP("the test folder's file system has no unnamed files (O_TMPFILE)");
    ::close(probe);
    if (existing)
        writeFile(QStringLiteral("faq.txt"), oldText);
    const QStringList before = folderEntries();
    // 4 << 20 is 4 MiB; the first write call then passes half of whatever size the save hands it.
    const std::string text(4 << 20, 'x');

    int halfWritten[2];
    QCOMPARE(::pipe2(halfWritten, O_CLOEXEC), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(halfWritten[0]);
        g_halfWritten = halfWritten[1];
        // The child uses plain system calls except for write. It never returns into the test:
        // exceptions are swallowed, and _exit skips the destructors and exit handlers inherited
        // from the parent.
        SaveCalls calls = SaveCalls::system();
        calls.write = writeHalfAndWait;
        try {
            saveFaqFile("faq.txt", text, calls);
        } catch (...) {
        }
        ::_exit(1);
    }
    ::close(halfWritten[1]);
    // The parent has closed its copy of the write end, so a child that exits early gives end of
    // file instead of a read that blocks forever.
    char said = 0;
    const bool halfWay = ::read(halfWritten[0], &said, 1) == 1;
    ::close(halfWritten[0]);
    ::kill(child, SIGKILL);
    // The child is killed whether or not it got half-way, then reaped before any check can return
    // from the test.
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(halfWay, "the save ended before it was half-way");

    // A killed save leaves the folder listing, and any old text, as they were.
    QCOMPARE(folderEntries(), before);
    if (existing)
        QCOMPARE(readFile(QStringLiteral("faq.txt")), oldText);
}

void TestSafeSave::saveUnderALongPath()
{
    // 16 folders of 250 bytes and a name of 74: 4090 bytes, near PATH_MAX with the NUL.
    const QString folder = QString(250, QLatin1Char('f'));
    // Each part is 250 bytes, under the 255-byte limit for one name. 17 parts joined by 16 slashes
    // give 4000 + 74 + 16 = 4090.
    QStringList parts(16, folder);
    QVERIFY(QDir().mkpath(parts.join(QLatin1Char('/'))));
    parts.append(QString(70, QLatin1Char('n')) + QStringLiteral(".txt"));
    const std::string name = parts.join(QLatin1Char('/')).toStdString();
    QCOMPARE(name.size(), std::size_t(4090));

    // The first save makes the file and the second replaces it, so both kinds of save run under
    // the long path.
    saveFaqFile(name, oldText.toStdString(), faultyCalls());
    QCOMPARE(readFaqFile(name), oldText.toStdString());
    saveFaqFile(name, newText.toStdString(), faultyCalls());
    QCOMPARE(readFaqFile(name), newText.toStdString());
}

void TestSafeSave::fullDiskKeepsHardLinkedFile()
{
    if (const QString why = mountDisk(); !why.isEmpty())
        QSKIP(qPrintable(why));
    writeFile(QStringLiteral("disk/faq.txt"), oldText);
    // The second link makes the save write in place, where a full disk must still leave the old
    // text whole.
    QCOMPARE(::link("disk/faq.txt", "disk/other.txt"), 0);
    {
        QFile filler(QStringLiteral("disk/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        // QFile buffers its writes, so flush is what reaches the disk. The loop ends at the first
        // short write or failed flush, when the disk is full.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }
    const std::string text(1 << 20, 'x');

    // Real system calls, no seam. The 1 MiB text cannot fit, and the failure must come before any
    // old byte is overwritten.
    const auto save = [&] { saveFaqFile("disk/faq.txt", text); };
    QCOMPARE(failure<EWriteError>(save), QStringLiteral("Stream write error"));
    QCOMPARE(readFile(QStringLiteral("disk/faq.txt")), oldText);
    QCOMPARE(readFile(QStringLiteral("disk/other.txt")), oldText);
}

void TestSafeSave::appendOnly_data()
{
    QTest::addColumn<QString>("flagged"); // made append-only (chattr +a)
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("left"); // in box/faq.txt

    // An append-only folder takes new entries but lets none be renamed over or removed, so the old
    // file can only be rewritten in place: same inode, new text.
    QTest::newRow("folder, over an old file") << QStringLiteral("box") << QStringLiteral("box/faq.txt") << newText;
    // The new file can be added, and faq.txt keeps its old text.
    QTest::newRow("folder, new file") << QStringLiteral("box") << QStringLiteral("box/new.txt") << oldText;
    // It can be neither replaced nor rewritten from its start.
    QTest::newRow("the file itself") << QStringLiteral("box/faq.txt") << QStringLiteral("box/faq.txt") << oldText;
}

void TestSafeSave::appendOnly()
{
    QFETCH(QString, flagged);
    QFETCH(QString, name);
    QFETCH(QByteArray, left);

    if (const QString why = mountDisk(); !why.isEmpty())
        QSKIP(qPrintable(why));
    // Names below are relative to the disk; cleanup leaves it before unmounting.
    QVERIFY(QDir::setCurrent(QStringLiteral("disk")));
    QVERIFY(QDir().mkdir(QStringLiteral("box")));
    writeFile(QStringLiteral("box/faq.txt"), oldText);
    QVERIFY(setAppendOnly(flagged, FS_APPEND_FL));
    const ino_t inode = inodeOf(QStringLiteral("box/faq.txt"));

    const auto save = [&] { saveFaqFile(name.toStdString(), newText.toStdString()); };
    if (flagged == name) {
        QCOMPARE(failure<EFCreateError>(save), QStringLiteral("Cannot create file ") + name);
    } else {
        QVERIFY_THROWS_NO_EXCEPTION(save());
        QCOMPARE(readFile(name), newText);
    }
    // In every row faq.txt keeps its inode.
    QCOMPARE(readFile(QStringLiteral("box/faq.txt")), left);
    QCOMPARE(inodeOf(QStringLiteral("box/faq.txt")), inode);
    QStringList expected{QStringLiteral("faq.txt")};
    // new.txt is listed only in the row that saves it.
    if (!name.endsWith(QLatin1String("faq.txt")))
        expected.append(QStringLiteral("new.txt"));
    QCOMPARE(folderEntries(QStringLiteral("box")), expected);
    // Clears the flag again, keeping the file or folder's other flags.
    QVERIFY(setAppendOnly(flagged, 0));
}

// Builds no application object; the tests drive QDir, QFile and QProcess directly.
QTEST_APPLESS_MAIN(TestSafeSave)
#include "tst_safesave.moc"
