// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/IndexedLibraryPassages.h"

#include "base/CancellationError.h"
#include "library/LexicalScoring.h"
#include "library/internal/ItemPassages.h"

#include <algorithm>
#include <tuple>

namespace qm {

// Ranks the passages of chosen library items by BM25 from the index's postings. The items'
// documents are laid out in one flat passage numbering, and items given as text are appended to it
// under negative keys. Scoring takes one query token at a time, maps each posting's document key
// to that numbering and adds the token's share to the passages it touches. Document keys and
// passage numbers must therefore come from the same state of the index as the postings. A failed
// read or a posting that does not fit yields no result rather than partial scores.
std::optional<IndexedLibraryPassages> IndexedLibraryPassages::of(LibraryIndex& index, const std::vector<Item>& items,
                                                                 std::vector<std::size_t>* missing)
{
    auto kept = index.documents();
    if (!kept)
        return std::nullopt;
    QHash<QUuid, std::size_t> byItem;
    QSet<QUuid> repeated;
    for (std::size_t i = 0; i < kept->size(); ++i) {
        if (byItem.contains((*kept)[i].item))
            repeated.insert((*kept)[i].item);
        byItem.insert((*kept)[i].item, i);
    }
    IndexedLibraryPassages passages;
    passages.m_documents.reserve(items.size());
    for (std::size_t position = 0; position < items.size(); ++position) {
        const Item& item = items[position];
        const auto found = byItem.constFind(item.id);
        // A changed title counts as missing too, because the title counts in the postings would
        // belong to the old one.
        if (found == byItem.constEnd() || repeated.contains(item.id) || (*kept)[*found].title != item.title) {
            if (!missing)
                return std::nullopt;
            missing->push_back(position);
            continue;
        }
        LibraryIndex::Document& document = (*kept)[*found];
        const std::size_t number = passages.m_documents.size();
        passages.m_documentByKey.insert(document.key, number);
        // Documents of 3 and 2 passages give 0 and 3 here, and the closing total 5 after the loop,
        // so a document's passage count is the next entry minus its own.
        passages.m_firstPassage.push_back(passages.m_passages.size());
        for (std::size_t p = 0; p < document.passages.size(); ++p) {
            passages.m_passages.emplace_back(number, p);
            passages.m_passageLengths.push_back(static_cast<double>(document.passages[p].tokens));
            passages.m_totalLength += static_cast<double>(document.passages[p].tokens);
        }
        passages.m_documents.push_back(std::move(document));
    }
    passages.m_firstPassage.push_back(passages.m_passages.size());
    return passages;
}

void IndexedLibraryPassages::addScanned(const Item& item, const QString& text)
{
    library::ItemPassages cut = library::itemPassages(item.id, item.title, text);
    // Keys run -1, -2 and so on, taken before m_scanned grows: the first item finds size 0 and
    // gets -1.
    const qint64 key = -static_cast<qint64>(m_scanned.size()) - 1;
    const std::size_t number = m_documents.size();
    m_documentByKey.insert(key, number);
    // Needs the closing total that of() leaves even for no items. From 0, 3, 5, an item of 4
    // passages makes it 0, 3, 5, 9.
    m_firstPassage.back() = m_passages.size(); // the total becomes this document's first
    for (std::size_t p = 0; p < cut.passages.size(); ++p) {
        m_passages.emplace_back(number, p);
        m_passageLengths.push_back(static_cast<double>(cut.passages[p].tokens));
        m_totalLength += static_cast<double>(cut.passages[p].tokens);
    }
    m_firstPassage.push_back(m_passages.size());
    m_documents.push_back({key, item.id, item.title, std::move(cut.passages)});
    m_scanned.push_back({text, std::move(cut.terms)});
}

const QString* IndexedLibraryPassages::scannedText(qint64 key) const
{
    // Key -1 maps to position 0 and -2 to 1; adding 1 before negating keeps the lowest qint64 from
    // overflowing. The returned pointer leads into m_scanned, so a later addScanned can invalidate
    // it.
    if (key >= 0 || std::size_t(-(key + 1)) >= m_scanned.size())
        return nullptr;
    return &m_scanned[std::size_t(-(key + 1))].text;
}

// Hands over the index's documents first, then the scanned ones. On false, take may already have
// run for earlier documents, so the caller must discard what it gathered.
template <typename Take>
bool IndexedLibraryPassages::forEachPosting(LibraryIndex& index, const QString& token, const Take& take) const
{
    std::shared_ptr<const LibraryIndex::Postings> postings = m_readPostings.value(token);
    if (!postings) {
        auto read = index.postingsOf(token);
        if (!read)
            return false;
        // At 256 tokens the whole cache is dropped, not one entry, and this token starts it anew.
        if (m_readPostings.size() >= 256)
            m_readPostings.clear();
        postings = std::make_shared<const LibraryIndex::Postings>(std::move(*read));
        m_readPostings.insert(token, postings);
    }
    for (std::size_t d = 0; d < postings->documents.size(); ++d) {
        const auto document = m_documentByKey.constFind(postings->documents[d]);
        if (document == m_documentByKey.constEnd())
            continue; // an item not searched now
        const std::size_t first = m_firstPassage[*document];
        const std::size_t count = m_firstPassage[*document + 1] - first;
        // firstCount holds one offset more than there are documents: offsets 0, 2, 5 give document
        // 1 the counts at 2 to 4.
        const std::span<const std::pair<int, int>> counts(postings->counts.data() + postings->firstCount[d],
            postings->firstCount[d + 1] - postings->firstCount[d]);
        for (const auto& [passage, occurrences] : counts) {
            // Checked before take runs, since scores writes to an array at first plus this number,
            // and one too large would land in another document or past the end.
            if (passage < 0 || std::size_t(passage) >= count || occurrences <= 0)
                return false; // not what was written: the index cannot answer
        }
        take(first, count, postings->titleCounts[d], counts);
    }
    // The items added from their texts, after those of the index.
    for (std::size_t s = 0; s < m_scanned.size(); ++s) {
        const std::vector<library::ItemTerm>& terms = m_scanned[s].terms;
        const auto term = std::lower_bound(terms.begin(), terms.end(), token,
            [](const library::ItemTerm& held, const QString& wanted) { return held.text < wanted; });
        // The search stops at the first term not below the token, which may be a different one.
        if (term == terms.end() || term->text != token)
            continue;
        const std::size_t document = m_documentByKey.value(-static_cast<qint64>(s) - 1);
        const std::size_t first = m_firstPassage[document];
        take(first, m_firstPassage[document + 1] - first, term->titleCount,
            std::span<const std::pair<int, int>>(term->passageCounts));
    }
    return true;
}

std::optional<std::vector<double>> IndexedLibraryPassages::scores(LibraryIndex& index, const QStringList& queryTokens,
                                                                  std::stop_token token,
                                                                  std::vector<std::size_t>* scored) const
{
    const std::size_t n = passageCount();
    std::vector<double> scores(n, 0.0);
    if (scored)
        scored->clear();
    // No passages gives an empty result, not a failed one, and avoids the division by n below.
    if (n == 0)
        return scores;
    // The floor of 1 keeps the average above zero when no passage has a token.
    const double averageLength = std::max(m_totalLength / static_cast<double>(n), 1.0);
    const auto lengthOf = [this](std::size_t passage) { return m_passageLengths[passage]; };
    // Shared by all the tokens: each token must leave it all zero, and resets just the entries it
    // touched instead of clearing n of them.
    std::vector<int> textCount(n, 0);
    std::vector<std::tuple<std::size_t, std::size_t, int>> titled; // (first passage, passages, title count)
    std::vector<std::size_t> counted;
    for (const QString& term : queryTokens) {
        // Looked at once per token, so a cancellation during a token's postings is noticed at the
        // next token.
        throwIfCancelled(token);
        titled.clear();
        counted.clear();
        qsizetype documentFrequency = 0;
        const bool read = forEachPosting(index, term,
            [&](std::size_t first, std::size_t count, int titleCount, std::span<const std::pair<int, int>> counts) {
                if (titleCount > 0)
                    titled.emplace_back(first, count, titleCount);
                for (const auto& [passage, occurrences] : counts) {
                    textCount[first + std::size_t(passage)] = occurrences;
                    counted.push_back(first + std::size_t(passage));
                }
                // Counts the passages holding the token in their text; a match in the title alone
                // adds nothing here.
                documentFrequency += qsizetype(counts.size());
            });
        if (!read)
            return std::nullopt;
        // Needs the finished document frequency, which is why postings are gathered first and
        // scored afterwards.
        const double idf = bm25::inverseDocumentFrequency(static_cast<qsizetype>(n), documentFrequency);
        const auto add = [&](std::size_t passage, double frequency) {
            // A term's score is above 0 for a frequency above 0: a passage
            // is scored the first time one of its terms adds to it.
            if (scored && scores[passage] == 0)
                scored->push_back(passage);
            scores[passage] += bm25::termScore(frequency, idf, lengthOf(passage), averageLength);
        };
        // Every passage of an item whose title holds the token: text and title together.
        for (const auto& [first, count, titleCount] : titled) {
            for (std::size_t passage = first; passage < first + count; ++passage) {
                // Two occurrences in the text and one in the title give a frequency of 2 plus
                // titleWeight. Zeroing the count then marks the passage as done for the loop
                // below.
                add(passage, textCount[passage] + bm25::titleWeight * titleCount);
                textCount[passage] = 0;
            }
        }
        for (const std::size_t passage : counted) {
            if (textCount[passage] != 0)
                add(passage, textCount[passage] + bm25::titleWeight * 0);
            textCount[passage] = 0;
        }
    }
    // Passages were appended token by token, titled ones first, so the order has to be restored.
    if (scored)
        std::sort(scored->begin(), scored->end());
    return scores;
}

} // namespace qm
