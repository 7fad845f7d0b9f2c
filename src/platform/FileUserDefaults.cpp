#include "platform/FileUserDefaults.h"

#include "core/base/AtomicFile.h"
#include "core/base/Json.h"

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

FileUserDefaults::FileUserDefaults(QString path) : InMemoryUserDefaults(load(path)), m_path(std::move(path)) {}

void FileUserDefaults::didChange(const QString& key)
{
    save();
    InMemoryUserDefaults::didChange(key);
}

void FileUserDefaults::save()
{
    // Taking the snapshot under the save lock keeps the file in step with the
    // newest values even when two threads change keys at once.
    std::lock_guard lock(m_saveMutex);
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
