// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LexicalPostings.h"

#include "base/CancellationError.h"
#include "library/LexicalScoring.h"

#include <algorithm>

namespace qm {

// Builds two posting tables from the documents' token counts, one for passage texts and one for
// titles, and answers BM25 queries from them. The constructor numbers passages with one running
// counter; m_firstPassage maps a document number to its range of passages, which is how a title
// hit reaches the passages under it. scores() walks both lists for each query token and changes no
// member. The passage refs are plain pointers into the documents, which m_documents keeps alive.
LexicalPostings::LexicalPostings(std::vector<std::shared_ptr<const IndexedDocument>> documents)
    : m_documents(std::move(documents))
{
    // Token ids index a table directly, so it grows to the highest id seen and skipped ids stay
    // empty lists. The returned reference must be used at once, since the next call may resize the
    // table.
    auto postingsFor = [](std::vector<std::vector<Posting>>& table, int tokenId) -> std::vector<Posting>& {
        if (static_cast<std::size_t>(tokenId) >= table.size())
            table.resize(static_cast<std::size_t>(tokenId) + 1);
        return table[static_cast<std::size_t>(tokenId)];
    };
    std::uint32_t passage = 0;
    for (std::uint32_t document = 0; document < m_documents.size(); ++document) {
        m_firstPassage.push_back(passage);
        const IndexedDocument& indexed = *m_documents[document];
        // In the title table a Posting's passage field holds the document number, so a title is
        // stored once however many passages follow it.
        for (const auto& [tokenId, count] : indexed.titleCounts)
            postingsFor(m_titlePostings, tokenId).push_back({document, static_cast<std::uint32_t>(count)});
        for (const IndexedChunk& chunk : indexed.chunks) {
            m_passages.push_back({&indexed, &chunk});
            m_passageLength.push_back(static_cast<std::uint32_t>(chunk.tokenCount));
            m_totalLength += static_cast<double>(chunk.tokenCount);
            for (const auto& [tokenId, count] : chunk.tokenCounts)
                postingsFor(m_postings, tokenId).push_back({passage, static_cast<std::uint32_t>(count)});
            ++passage;
        }
    }
    // The closing entry gives the last document an end too. Documents of 2, 0 and 3 passages give
    // 0, 2, 2, 5, and the empty one gets an empty range.
    m_firstPassage.push_back(passage);
}

bool LexicalPostings::covers(const std::vector<std::shared_ptr<const IndexedDocument>>& documents) const
{
    // Compares the shared pointers, not the contents: a reloaded document with equal text is a
    // different one here.
    return documents == m_documents;
}

std::vector<double> LexicalPostings::scores(const std::vector<std::optional<int>>& queryTokenIds,
                                            std::stop_token token) const
{
    const std::size_t n = passageCount();
    std::vector<double> scores(n, 0.0);
    if (n == 0)
        return scores;
    // The floor of 1 keeps termScore from dividing by zero when no passage has tokens.
    const double averageLength = std::max(m_totalLength / static_cast<double>(n), 1.0);
    // Scratch space shared by the tokens, so each round has to leave it all zero again.
    std::vector<std::uint32_t> textCount(n, 0);
    for (const std::optional<int>& tokenId : queryTokenIds) {
        throwIfCancelled(token);
        if (!tokenId)
            continue;
        const auto id = static_cast<std::size_t>(*tokenId);
        static const std::vector<Posting> none;
        const std::vector<Posting>& postings = id < m_postings.size() ? m_postings[id] : none;
        const std::vector<Posting>& titles = id < m_titlePostings.size() ? m_titlePostings[id] : none;
        // Only text postings count here, so a token found in titles alone has a document frequency
        // of 0.
        const double idf = bm25::inverseDocumentFrequency(static_cast<qsizetype>(n),
                                                          static_cast<qsizetype>(postings.size()));
        auto add = [&](std::uint32_t passage, double frequency) {
            scores[passage] += bm25::termScore(frequency, idf, static_cast<double>(m_passageLength[passage]),
                                               averageLength);
        };
        for (const Posting& posting : postings)
            textCount[posting.passage] = posting.count;
        // Passages whose document title holds the token: text and title together.
        for (const Posting& title : titles) {
            for (std::uint32_t passage = m_firstPassage[title.passage]; passage < m_firstPassage[title.passage + 1];
                 ++passage) {
                // Two hits in the text and one in the title give 2 + 1.6 = 3.6. Zeroing the count
                // marks the passage as scored, so the loop below does not add it again.
                add(passage, textCount[passage] + bm25::titleWeight * title.count);
                textCount[passage] = 0;
            }
        }
        for (const Posting& posting : postings) {
            if (textCount[posting.passage] != 0)
                add(posting.passage, textCount[posting.passage] + bm25::titleWeight * 0);
            textCount[posting.passage] = 0;
        }
    }
    return scores;
}

qint64 LexicalPostings::memoryBytes() const
{
    qint64 bytes = static_cast<qint64>((m_firstPassage.capacity() + m_passageLength.capacity()) * sizeof(std::uint32_t)
                                       + m_passages.capacity() * sizeof(IndexedChunkRef));
    for (const auto& table : {&m_postings, &m_titlePostings}) {
        for (const auto& postings : *table)
            bytes += static_cast<qint64>(sizeof(postings) + postings.capacity() * sizeof(Posting));
    }
    return bytes;
}

} // namespace qm
