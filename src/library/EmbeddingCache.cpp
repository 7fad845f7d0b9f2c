// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/EmbeddingCache.h"

#include "base/AtomicFile.h"
#include "base/PrivateFolder.h"
#include "library/EmbeddingCacheFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace qm {

EmbeddingCache::EmbeddingCache(std::optional<QString> file, std::optional<QString> earlierFile)
    : m_file(std::move(file))
    , m_earlierFile(std::move(earlierFile))
{
}

QString EmbeddingCache::key(int version, const QString& language, const QString& embedText)
{
    const QString material = QString::number(version) + QLatin1Char('|') + language + QLatin1Char('|') + embedText;
    return QString::fromLatin1(QCryptographicHash::hash(material.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool EmbeddingCache::isUsableVector(const std::vector<double>& vector)
{
    return !vector.empty() && vector.size() <= 4096
        && std::all_of(vector.begin(), vector.end(), [](double value) { return std::isfinite(value); });
}

void EmbeddingCache::loadIfNeeded()
{
    if (m_didLoad)
        return;
    m_didLoad = true;
    if (m_file && loadFrom(*m_file, true))
        return;
    if (m_earlierFile)
        loadFrom(*m_earlierFile, false);
}

bool EmbeddingCache::loadFrom(const QString& path, bool isCurrentFile)
{
    auto file = EmbeddingCacheFile::read(path);
    if (!file || (file->version != legacyVersion && file->version != currentVersion))
        return false;
    bool dropped = false;
    for (auto it = file->vectors.begin(); it != file->vectors.end();) {
        if (isUsableVector(it.value())) {
            ++it;
        } else {
            it = file->vectors.erase(it);
            dropped = true;
        }
    }
    m_vectors = std::move(file->vectors);
    m_order = std::move(file->insertionOrder);
    const bool reordered = normalizeOrder();
    m_isDirty = dropped || reordered;
    trim(defaultMaximumEntries, false);
    // Only a clean current-version file read from the current location stays clean:
    // anything else must be written back in the current form.
    if (file->version != currentVersion || !isCurrentFile)
        m_isDirty = true;
    return true;
}

bool EmbeddingCache::normalizeOrder()
{
    QStringList repaired;
    repaired.reserve(m_vectors.size());
    QSet<QString> kept;
    for (const QString& key : std::as_const(m_order)) {
        if (m_vectors.contains(key) && !kept.contains(key)) {
            kept.insert(key);
            repaired.append(key);
        }
    }
    QStringList unordered;
    for (auto it = m_vectors.cbegin(); it != m_vectors.cend(); ++it) {
        if (!kept.contains(it.key()))
            unordered.append(it.key());
    }
    std::sort(unordered.begin(), unordered.end());
    repaired += unordered;
    if (repaired == m_order)
        return false;
    m_order = std::move(repaired);
    return true;
}

void EmbeddingCache::touch(const QString& key)
{
    if (!m_order.isEmpty() && m_order.last() == key)
        return;
    m_order.removeAll(key);
    m_order.append(key);
    m_isDirty = true;
}

void EmbeddingCache::trim(int maximumEntries, bool persist)
{
    const qsizetype limit = std::max(maximumEntries, 0);
    bool changed = normalizeOrder();
    while (m_vectors.size() > limit) {
        QString oldest;
        if (!m_order.isEmpty()) {
            oldest = m_order.takeFirst();
        } else {
            QStringList keys = m_vectors.keys();
            oldest = *std::min_element(keys.begin(), keys.end());
        }
        m_vectors.remove(oldest);
        changed = true;
    }
    changed = normalizeOrder() || changed;
    if (!changed)
        return;
    m_isDirty = true;
    if (persist)
        saveIfDirty();
}

void EmbeddingCache::saveIfDirty()
{
    if (!m_isDirty || !m_file)
        return;
    EmbeddingCacheFile content;
    content.version = currentVersion;
    content.vectors = m_vectors;
    content.insertionOrder = m_order;
    const QByteArray data = content.encode();
    if (data.isEmpty() || !createPrivateFolder(QFileInfo(*m_file).absolutePath()))
        return;
    try {
        writeFileAtomically(*m_file, data, privateFileMode);
    } catch (const AtomicWriteError&) {
        return;
    }
    // An existing file keeps its mode through the write; the cache is private.
    QFile::setPermissions(*m_file, QFile::ReadOwner | QFile::WriteOwner);
    m_isDirty = false;
}

const std::vector<double>* EmbeddingCache::find(const QString& key) const
{
    const auto it = m_vectors.constFind(key);
    return it == m_vectors.cend() ? nullptr : &it.value();
}

void EmbeddingCache::store(const QString& key, std::vector<double> vector)
{
    m_vectors.insert(key, std::move(vector));
    touch(key);
    m_isDirty = true;
}

bool EmbeddingCache::migrate(const QString& legacyKey, const QString& currentKey)
{
    const auto it = m_vectors.find(legacyKey);
    if (it == m_vectors.end())
        return false;
    std::vector<double> vector = std::move(it.value());
    m_vectors.erase(it);
    m_order.removeAll(legacyKey);
    store(currentKey, std::move(vector));
    return true;
}

} // namespace qm
