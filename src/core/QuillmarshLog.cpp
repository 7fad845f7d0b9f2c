// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QuillmarshLog.h"

#include "core/AppFolders.h"
#include "platform/SystemLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QStringEncoder>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace qm {

namespace {

QLatin1String levelText(QuillmarshLog::Level level)
{
    switch (level) {
    case QuillmarshLog::Level::Error: return QLatin1String("ERROR");
    case QuillmarshLog::Level::Debug: return QLatin1String("DEBUG");
    case QuillmarshLog::Level::Info: break;
    }
    return QLatin1String("INFO");
}

SystemLog::Level systemLevel(QuillmarshLog::Level level)
{
    switch (level) {
    case QuillmarshLog::Level::Error: return SystemLog::Level::Error;
    case QuillmarshLog::Level::Debug: return SystemLog::Level::Debug;
    case QuillmarshLog::Level::Info: break;
    }
    return SystemLog::Level::Info;
}

struct Line {
    QuillmarshLog::Level level;
    QString channel;
    QString message;
};

// The line's bytes, stamped with the time it is written. Text that is not valid
// Unicode (a lone surrogate) cannot be encoded without loss: the line is dropped.
std::optional<QByteArray> encodedLine(const Line& line)
{
    const QString timestamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QString text = timestamp + QStringLiteral(" [") + levelText(line.level) + QStringLiteral("] [")
                         + line.channel + QStringLiteral("] ") + line.message + u'\n';
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

// The log names files and links the user worked on: only the user reads it.
constexpr mode_t logFileMode = 0600;

// Says once per process, on the standard error and in the system log, why the
// log file is not written. Only the writer thread calls it.
void reportUnusableLogOnce(const QString& path, const QString& reason)
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    const QString message = QStringLiteral("The log file %1 is not written: %2. Lines go to the system log only.")
                                .arg(path, reason);
    SystemLog::write(SystemLog::Level::Error, QuillmarshLog::app.name(), message);
    std::fprintf(stderr, "quillmarsh: %s\n", message.toLocal8Bit().constData());
}

// Moves a regular file above the threshold to "<name>.1", replacing whatever
// is there (a link is replaced, never followed). A file that does not exist
// yet, or anything that is not a regular file, is left alone.
void rotateIfNeeded(const QByteArray& path)
{
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || status.st_size <= QuillmarshLog::rotationThreshold)
        return;
    // rename(2) never copies and never follows a link at either name.
    ::rename(path.constData(), (path + ".1").constData());
}

// The log file opened for appending, created 0600 when missing; -1 when it
// cannot be used. A symbolic link at the path is refused rather than followed
// (it would send the lines wherever it points), and so is anything that is not
// a regular file (a pipe nobody reads would block the writer).
int openLogFile(const QString& path, const QByteArray& encodedPath)
{
    const int fd = ::open(encodedPath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                          logFileMode);
    if (fd < 0) {
        if (errno == ELOOP)
            reportUnusableLogOnce(path, QStringLiteral("it is a symbolic link"));
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        reportUnusableLogOnce(path, QStringLiteral("it is not a regular file"));
        return -1;
    }
    // A log file of an earlier version may be readable by others.
    if ((status.st_mode & 07777) != logFileMode)
        ::fchmod(fd, logFileMode);
    return fd;
}

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return;
        written += result;
    }
}

// Appends one line, creating the file when it does not exist (first use, after
// a rotation or after it was deleted). Other failures are silent: the logger
// never logs about itself.
void appendToFile(const QString& path, const Line& line)
{
    const auto bytes = encodedLine(line);
    if (!bytes)
        return;
    const QByteArray encodedPath = QFile::encodeName(path);
    rotateIfNeeded(encodedPath);
    const int fd = openLogFile(path, encodedPath);
    if (fd < 0)
        return;
    writeAll(fd, *bytes);
    ::close(fd);
}

// The one writer of the log file: a background thread taking lines in the
// order they were handed over, so the rotation check and the append of one line
// never interleave with another's.
class Mirror {
public:
    static Mirror& shared()
    {
        // Never destroyed: threads may log while static objects are torn down.
        static Mirror* mirror = new Mirror;
        return *mirror;
    }

    void enqueue(Line line)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_closed)
                return;
            m_lines.push_back(std::move(line));
            ++m_enqueued;
        }
        m_changed.notify_all();
    }

    bool drain(std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_mutex);
        const quint64 target = m_enqueued;
        return m_changed.wait_for(lock, bound, [&] { return m_written >= target; });
    }

    // Written out and stopped once the application object goes away: after
    // that the process tears down the library state the writer relies on.
    void drainAndClose(std::chrono::milliseconds bound)
    {
        drain(bound);
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_enqueued -= m_lines.size(); // dropped, so a later drain does not wait for them
        m_lines.clear();
    }

private:
    Mirror()
    {
        qAddPostRoutine([] { Mirror::shared().drainAndClose(std::chrono::seconds(2)); });
        // A process without an application object (a tool, a fuzz replay)
        // never runs the post routine, so exit() stops the writer instead.
        // exit() tears down static objects in the reverse order they were
        // made, Qt's own among them: every one the writer uses (the calendar
        // and locale behind the timestamp, the file name codec) is made here,
        // before the handler is registered, so that none is gone while the
        // writer still formats a line.
        encodedLine(Line{QuillmarshLog::Level::Info, QString(), QString()});
        QFile::encodeName(QString());
        std::atexit([] { Mirror::shared().drainAndClose(std::chrono::seconds(2)); });
        // Detached, never joined: the writer serves every thread until the
        // process ends, static destruction included, and the exit waits for
        // it only as long as the bounded drains registered above; a join
        // could hang the exit on a write that never returns (a stalled disk).
        m_thread = std::thread([this] { run(); });
        m_thread.detach();
    }

    void run()
    {
        // The location is settled here, so the first caller never touches the disk.
        const QString path = QuillmarshLog::fileURL();
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return !m_lines.empty(); });
            Line line = std::move(m_lines.front());
            m_lines.pop_front();
            lock.unlock();
            appendToFile(path, line);
            lock.lock();
            ++m_written;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Line> m_lines;
    quint64 m_enqueued = 0;
    quint64 m_written = 0;
    bool m_closed = false;
    std::thread m_thread;
};

} // namespace

void QuillmarshLog::Channel::log(Level level, const QString& message) const
{
    if (SystemLog::isEnabled(systemLevel(level)))
        SystemLog::write(systemLevel(level), name(), message);
    // A debug line reaches the file even when the system log drops it.
    Mirror::shared().enqueue(Line{level, name(), message});
}

QString QuillmarshLog::fileURL()
{
    static const QString path = [] {
        // "ostrel.log" is the log file of earlier versions: its folder is kept
        // when only the earlier folder holds it.
        const QString folder = appLogsFolder(QStringLiteral("ostrel.log"));
        createPrivateFolder(folder);
        return folder + QStringLiteral("/quillmarsh.log");
    }();
    return path;
}

bool QuillmarshLog::drain(std::chrono::milliseconds bound)
{
    return Mirror::shared().drain(bound);
}

} // namespace qm
