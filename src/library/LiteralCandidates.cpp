// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LiteralCandidates.h"

#include "library/internal/FoldedGrams.h"

namespace qm {

LiteralCandidates& LiteralCandidates::shared()
{
    static LiteralCandidates candidates;
    return candidates;
}

qint64 LiteralCandidates::memoryBytes() const
{
    const std::lock_guard guard(m_mutex);
    return m_bytes;
}

// A database made again is another file: the connection and what was read
// through it go with the old one.
bool LiteralCandidates::openFor(const QString& indexFile)
{
    const auto stamp = LibraryIndex::stampOf(indexFile);
    if (!stamp)
        return false;
    if (m_index && m_file == indexFile && m_inode == stamp->inode && m_device == stamp->device)
        return true;
    m_bits.clear();
    m_bytes = 0;
    m_dataVersion = -1;
    m_index = LibraryIndex::openExisting(indexFile, false);
    m_file = indexFile;
    m_inode = stamp->inode;
    m_device = stamp->device;
    return m_index != nullptr;
}

bool LiteralCandidates::loadBits()
{
    const qint64 version = m_index->dataVersion();
    if (version < 0)
        return false;
    if (version == m_dataVersion)
        return true;
    m_bits.clear();
    m_bytes = 0;
    m_dataVersion = -1;
    const bool read = m_index->eachGrams([this](const QString& path, QByteArray bits) {
        m_bytes += bits.size();
        m_bits.insert(path, std::move(bits));
    });
    if (!read) {
        m_bits.clear();
        m_bytes = 0;
        return false;
    }
    m_dataVersion = version;
    return true;
}

bool LiteralCandidates::read(const QString& indexFile, const QString& query, QHash<QString, QUuid>& waiting,
    const std::function<bool(const QString& path, const QUuid& id, QString text)>& take)
{
    const std::lock_guard guard(m_mutex);
    if (!openFor(indexFile))
        return false;
    // What is read between the two calls is one state of the index.
    if (!m_index->beginReading())
        return false;
    const bool loaded = loadBits();
    if (!loaded) {
        m_index->endReading();
        return false;
    }
    const std::optional<std::vector<quint32>> hashes = library::foldedGramHashes(query);
    QHash<QString, QUuid> unread;
    bool taking = true;
    for (auto wanted = waiting.cbegin(); wanted != waiting.cend(); ++wanted) {
        if (!taking) {
            unread.insert(wanted.key(), wanted.value());
            continue;
        }
        if (hashes) {
            const auto bits = m_bits.constFind(wanted.key());
            if (bits != m_bits.constEnd() && !library::mayHoldGrams(*bits, *hashes))
                continue; // cannot hold the query
        }
        std::optional<QString> text = m_index->textOf(wanted.key());
        if (!text) {
            unread.insert(wanted.key(), wanted.value());
            continue;
        }
        taking = take(wanted.key(), wanted.value(), std::move(*text));
    }
    m_index->endReading();
    waiting = std::move(unread);
    return true;
}

} // namespace qm
