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
    int textsWanted, const std::function<bool(const QUuid& id, const QString* text)>& found)
{
    const std::lock_guard guard(m_mutex);
    if (!openFor(indexFile))
        return false;
    // What is read between the two calls is one state of the index.
    if (!m_index->beginReading())
        return false;
    if (!loadBits()) {
        m_index->endReading();
        return false;
    }
    const std::optional<std::vector<quint32>> hashes = library::foldedGramHashes(query);
    const std::optional<QByteArray> needle = library::foldedNeedle(query);
    QHash<QString, QUuid> unread;
    bool going = true;
    int textsGiven = 0;
    for (auto wanted = waiting.cbegin(); wanted != waiting.cend(); ++wanted) {
        const QString& path = wanted.key();
        if (!going) {
            unread.insert(path, wanted.value());
            continue;
        }
        if (hashes) {
            const auto bits = m_bits.constFind(path);
            if (bits != m_bits.constEnd() && !library::mayHoldGrams(*bits, *hashes))
                continue; // cannot hold the query
        }
        std::optional<QString> text;
        if (needle) {
            const std::optional<QByteArray> folded = m_index->foldedTextOf(path);
            if (!folded) {
                unread.insert(path, wanted.value());
                continue;
            }
            if (!folded->contains(*needle))
                continue;
            if (textsGiven < textsWanted && (text = m_index->textOf(path)))
                ++textsGiven;
        } else {
            text = m_index->textOf(path);
            if (!text) {
                unread.insert(path, wanted.value());
                continue;
            }
            if (!library::holdsLiterally(*text, query))
                continue;
        }
        going = found(wanted.value(), text ? &*text : nullptr);
    }
    m_index->endReading();
    waiting = std::move(unread);
    return true;
}

} // namespace qm
