// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace qm {

// The sentence embeddings of the library's passages, made ahead of the
// searches by the background indexer and kept in a file of their own in the
// cache folder, so that a restart resumes where the indexing stopped. A
// passage's vector is found by its item, its chunk id (which covers the
// passage's text and place), the item's title (part of the embedded text) and
// the model that made it; an item counts as done while its fingerprint is the
// one it was finished with.
//
// The file is a log of checksummed records appended as the work goes on, and
// written again whole once most of it is outdated. A file that cannot be
// trusted from some record on is set aside (renamed beside itself) and written
// again whole with the records before it, the indexing going on from there;
// a last record cut short by a crash is dropped with nothing else lost.
// Thread-safe.
class LibraryVectors {
public:
    // One passage as a search names it.
    struct PassageName {
        QUuid item;
        const QString* title = nullptr;
        const QString* chunkId = nullptr;
    };
    // The passages of one item that a finished embedding keeps.
    struct FinishedItem {
        QUuid item;
        QString title;
        QByteArray fingerprint;
        QStringList chunkIds;
    };

    static constexpr const char* fileName = "library-vectors.bin";
    // The most the file may hold, all of which the library holds in memory
    // once it is read: some 1.3 million passages' vectors of 384 numbers,
    // far beyond any library. A larger file is refused by its size, unread,
    // and the file never grows past it (what would is kept for the run only).
    static constexpr qint64 maximumFileBytes = qint64(2) * 1024 * 1024 * 1024;
    // Probes of the same model compare at least this close.
    static constexpr double sameModelSimilarity = 0.9999;

    // `file`: where the vectors are kept (none: in memory only). `now` dates a
    // set-aside file.
    explicit LibraryVectors(std::optional<QString> file, std::function<QDateTime()> now = {});
    ~LibraryVectors();
    LibraryVectors(const LibraryVectors&) = delete;
    LibraryVectors& operator=(const LibraryVectors&) = delete;

    // "library-vectors.bin" in the application's cache folder.
    static QString defaultFile();

    // Reads the file, once.
    void loadIfNeeded();
    // Where a damaged file was moved; empty when none was.
    QString setAsideFile() const;

    // The key of the model whose vector of the probe text this is: the key of
    // a known model whose probe is this one (within sameModelSimilarity), else
    // a new key, kept.
    QString modelFor(const std::vector<float>& probe);
    // Which model serves a language's searches now (none: no vectors for it).
    void setLanguageModel(const QString& language, std::optional<QString> model);
    std::optional<QString> modelOfLanguage(const QString& language) const;

    bool isCurrent(const QUuid& item, const QByteArray& fingerprint) const;
    bool contains(const QUuid& item, const QString& title, const QString& chunkId, const QString& model) const;
    void put(const QUuid& item, const QString& title, const QString& chunkId, const QString& model,
             std::vector<float> vector);
    // Keeps of the item only the listed passages under its title, and marks it done.
    void finish(const FinishedItem& finished);
    void forget(const QUuid& item);
    // The items that have vectors or are done.
    QList<QUuid> items() const;

    // The cosine similarity of `query` with the vector of each named passage
    // under `model`, in order; none for a passage without one.
    std::vector<std::optional<double>> similarities(const QString& model, const std::vector<double>& query,
                                                    std::size_t count,
                                                    const std::function<PassageName(std::size_t)>& nameAt) const;

    // Appends the records not yet in the file, and writes the file again whole
    // when most of it is outdated. A failure keeps them for the next call.
    void flush();

    // Observers for tests and the benchmark.
    qsizetype vectorCount() const;
    qint64 memoryBytes() const;

private:
    struct StoredVector {
        QString title;
        QString model;
        std::vector<float> vector;
        double norm = 0; // its Euclidean length, taken once
    };
    struct Entry {
        QByteArray fingerprint; // empty until finished
        qint64 finishedBytes = 0; // what its finished record takes
        QHash<QString, std::vector<StoredVector>> byChunk;
    };
    struct Model {
        QString key;
        std::vector<float> probe;
    };

    void loadLocked();
    bool replay(const QByteArray& payload);
    void putLocked(const QUuid& item, const QString& title, const QString& chunkId, const QString& model,
                   std::vector<float> vector);
    void finishLocked(const FinishedItem& finished);
    void forgetLocked(const QUuid& item);
    QByteArray wholeLog() const;
    void appendRecord(QByteArray payload);
    void setAside(const char* why);

    std::optional<QString> m_file;
    std::function<QDateTime()> m_now;
    mutable std::mutex m_mutex;
    bool m_loaded = false;
    QString m_setAside;
    QHash<QUuid, Entry> m_entries;
    std::vector<Model> m_models;
    QHash<QString, QString> m_languageModels;
    qsizetype m_vectorCount = 0;
    QByteArray m_pending;     // records not yet in the file
    qint64 m_fileBytes = 0;   // what the file holds
    qint64 m_liveBytes = 0;   // what a whole rewrite would write, about
    bool m_rewrite = false;   // the file must be written again whole
};

} // namespace qm
