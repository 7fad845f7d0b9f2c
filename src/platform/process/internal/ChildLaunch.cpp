// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/internal/ChildLaunch.h"

#include "platform/process/internal/BlockedSignals.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <system_error>

namespace qm::internal {
namespace {

// Everything the child needs, built before the fork: between fork and exec the
// child may make only async-signal-safe calls, so nothing there allocates.
struct PreparedLaunch {
    QByteArray path;
    QByteArrayList arguments;
    QByteArrayList environment;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

QByteArrayList childEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    QByteArrayList entries;
    for (const QString& entry : environment.toStringList())
        entries.append(entry.toLocal8Bit());
    return entries;
}

std::vector<char*> pointersTo(QByteArrayList& entries)
{
    std::vector<char*> pointers;
    pointers.reserve(entries.size() + 1);
    for (QByteArray& entry : entries)
        pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    return pointers;
}

void prepare(PreparedLaunch& prepared, const ChildLaunch& launch)
{
    prepared.path = QFile::encodeName(launch.executable);
    prepared.arguments = {prepared.path};
    for (const QString& argument : launch.arguments)
        prepared.arguments.append(argument.toUtf8());
    prepared.environment = childEnvironment();
    prepared.argv = pointersTo(prepared.arguments);
    prepared.envp = pointersTo(prepared.environment);
}

// In the child: `source` (or /dev/null when it is negative) becomes `target`.
bool connectStream(int source, int target, int openFlags)
{
    // dup2 onto itself keeps close-on-exec set, which would close the stream
    // at the exec: clear the flag instead.
    if (source == target)
        return ::fcntl(target, F_SETFD, 0) == 0;
    if (source >= 0)
        return ::dup2(source, target) >= 0;
    const int null = ::open("/dev/null", openFlags);
    if (null < 0)
        return false;
    const bool connected = null == target || ::dup2(null, target) >= 0;
    if (null != target)
        ::close(null);
    return connected;
}

// In the child, with every signal blocked: dispositions back to the default,
// then an empty mask.
bool resetSignals()
{
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int number = 1; number < NSIG; ++number)
        ::sigaction(number, &defaultAction, nullptr); // fails harmlessly for SIGKILL, SIGSTOP
    sigset_t emptyMask;
    sigemptyset(&emptyMask);
    return ::sigprocmask(SIG_SETMASK, &emptyMask, nullptr) == 0;
}

// In the forked child: hands errno to the parent through `errorPipe` and ends.
[[noreturn]] void failInChild(int errorPipe)
{
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(errorPipe, &error, sizeof error);
    ::_exit(127);
}

// Runs in the forked child. posix_spawn cannot set the parent-death signal,
// hence the fork; every call here is async-signal-safe. A failure is written
// to `errorPipe` as an errno value.
// In the child: waits until the parent releases it (a byte on the release
// pipe); a pipe closed without one means the parent gave up or died. The
// child's own copy of the write end is closed first, or the parent's close
// could never reach it.
bool awaitRelease(const int* releasePipe)
{
    if (!releasePipe)
        return true;
    ::close(releasePipe[1]);
    char released = 0;
    ssize_t count = 0;
    do {
        count = ::read(releasePipe[0], &released, 1);
    } while (count < 0 && errno == EINTR);
    return count == 1;
}

[[noreturn]] void becomeChild(const PreparedLaunch& prepared, const ChildLaunch& launch, pid_t parent, int errorPipe,
                              const int* releasePipe)
{
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        failInChild(errorPipe);
    // The parent died before the signal was armed: end at once.
    if (::getppid() != parent)
        ::_exit(127);
    if (::setpgid(0, 0) != 0 || !resetSignals())
        failInChild(errorPipe);
    if (!awaitRelease(releasePipe))
        ::_exit(127);
    if (!connectStream(launch.standardInput, STDIN_FILENO, O_RDONLY)
        || !connectStream(launch.standardOutput, STDOUT_FILENO, O_WRONLY)
        || !connectStream(launch.standardError, STDERR_FILENO, O_WRONLY))
        failInChild(errorPipe);
    // Nothing the application has open (sockets, databases, other children's
    // pipes) leaks into the program, so a pipe's reader sees its end on time.
    // Marked close-on-exec rather than closed: the error pipe must stay open
    // until the exec succeeds.
    if (::syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
        failInChild(errorPipe);
    ::execve(prepared.path.constData(), prepared.argv.data(), prepared.envp.data());
    failInChild(errorPipe);
}

// The child's errno when it could not exec, or 0 once the exec closed the pipe.
int launchError(int errorPipe)
{
    int error = 0;
    ssize_t count = 0;
    do {
        count = ::read(errorPipe, &error, sizeof error);
    } while (count < 0 && errno == EINTR);
    return count == sizeof error ? error : 0;
}

// The child's pid, or -1 with `forkError` set. With `releasePipe` given the
// child waits on its read end before it runs the program.
pid_t forkChild(const PreparedLaunch& prepared, const ChildLaunch& launch, int errorPipe, const int* releasePipe,
                int& forkError)
{
    const pid_t parent = ::getpid();
    const BlockedSignals blocked;
    const pid_t pid = ::fork();
    if (pid == 0)
        becomeChild(prepared, launch, parent, errorPipe, releasePipe);
    forkError = errno;
    return pid;
}

// Runs `beforeExec` for the waiting child, then lets it run the program; when
// it throws, the child ends unreleased and is reaped.
void release(pid_t pid, const int* releasePipe, const std::function<void(pid_t)>& beforeExec)
{
    ::close(releasePipe[0]);
    try {
        beforeExec(pid);
    } catch (...) {
        ::close(releasePipe[1]);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        throw;
    }
    const char go = 1;
    [[maybe_unused]] const ssize_t written = ::write(releasePipe[1], &go, 1);
    ::close(releasePipe[1]);
}

} // namespace

pid_t launchChild(const ChildLaunch& launch, const std::function<void(pid_t)>& beforeExec)
{
    PreparedLaunch prepared;
    prepare(prepared, launch);
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    int releasePipe[2] = {-1, -1};
    if (beforeExec && ::pipe2(releasePipe, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        throw std::system_error(error, std::generic_category(), "pipe2");
    }
    int forkError = 0;
    const pid_t pid = forkChild(prepared, launch, errorPipe[1], beforeExec ? releasePipe : nullptr, forkError);
    ::close(errorPipe[1]);
    if (beforeExec && pid < 0) {
        ::close(releasePipe[0]);
        ::close(releasePipe[1]);
    } else if (beforeExec) {
        try {
            release(pid, releasePipe, beforeExec);
        } catch (...) {
            ::close(errorPipe[0]);
            throw;
        }
    }
    const int error = pid < 0 ? forkError : launchError(errorPipe[0]);
    ::close(errorPipe[0]);
    if (error != 0) {
        while (pid > 0 && ::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        throw std::system_error(error, std::generic_category(), "Could not start " + prepared.path.toStdString());
    }
    return pid;
}

int openProcessDescriptor(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

std::vector<pid_t> processGroupMembers(pid_t group, pid_t excluded)
{
    std::vector<pid_t> members;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const pid_t pid = entry.toInt(&isNumber);
        if (!isNumber || pid == excluded)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 3)
            continue;
        const char state = fields[0].isEmpty() ? '?' : fields[0].at(0);
        if (state != 'Z' && state != 'X' && fields[2].toInt() == group)
            members.push_back(pid);
    }
    return members;
}

} // namespace qm::internal
