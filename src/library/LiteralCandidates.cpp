// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LiteralCandidates.h"

#include "library/internal/FoldedGrams.h"

#include <algorithm>
#include <cstring>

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
    const bool read = m_index->eachGrams([this](const QString& path, qint64 document, QByteArray bits) {
        m_bytes += bits.size();
        m_bits.insert(path, {document, std::move(bits)});
    });
    if (!read) {
        m_bits.clear();
        m_bytes = 0;
        return false;
    }
    m_dataVersion = version;
    return true;
}

void LiteralCandidates::warm(const QString& indexFile)
{
    const std::lock_guard guard(m_mutex);
    if (!openFor(indexFile) || !m_index->beginReading())
        return;
    loadBits();
    m_index->endReading();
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
    // The record files whose folded texts are to be compared, by document.
    QHash<qint64, std::pair<QString, QUuid>> compared;
    bool going = true;
    for (auto wanted = waiting.cbegin(); wanted != waiting.cend(); ++wanted) {
        const QString& path = wanted.key();
        const auto bits = m_bits.constFind(path);
        if (bits != m_bits.constEnd() && hashes && !library::mayHoldGrams(bits->bits, *hashes))
            continue; // cannot hold the query
        if (bits != m_bits.constEnd() && needle) {
            compared.insert(bits->document, {path, wanted.value()});
            continue;
        }
        // No folded text, or a query the folded bytes cannot settle: the text.
        std::optional<QString> text = going ? m_index->textOf(path) : std::nullopt;
        if (!text) {
            unread.insert(path, wanted.value());
            continue;
        }
        if (library::holdsLiterally(*text, query))
            going = found(wanted.value(), &*text);
    }
    if (!compared.isEmpty()) {
        // In the keys' order, which is about the order of the pages.
        std::vector<qint64> documents(compared.keyBegin(), compared.keyEnd());
        std::sort(documents.begin(), documents.end());
        int textsGiven = 0;
        const auto compare = [&](qint64 document, QByteArrayView folded) {
            const auto [path, id] = compared.take(document);
            if (!memmem(folded.data(), std::size_t(folded.size()), needle->constData(), std::size_t(needle->size())))
                return true;
            std::optional<QString> text;
            if (textsGiven < textsWanted && (text = m_index->textOf(path)))
                ++textsGiven;
            return going = found(id, text ? &*text : nullptr);
        };
        if (going)
            m_index->eachFoldedText(documents, compare);
        // What was not compared (the read failed or stopped) is left waiting.
        for (const auto& [path, id] : std::as_const(compared))
            unread.insert(path, id);
    }
    m_index->endReading();
    waiting = std::move(unread);
    return true;
}

} // namespace qm
