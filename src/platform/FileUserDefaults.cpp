// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileUserDefaults.h"

#include "base/AtomicFile.h"
#include "base/Json.h"
#include "base/PrivateFolder.h"
#include "platform/DamagedDefaultsCopy.h"
#include "platform/SystemLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qm {

FileUserDefaults::FileUserDefaults(QString path, Report report)
    : FileUserDefaults(UserDefaultsFile::open(path), path, report)
{
}

FileUserDefaults::FileUserDefaults(UserDefaultsFile file, QString path, const Report& report)
    : InMemoryUserDefaults(std::move(file.values)), m_path(std::move(path)), m_writePath(std::move(file.writePath)),
      m_sessionOnlyReason(std::move(file.sessionOnlyReason)), m_report(report)
{
    if (!m_writePath.isEmpty())
        removeOrphanedTemporaryFiles(m_writePath);
    // The copy of a damaged file was written, whole, while the file was opened.
    if (!m_path.isEmpty())
        removeOrphanedTemporaryFiles(DamagedDefaultsCopy::copyPath(m_path));
    if (!m_sessionOnlyReason.isEmpty()) {
        m_reasonReported = bool(report);
        this->report(m_sessionOnlyReason);
    }
    // The writer starts last: it reads the members set above.
    m_writer = std::jthread([this](std::stop_token token) { runWriter(token); });
}

FileUserDefaults& FileUserDefaults::standard()
{
    static FileUserDefaults defaults(standardFilePath());
    return defaults;
}

FileUserDefaults::~FileUserDefaults()
{
    flush();
    m_writer.request_stop();
}

void FileUserDefaults::didChange(const QString& key)
{
    {
        std::lock_guard lock(m_writerMutex);
        ++m_requested;
    }
    m_writerChanged.notify_all();
    InMemoryUserDefaults::didChange(key);
}

bool FileUserDefaults::flush(std::chrono::milliseconds bound)
{
    std::unique_lock lock(m_writerMutex);
    const quint64 target = m_requested;
    return m_writerChanged.wait_for(lock, bound, [&] { return m_saved >= target; }) && !m_lastWriteFailed;
}

void FileUserDefaults::setProblemReport(Report report)
{
    std::vector<QString> missed;
    {
        std::lock_guard lock(m_writerMutex);
        m_report = std::move(report);
        if (!m_report)
            return;
        if (!m_sessionOnlyReason.isEmpty() && !m_reasonReported)
            missed.push_back(m_sessionOnlyReason);
        if (m_lastWriteFailed && !m_failureReported)
            missed.push_back(m_failure);
        m_reasonReported = m_reasonReported || !m_sessionOnlyReason.isEmpty();
        m_failureReported = m_failureReported || m_lastWriteFailed;
    }
    for (const QString& message : missed)
        this->report(message);
}

void FileUserDefaults::report(const QString& message)
{
    Report current;
    {
        std::lock_guard lock(m_writerMutex);
        current = m_report;
    }
    // Called with no lock held: the report may log or post to another thread.
    if (current)
        current(message);
    else
        SystemLog::write(SystemLog::Level::Error, QStringLiteral("settings"), message);
}

void FileUserDefaults::runWriter(std::stop_token token)
{
    std::unique_lock lock(m_writerMutex);
    for (;;) {
        if (!m_writerChanged.wait(lock, token, [&] { return m_requested > m_saved; }))
            return;
        // Every change counted so far is in the snapshot taken below.
        const quint64 covered = m_requested;
        lock.unlock();
        QString failure;
        const bool saved = save(failure);
        reportWriteResult(saved, failure);
        lock.lock();
        m_saved = covered;
        m_writerChanged.notify_all();
    }
}

// Reports the first failed write, and the next one after a write that worked,
// so a full disk gives one message rather than one per change. Writer thread.
void FileUserDefaults::reportWriteResult(bool saved, const QString& failure)
{
    bool firstFailure = false;
    QString message;
    {
        std::lock_guard lock(m_writerMutex);
        firstFailure = !saved && !m_lastWriteFailed;
        m_lastWriteFailed = !saved;
        if (firstFailure) {
            m_failure = message = QStringLiteral("%1 could not be saved (%2); settings changed since the last save are "
                                                 "kept for this session only until a later change saves them")
                                      .arg(m_writePath, failure);
            // Without a report yet, the system log has it and the report named later gets it too.
            m_failureReported = bool(m_report);
        }
    }
    if (firstFailure)
        report(message);
}

bool FileUserDefaults::save(QString& failure)
{
    if (m_writePath.isEmpty())
        return true; // kept for the session only, as reported when the store was made
    QJsonObject object;
    const auto values = snapshot();
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), it.value());
    createPrivateFolder(QFileInfo(m_writePath).absolutePath());
    try {
        writeFileAtomically(m_writePath, json::write(object) + '\n', privateFileMode);
        return true;
    } catch (const AtomicWriteError& error) {
        // The values stay in memory; the next change tries to save again.
        failure = QString::fromUtf8(error.what());
        return false;
    }
}

} // namespace qm
