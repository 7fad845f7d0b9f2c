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

// Keeps vectors in a hash and their order of use in a separate key list, oldest first, and moves
// both between memory and a file. Loading runs through beginLoad and install, saving through
// snapshotToSave, write and markSaved; loadIfNeeded and saveIfDirty chain those steps. A
// generation number ties a snapshot to the state it was taken from. Loading has to come before the
// first save, since beginLoad removes leftover temporary files.
EmbeddingCache::EmbeddingCache(std::optional<QString> file, std::optional<QString> earlierFile)
    : m_file(std::move(file))
    , m_earlierFile(std::move(earlierFile))
{
}

QString EmbeddingCache::key(int version, const QString& language, const QString& embedText)
{
    // The embed text comes last, so a "|" inside it cannot shift the fields before it.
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
    for (const auto& [path, isCurrentFile] : beginLoad()) {
        auto file = EmbeddingCacheFile::read(path);
        if (file && install(std::move(*file), isCurrentFile))
            return;
    }
}

std::vector<std::pair<QString, bool>> EmbeddingCache::beginLoad()
{
    if (m_didLoad)
        return {};
    // Set before a file is read, so a load that finds nothing usable is not tried again.
    m_didLoad = true;
    std::vector<std::pair<QString, bool>> candidates;
    if (m_file) {
        // What a save killed before its rename left; no save comes before the load.
        removeOrphanedTemporaryFiles(*m_file);
        candidates.emplace_back(*m_file, true);
    }
    if (m_earlierFile)
        candidates.emplace_back(*m_earlierFile, false);
    return candidates;
}

bool EmbeddingCache::install(EmbeddingCacheFile file, bool isCurrentFile)
{
    // Checked before a member changes, so a refused file leaves the cache as it was.
    if (file.version != legacyVersion && file.version != currentVersion)
        return false;
    bool dropped = false;
    for (auto it = file.vectors.begin(); it != file.vectors.end();) {
        if (isUsableVector(it.value())) {
            ++it;
        } else {
            it = file.vectors.erase(it);
            dropped = true;
        }
    }
    // Replaces whatever the cache held, so vectors are to be stored only after this.
    m_vectors = std::move(file.vectors);
    m_order = std::move(file.insertionOrder);
    const bool reordered = normalizeOrder();
    // Assigned before trim, which sets the flag when it evicts; assigning afterwards would lose
    // that.
    m_isDirty = dropped || reordered;
    ++m_generation;
    trim(defaultMaximumEntries, false);
    // Only a clean current-version file read from the current location stays clean:
    // anything else must be written back in the current form.
    if (file.version != currentVersion || !isCurrentFile)
        setDirty();
    return true;
}

void EmbeddingCache::setDirty()
{
    m_isDirty = true;
    ++m_generation;
}

bool EmbeddingCache::normalizeOrder()
{
    QStringList repaired;
    repaired.reserve(m_vectors.size());
    QSet<QString> kept;
    for (const QString& key : std::as_const(m_order)) {
        // Drops keys without a vector and keeps the first place of a repeated key.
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
    // The iteration order of a QHash is not fixed, so sorting makes the result repeatable. With
    // vectors a, b and c, the order {b, x, b} becomes {b, a, c}.
    std::sort(unordered.begin(), unordered.end());
    repaired += unordered;
    if (repaired == m_order)
        return false;
    m_order = std::move(repaired);
    return true;
}

void EmbeddingCache::touch(const QString& key)
{
    // A repeated use of the newest key changes nothing, so it does not make the cache dirty.
    if (!m_order.isEmpty() && m_order.last() == key)
        return;
    m_order.removeAll(key);
    m_order.append(key);
    setDirty();
}

bool EmbeddingCache::trim(int maximumEntries, bool persist)
{
    const qsizetype limit = std::max(maximumEntries, 0);
    // From here the list names each vector exactly once, so taking its first key removes one
    // vector per round: with 5003 vectors and a limit of 5000, the first three keys go.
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
        return false;
    setDirty();
    if (persist)
        saveIfDirty();
    return true;
}

void EmbeddingCache::saveIfDirty()
{
    if (const auto snapshot = snapshotToSave(); snapshot && write(*snapshot))
        markSaved(snapshot->generation);
}

std::optional<EmbeddingCache::Snapshot> EmbeddingCache::snapshotToSave() const
{
    if (!m_isDirty || !m_file)
        return std::nullopt;
    // The Qt containers are implicitly shared, so this copy is cheap until the cache changes them.
    return Snapshot{*m_file, m_vectors, m_order, m_generation};
}

bool EmbeddingCache::write(const Snapshot& snapshot)
{
    EmbeddingCacheFile content;
    content.version = currentVersion;
    content.vectors = snapshot.vectors;
    content.insertionOrder = snapshot.order;
    const QByteArray data = content.encode();
    if (data.isEmpty() || !createPrivateFolder(QFileInfo(snapshot.file).absolutePath()))
        return false;
    try {
        writeFileAtomically(snapshot.file, data, privateFileMode);
    } catch (const AtomicWriteError&) {
        return false;
    }
    // An existing file keeps its mode through the write; the cache is private.
    QFile::setPermissions(snapshot.file, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

void EmbeddingCache::markSaved(quint64 generation)
{
    // A change made after the snapshot has raised m_generation, so the cache stays dirty and the
    // next save writes the newer state.
    if (generation == m_generation)
        m_isDirty = false;
}

const std::vector<double>* EmbeddingCache::find(const QString& key) const
{
    const auto it = m_vectors.constFind(key);
    // The pointer leads into the hash, so it must not be used after the cache is changed.
    return it == m_vectors.cend() ? nullptr : &it.value();
}

void EmbeddingCache::store(const QString& key, std::vector<double> vector)
{
    m_vectors.insert(key, std::move(vector));
    touch(key);
    // Needed although touch marks changes too: touch returns early when the key is already the
    // newest, yet its vector was just replaced.
    setDirty();
}

bool EmbeddingCache::migrate(const QString& legacyKey, const QString& currentKey)
{
    const auto it = m_vectors.find(legacyKey);
    if (it == m_vectors.end())
        return false;
    // The vector is taken out and the old entry erased before store, because inserting may rehash
    // and invalidate the iterator. A vector already under currentKey is overwritten.
    std::vector<double> vector = std::move(it.value());
    m_vectors.erase(it);
    m_order.removeAll(legacyKey);
    store(currentKey, std::move(vector));
    return true;
}

} // namespace qm
