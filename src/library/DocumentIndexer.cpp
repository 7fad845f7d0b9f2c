// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/DocumentIndexer.h"

#include "base/text/Graphemes.h"
#include "library/DocumentChunker.h"
#include "library/SearchText.h"
#include "library/StableIdentifier.h"

#include <QCryptographicHash>

#include <algorithm>
#include <array>
#include <charconv>

namespace qm::documentIndexing {
namespace {

// Turns a document into passages ready for retrieval: index counts the title's tokens once, cuts
// the text with chunking::locatedChunks, and gives each passage an id, a location, a grapheme
// count and sorted pairs of token id and count. The token ids come from the caller's vocabulary,
// so counts of two documents can be compared only when both were indexed with the same one. The
// digest is worked out beforehand by the caller and stored as given.
std::vector<std::pair<int, int>> countTokens(std::vector<int> ids)
{
    // Sorting puts equal ids side by side, so one pass can count runs: {7, 3, 7} becomes {3, 7, 7}
    // and then (3, 1), (7, 2).
    std::sort(ids.begin(), ids.end());
    std::vector<std::pair<int, int>> counts;
    for (const int id : ids) {
        if (!counts.empty() && counts.back().first == id)
            ++counts.back().second;
        else
            counts.emplace_back(id, 1);
    }
    return counts;
}

std::vector<int> significantTerms(const std::vector<std::pair<int, int>>& counts,
                                  const std::vector<std::pair<int, int>>& titleCounts,
                                  SearchVocabulary& vocabulary)
{
    std::vector<int> tokenIds;
    tokenIds.reserve(counts.size() + titleCounts.size());
    for (const auto& [id, count] : counts)
        tokenIds.push_back(id);
    for (const auto& [id, count] : titleCounts)
        tokenIds.push_back(id);
    std::vector<int> terms = vocabulary.significantIds(tokenIds);
    std::sort(terms.begin(), terms.end());
    // unique drops only neighbouring duplicates, so it relies on the sort above.
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    // An entry of -1 is not kept as a term.
    terms.erase(std::remove(terms.begin(), terms.end(), -1), terms.end());
    return terms;
}

} // namespace

QString chunkIdentifier(const QString& sourceId, const LocatedChunk& located)
{
    // The numbers written into buffers of their own and the parts passed
    // as they are: every passage of a library's items is named at its start.
    std::array<std::array<char, 24>, 3> numbers{};
    // These views point into the buffers above, which must live until the identifier is made. A
    // 64-bit number takes at most 20 characters, so 24 always suffice and the error code of
    // to_chars is not looked at.
    std::array<QByteArrayView, 3> written;
    const std::int64_t values[] = {located.index, located.startUTF16Offset, located.endUTF16Offset};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const auto end = std::to_chars(numbers[i].data(), numbers[i].data() + numbers[i].size(), values[i]).ptr;
        written[i] = QByteArrayView(numbers[i].data(), end - numbers[i].data());
    }
    return makeStableIdentifierOfUtf8(QStringLiteral("chk"),
        {sourceId.toUtf8(), written[0], written[1], written[2], located.text.toUtf8()});
}

QByteArray textDigest(const QString& text)
{
    // Hashes the UTF-16 units as they lie in memory, two bytes each, without a conversion; the
    // digest therefore depends on the byte order of the machine.
    return QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(text.utf16()), text.size() * 2), QCryptographicHash::Sha256);
}

IndexedDocument index(const AssistantRAGDocument& document, QByteArray digest, SearchVocabulary& vocabulary,
                      SignificantTerms significant)
{
    IndexedDocument indexed;
    indexed.document = document;
    indexed.textDigest = std::move(digest);
    indexed.titleCounts = countTokens(vocabulary.tokenIds(tokenize(document.source.displayName)));
    for (const LocatedChunk& located : chunking::locatedChunks(document.text, passageCharacters, passageOverlap)) {
        IndexedChunk chunk;
        chunk.id = chunkIdentifier(document.source.id, located);
        chunk.location = {located.index, located.startUTF16Offset, located.endUTF16Offset,
                          located.page, located.startTimeSeconds, located.endTimeSeconds};
        chunk.characterCount = graphemeCount(located.text);
        const std::vector<int> ids = vocabulary.tokenIds(tokenize(located.text));
        // Counts repeated tokens too, while tokenCounts below has one entry per distinct id.
        chunk.tokenCount = static_cast<qsizetype>(ids.size());
        chunk.tokenCounts = countTokens(ids);
        if (significant == SignificantTerms::workedOut)
            chunk.significantTerms = significantTerms(chunk.tokenCounts, indexed.titleCounts, vocabulary);
        chunk.tokenCounts.shrink_to_fit();
        indexed.chunks.push_back(std::move(chunk));
    }
    return indexed;
}

} // namespace qm::documentIndexing
