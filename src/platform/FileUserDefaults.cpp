#include "platform/FileUserDefaults.h"

#include "base/AtomicFile.h"
#include "base/Json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qm {

namespace {

// A file that exists but cannot be parsed is copied aside before the first
// change replaces it, so the user's earlier values can still be recovered.
void keepDamagedCopy(const QString& path)
{
    const QString copy = path + QStringLiteral(".corrupt");
    QFile::remove(copy);
    QFile::copy(path, copy);
}

QHash<QString, QJsonValue> load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    try {
        const QJsonObject object = json::parseObject(file.readAll());
        QHash<QString, QJsonValue> values;
        for (auto it = object.begin(); it != object.end(); ++it)
            values.insert(it.key(), it.value());
        return values;
    } catch (const json::JsonError&) {
        file.close();
        keepDamagedCopy(path);
        return {};
    }
}

} // namespace

FileUserDefaults::FileUserDefaults(QString path)
    : InMemoryUserDefaults(load(path)), m_path(std::move(path)),
      m_writer([this](std::stop_token token) { runWriter(token); })
{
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
    QJsonObject object;
    const auto values = snapshot();
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), it.value());
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    try {
        writeFileAtomically(m_path, json::write(object) + '\n', privateFileMode);
    } catch (const AtomicWriteError&) {
        // The values stay in memory; the next change tries to save again.
    }
}

} // namespace qm
