// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileUserDefaults.h"

#include "base/AtomicFile.h"
#include "base/Json.h"
#include "base/PrivateFolder.h"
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
      m_sessionOnlyReason(std::move(file.sessionOnlyReason))
{
    if (!m_writePath.isEmpty())
        removeOrphanedTemporaryFiles(m_writePath);
    if (!m_sessionOnlyReason.isEmpty()) {
        if (report)
            report(m_sessionOnlyReason);
        else
            SystemLog::write(SystemLog::Level::Error, QStringLiteral("settings"), m_sessionOnlyReason);
    }
    // The writer starts last: it reads the members set above.
    m_writer = std::jthread([this](std::stop_token token) { runWriter(token); });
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
    return m_writerChanged.wait_for(lock, bound, [&] { return m_saved >= target; });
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
        save();
        lock.lock();
        m_saved = covered;
        m_writerChanged.notify_all();
    }
}

void FileUserDefaults::save()
{
    if (m_writePath.isEmpty())
        return;
    QJsonObject object;
    const auto values = snapshot();
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), it.value());
    createPrivateFolder(QFileInfo(m_writePath).absolutePath());
    try {
        writeFileAtomically(m_writePath, json::write(object) + '\n', privateFileMode);
    } catch (const AtomicWriteError&) {
        // The values stay in memory; the next change tries to save again.
    }
}

} // namespace qm
