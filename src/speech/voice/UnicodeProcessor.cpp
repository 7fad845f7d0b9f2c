// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/UnicodeProcessor.h"

#include "base/Json.h"
#include "speech/voice/internal/VoicePackFile.h"
#include "speech/voice/SynthesisText.h"

#include <QJsonArray>
#include <QList>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace qm {
namespace {

// Turns texts into padded rows of token ids, looked up by code point in a table that is read once
// at construction. encode() needs two passes: the first normalises and tags each text to learn its
// length, the second fills rows as long as the longest. The mask is made from the same lengths, so
// it marks exactly the positions that hold a token.
std::vector<std::int64_t> readIndexer(const QString& path)
{
    const QJsonValue document = json::parse(readVoicePackFile(path));
    if (!document.isArray())
        throw json::JsonError("the character table is not a JSON array");
    std::vector<std::int64_t> indexer;
    const QJsonArray entries = document.toArray();
    indexer.reserve(static_cast<std::size_t>(entries.size()));
    for (const QJsonValue& entry : entries) {
        // An entry's position is its code point, so a bad entry fails the whole table; leaving it
        // out would shift all that follow.
        const std::optional<qint64> id = json::toInt64(entry);
        if (!id)
            throw json::JsonError("the character table holds an entry that is not an integer");
        indexer.push_back(*id);
    }
    return indexer;
}

} // namespace

UnicodeProcessor::UnicodeProcessor(const QString& indexerPath) : m_indexer(readIndexer(indexerPath)) {}

UnicodeProcessor::UnicodeProcessor(std::vector<std::int64_t> indexer) : m_indexer(std::move(indexer)) {}

EncodedTexts UnicodeProcessor::encode(const QStringList& texts, const QStringList& languages) const
{
    std::vector<QList<uint>> scalars;
    std::vector<std::int64_t> lengths;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Lengths are taken after tagging: "Hello" counts 15, with 6 for "Hello." and 9 for the
        // two "en" tags.
        scalars.push_back(preprocessText(texts[i], languages[i]).toUcs4());
        lengths.push_back(scalars.back().size());
    }
    // An empty batch has no largest element to read, hence the separate case.
    const std::int64_t longest = lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
    EncodedTexts encoded;
    const auto tableSize = static_cast<std::int64_t>(m_indexer.size());
    for (const QList<uint>& text : scalars) {
        std::vector<std::int64_t> row(static_cast<std::size_t>(longest), 0);
        for (qsizetype j = 0; j < text.size(); ++j) {
            const auto value = static_cast<std::int64_t>(text[j]);
            // With a table of 500 entries, "A" reads entry 65, while the combining acute accent
            // (769) gives -1.
            row[j] = value < tableSize ? m_indexer[value] : -1;
        }
        encoded.tokenRows.push_back(std::move(row));
    }
    encoded.mask = lengthToMask(lengths, longest);
    return encoded;
}

} // namespace qm
