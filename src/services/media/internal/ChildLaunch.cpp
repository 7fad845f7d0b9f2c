// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/internal/ChildLaunch.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <system_error>

namespace qm::internal {
namespace {

// Owns the posix_spawn attribute objects for one launch.
struct SpawnSettings {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSettings()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    // A copy would hold the same underlying objects, and both destructors would then destroy them.
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
};

void connectStream(posix_spawn_file_actions_t& actions, int source, int target, int openFlags)
{
    // A negative descriptor means the stream is not wanted: reading from /dev/null ends at once
    // and writing to it is discarded. The mode is 0 because no file is created.
    if (source < 0)
        posix_spawn_file_actions_addopen(&actions, target, "/dev/null", openFlags, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, source, target);
}

void configure(SpawnSettings& settings, const ChildCommand& command)
{
    // File actions run in the order they are added. The three streams must be connected before the
    // closing action below, which would otherwise close their source descriptors first.
    connectStream(settings.actions, command.standardInput, STDIN_FILENO, O_RDONLY);
    connectStream(settings.actions, command.standardOutput, STDOUT_FILENO, O_WRONLY);
    connectStream(settings.actions, command.standardError, STDERR_FILENO, O_WRONLY);
    // Nothing the application has open (sockets, databases, other children's
    // pipes) leaks into the child, so a pipe's reader sees its end on time.
    posix_spawn_file_actions_addclosefrom_np(&settings.actions, STDERR_FILENO + 1);

    // A new program inherits blocked and ignored signals from its parent. The empty mask and the
    // default actions make sure a termination signal or a broken pipe affects the child in the
    // usual way.
    sigset_t emptyMask;
    sigemptyset(&emptyMask);
    sigset_t everySignal;
    sigfillset(&everySignal);
    posix_spawnattr_setsigmask(&settings.attributes, &emptyMask);
    posix_spawnattr_setsigdefault(&settings.attributes, &everySignal);
    // Group 0 makes the child the leader of a new process group whose id is its own pid, so it and
    // its descendants that stay in the group can be found and signalled together.
    posix_spawnattr_setpgroup(&settings.attributes, 0);
    // Each attribute set above is ignored unless its flag is given here.
    posix_spawnattr_setflags(&settings.attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

QByteArrayList childEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Replaces the inherited PATH and keeps the other variables. posix_spawn() does not search
    // PATH, so this affects only the programs the child itself looks up.
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    QByteArrayList entries;
    for (const QString& entry : environment.toStringList())
        entries.append(entry.toLocal8Bit());
    return entries;
}

std::vector<char*> pointersTo(QByteArrayList& entries)
{
    // The pointers lead into the buffers of `entries`, which must stay alive and unchanged until
    // the spawn call is over. The closing null marks the end: two entries give three pointers.
    std::vector<char*> pointers;
    pointers.reserve(entries.size() + 1);
    for (QByteArray& entry : entries)
        pointers.push_back(entry.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

pid_t launchChild(const ChildCommand& command)
{
    SpawnSettings settings;
    configure(settings, command);
    QByteArray path = QFile::encodeName(command.executable);
    // By convention the first argument is the program's own path; the caller's arguments follow
    // it.
    QByteArrayList arguments{path};
    for (const QString& argument : command.arguments)
        arguments.append(argument.toUtf8());
    QByteArrayList environment = childEnvironment();
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(environment);

    pid_t pid = 0;
    const int error = posix_spawn(&pid, path.constData(), &settings.actions, &settings.attributes,
                                  argv.data(), envp.data());
    // posix_spawn() returns the error number instead of setting errno, so that value goes into the
    // exception.
    if (error != 0)
        throw std::system_error(error, std::generic_category(),
                                "Could not start " + path.toStdString());
    // The caller has to wait for this pid, or the ended child remains as a zombie.
    return pid;
}

int openProcessDescriptor(pid_t pid)
{
    // Gives -1 with errno set on failure. A valid descriptor belongs to the caller, who closes it.
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

std::vector<pid_t> processGroupMembers(pid_t group, pid_t excluded)
{
    std::vector<pid_t> members;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isNumber = false;
        const pid_t pid = entry.toInt(&isNumber);
        // /proc also has folders such as "self" that are not processes.
        if (!isNumber || pid == excluded)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // A process can end between the listing and this read, so the result is only a snapshot.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        // Cutting after the last ')' skips the name. For "42 (a) b) S 1 40 …" the fields are "S",
        // "1", "40", so index 0 is the state and index 2 the group.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 3)
            continue;
        const char state = fields[0].isEmpty() ? '?' : fields[0].at(0);
        // Zombie and dead entries have already ended and do not count as members.
        if (state != 'Z' && state != 'X' && fields[2].toInt() == group)
            members.push_back(pid);
    }
    return members;
}

} // namespace qm::internal
