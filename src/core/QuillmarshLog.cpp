#include "core/QuillmarshLog.h"

#include "core/AppFolders.h"
#include "platform/SystemLog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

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

// Moves a file above the threshold to "<name>.1", replacing an older copy. A
// file that does not exist yet is left alone.
void rotateIfNeeded(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.size() <= QuillmarshLog::rotationThreshold)
        return;
    const QString previous = path + QStringLiteral(".1");
    QFile::remove(previous);
    QFile::rename(path, previous);
}

// Appends one line, creating the file when it does not exist (first use, after
// a rotation or after it was deleted). Every failure is silent: the logger
// never logs about itself.
void appendToFile(const QString& path, const Line& line)
{
    const auto bytes = encodedLine(line);
    if (!bytes)
        return;
    rotateIfNeeded(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(*bytes);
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
    Mirror() : m_thread([this] { run(); })
    {
        m_thread.detach();
        qAddPostRoutine([] { Mirror::shared().drainAndClose(std::chrono::seconds(2)); });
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
        QDir().mkpath(folder);
        return folder + QStringLiteral("/quillmarsh.log");
    }();
    return path;
}

bool QuillmarshLog::drain(std::chrono::milliseconds bound)
{
    return Mirror::shared().drain(bound);
}

} // namespace qm
