#include "core/QuillmarshLog.h"

#include "core/AppFolders.h"
#include "platform/SystemLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qm {

namespace {

constexpr int levelInfo = 0;
constexpr int levelError = 1;
constexpr int levelDebug = 2;

const char* levelText(int level)
{
    switch (level) {
    case levelError: return "ERROR";
    case levelDebug: return "DEBUG";
    default: return "INFO";
    }
}

SystemLog::Level systemLevel(int level)
{
    switch (level) {
    case levelError: return SystemLog::Level::Error;
    case levelDebug: return SystemLog::Level::Debug;
    default: return SystemLog::Level::Info;
    }
}

struct Line {
    const char* level;
    QString channel;
    QString message;
};

// Appends one line to the log file, rotating first when the file is above the
// threshold. Every failure is silent: the logger never logs about itself.
void appendToFile(const QString& path, const Line& line)
{
    const QString timestamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QByteArray bytes = (timestamp + QStringLiteral(" [") + QLatin1String(line.level) + QStringLiteral("] [")
                              + line.channel + QStringLiteral("] ") + line.message + u'\n')
                                 .toUtf8();
    const QFileInfo info(path);
    if (info.exists() && info.size() > QuillmarshLog::rotationThreshold) {
        const QString previous = path + QStringLiteral(".1");
        QFile::remove(previous);
        QFile::rename(path, previous);
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
}

// The one writer of the log file: a background thread taking lines in the
// order they were handed over.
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

private:
    Mirror() : m_path(QuillmarshLog::fileURL()), m_thread([this] { run(); }) { m_thread.detach(); }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return !m_lines.empty(); });
            Line line = std::move(m_lines.front());
            m_lines.pop_front();
            lock.unlock();
            appendToFile(m_path, line);
            lock.lock();
            ++m_written;
            m_changed.notify_all();
        }
    }

    const QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Line> m_lines;
    quint64 m_enqueued = 0;
    quint64 m_written = 0;
    std::thread m_thread;
};

} // namespace

void QuillmarshLog::Channel::info(const QString& message) const
{
    log(levelInfo, message);
}

void QuillmarshLog::Channel::error(const QString& message) const
{
    log(levelError, message);
}

void QuillmarshLog::Channel::debug(const QString& message) const
{
    log(levelDebug, message);
}

void QuillmarshLog::Channel::log(int level, const QString& message) const
{
    if (SystemLog::isEnabled(systemLevel(level)))
        SystemLog::write(systemLevel(level), name(), message);
    Mirror::shared().enqueue(Line{levelText(level), name(), message});
}

QString QuillmarshLog::fileURL()
{
    static const QString path = [] {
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
