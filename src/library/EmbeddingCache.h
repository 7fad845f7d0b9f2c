// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace qm {

struct EmbeddingCacheFile;

// Embedding vectors by cache key with least-recently-used order, loaded once
// from the cache file (or the earlier file) and written back when changed. Not
// thread-safe: its owner serialises access.
class EmbeddingCache {
public:
    // The version written, and the versions a file may carry to be read.
    static constexpr int currentVersion = 3;
    static constexpr int legacyVersion = 2;
    static constexpr int defaultMaximumEntries = 5000;

    // `file` is where the cache is read and written (none: neither); `earlierFile`
    // is only read, when `file` cannot be.
    EmbeddingCache(std::optional<QString> file, std::optional<QString> earlierFile);

    // The key of an embed text under a language for an index version: the hex
    // SHA-256 of "<version>|<language>|<text>".
    static QString key(int version, const QString& language, const QString& embedText);
    // 1 to 4096 elements, all finite.
    static bool isUsableVector(const std::vector<double>& vector);

    // Reads the first candidate file that decodes with a supported version; at
    // most once per instance, silently.
    void loadIfNeeded();
    // The same in steps, so an owner can read files without holding its lock:
    // the candidate files (path, is the current file), empty after the first
    // call; then `install` of a decoded file, false when its version is not
    // supported (the next candidate is tried).
    std::vector<std::pair<QString, bool>> beginLoad();
    bool install(EmbeddingCacheFile file, bool isCurrentFile);

    // Writes the file when the cache changed; a failure leaves it dirty.
    void saveIfDirty();
    // The same in steps: what to write (none when clean or without a file), the
    // write itself, and marking the cache clean unless it changed meanwhile.
    struct Snapshot {
        QString file;
        QHash<QString, std::vector<double>> vectors;
        QStringList order;
        quint64 generation = 0;
    };
    std::optional<Snapshot> snapshotToSave() const;
    static bool write(const Snapshot& snapshot);
    void markSaved(quint64 generation);

    // Evicts the least recently used vectors down to `maximumEntries` (0 when
    // negative); saves afterwards when `persist` and something changed.
    // Returns whether something changed.
    bool trim(int maximumEntries, bool persist);
    // Repairs the order to hold every key exactly once; true when it changed.
    bool normalizeOrder();
    // Records a use of `key`: it becomes the most recent.
    void touch(const QString& key);

    const std::vector<double>* find(const QString& key) const;
    // Stores a vector and records its use.
    void store(const QString& key, std::vector<double> vector);
    // Moves a vector stored under a version-2 key to its current key.
    bool migrate(const QString& legacyKey, const QString& currentKey);

    qsizetype size() const { return m_vectors.size(); }
    bool isDirty() const { return m_isDirty; }
    const QStringList& order() const { return m_order; }
    const QHash<QString, std::vector<double>>& vectors() const { return m_vectors; }

private:
    void setDirty();

    std::optional<QString> m_file;
    std::optional<QString> m_earlierFile;
    QHash<QString, std::vector<double>> m_vectors;
    QStringList m_order;
    bool m_didLoad = false;
    bool m_isDirty = false;
    quint64 m_generation = 0; // counts changes, so a save can tell it is stale
};

} // namespace qm
