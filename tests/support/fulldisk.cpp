/*
 * Runs a piece of work in a forked child where a folder looks nearly full. The child takes a
 * snapshot of the folder, enters its own private mount namespace, and mounts a tmpfs over the
 * folder that is just big enough for the copied files plus `freeBytes`. After the work it copies
 * the tmpfs contents back into the real folder and sends the work's report through a pipe. The
 * parent reads until end of file or a timeout, reaps the child and sorts the outcome into set-up
 * failure, crash, timeout or success.
 */
#include "fulldisk.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>

#include <QDateTime>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 kPage = 4096;
// This exit code means the tmpfs could not be set up. The parent then reports that nothing ran and
// passes on the child's message.
constexpr int kNoMount = 77;
constexpr qint64 kTimeoutMs = 120000;
// snapshot skips the filler, so it is never copied back into the real folder.
const QString kFiller = QStringLiteral(".full-disk-filler");

struct Entry
{
    QString path; // relative to the folder
    bool folder = false;
    QByteArray bytes;
};

// Reads every entry below root, hidden ones included. A file that cannot be opened is recorded
// with empty bytes.
QList<Entry> snapshot(const QString &root)
{
    QList<Entry> entries;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (relative == kFiller)
            continue;
        Entry e{relative, it.fileInfo().isDir(), {}};
        if (!e.folder) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                e.bytes = f.readAll();
        }
        entries << e;
    }
    // Folders before what they hold.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.path.count(u'/') < b.path.count(u'/'); });
    return entries;
}

// Writes entries in the given order and stops at the first failure. Existing files are truncated
// and replaced.
bool lay(const QString &root, const QList<Entry> &entries)
{
    for (const Entry &e : entries) {
        const QString path = root + u'/' + e.path;
        if (e.folder) {
            if (!QDir().mkpath(path))
                return false;
            continue;
        }
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(e.bytes) != e.bytes.size())
            return false;
    }
    return true;
}

bool writeFile(const char *path, const QByteArray &text)
{
    // Without O_CREAT this only writes files that already exist, such as the /proc entries, and it
    // expects the whole text in one write.
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// A mount namespace of this (single-threaded, forked) process: as root directly, otherwise
// inside a user namespace where this user is root.
QString ownMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return QStringLiteral("no mount namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        // An unprivileged process must deny setgroups before it may write gid_map. The result of
        // this write is not checked.
        writeFile("/proc/self/setgroups", "deny");
        if (!writeFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1") ||
            !writeFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1"))
            return QStringLiteral("no user namespace mapping");
    }
    // Nothing mounted here may show in the test's own namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("mounts cannot be made private: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// Repeats writes until all bytes are sent. It gives up silently on an error or a zero-byte write.
void send(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

// Every exit path uses _exit, so the forked copy never returns into the test runner or runs its
// exit handlers.
[[noreturn]] void child(int fd, const QString &folder, qint64 freeBytes,
                        const std::function<QByteArray()> &work)
{
    // The snapshot is taken before mounting, because the tmpfs hides the folder's real contents.
    const QList<Entry> before = snapshot(folder);
    if (const QString why = ownMountNamespace(); !why.isEmpty()) {
        send(fd, why.toUtf8());
        ::_exit(kNoMount);
    }
    // With freeBytes of 10000 this gives 1 + 3 = 4 pages. A file of 5000 bytes adds 2 more, so the
    // size is 6 × 4096 = 24576 bytes; folders add nothing.
    qint64 pages = 1 + (freeBytes + kPage - 1) / kPage;
    for (const Entry &e : before)
        pages += (e.bytes.size() + kPage - 1) / kPage;
    const QByteArray options = "size=" + QByteArray::number(pages * kPage) + ",mode=0755";
    const QByteArray where = QFile::encodeName(folder);
    if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
        send(fd, QStringLiteral("no tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno))).toUtf8());
        ::_exit(kNoMount);
    }
    // The one page beyond the files and the free space is taken by a filler: a tmpfs of size
    // 0 would have no limit at all.
    if (!lay(folder, before) || !lay(folder, {{kFiller, false, QByteArray(kPage, '\0')}}))
        ::_exit(3);

    const QByteArray report = work();

    // The folder is read while the tmpfs is still mounted, so the snapshot holds what the work
    // left.
    const QList<Entry> after = snapshot(folder);
    // A lazy detach lets the unmount succeed even if something still holds the tmpfs open. The
    // real folder is then emptied and refilled with the snapshot taken after the work.
    if (::umount2(where.constData(), MNT_DETACH) != 0)
        ::_exit(4);
    const QDir original(folder);
    for (const QString &name : original.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString path = original.filePath(name);
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    if (!lay(folder, after))
        ::_exit(5);
    send(fd, report);
    ::_exit(0);
}

} // namespace

FullDiskRun onFullDisk(const QString &folder, qint64 freeBytes, const std::function<QByteArray()> &work)
{
    FullDiskRun run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        run.why = QStringLiteral("no pipe");
        return run;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        run.why = QStringLiteral("no fork");
        return run;
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        child(pipeFds[1], QDir(folder).absolutePath(), freeBytes, work);
    }
    ::close(pipeFds[1]);
    // A child that hangs (a lock some other thread held at the fork) is ended, not waited for.
    QByteArray received;
    char buffer[4096];
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + kTimeoutMs;
    bool timedOut = false;
    for (;;) {
        pollfd ready{pipeFds[0], POLLIN, 0};
        const qint64 left = deadline - QDateTime::currentMSecsSinceEpoch();
        // Each poll waits only for the time left until the deadline. When no time is left, it
        // counts as a timeout without polling.
        const int polled = left > 0 ? ::poll(&ready, 1, int(left)) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        // A timeout or a poll error kills the child, but only a timeout sets timedOut.
        if (polled <= 0) {
            timedOut = polled == 0;
            ::kill(pid, SIGKILL);
            break;
        }
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    ::close(pipeFds[0]);
    int status = 0;
    // Reaps the child even after a kill, retrying when a signal interrupts the wait.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoMount) {
        run.why = QString::fromUtf8(received);
        return run;
    }
    run.ran = true;
    // A kill, whether for a timeout or not, also counts as a crash. Exit codes 3 to 5 from the
    // child's copying steps are reported as an exit status.
    run.crashed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    if (timedOut)
        run.why = QStringLiteral("no answer within %1 s").arg(kTimeoutMs / 1000);
    else if (WIFSIGNALED(status))
        run.why = QStringLiteral("killed by signal %1").arg(WTERMSIG(status));
    else if (run.crashed)
        run.why = QStringLiteral("exit status %1").arg(WEXITSTATUS(status));
    // Whatever arrived is kept, even from a child that crashed or was killed.
    run.report = received;
    return run;
}
