// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryIndex.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <span>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace qm {

// The passages of some library items as the library index keeps them,
// numbered as the search numbers the passages of those items (items in the
// given order, then passage order), with what the lexical ranking and the
// evidence rules need, read from the index's postings instead of the texts.
class IndexedLibraryPassages {
public:
    struct Item {
        QUuid id;
        QString title;

        bool operator==(const Item&) const = default;
    };

    // None when an item is not in the index exactly once under its title, or
    // the index cannot be read: the index cannot then answer for these items.
    // With `missing`, such items are left out instead and their positions in
    // `items` appended there (none only when the index cannot be read).
    static std::optional<IndexedLibraryPassages> of(LibraryIndex& index, const std::vector<Item>& items,
                                                    std::vector<std::size_t>* missing = nullptr);

    // Adds an item the index does not hold yet, cut and counted here from its
    // text exactly as the index cuts and counts it, after the others: its
    // postings and text are kept in this object, under a key below 0.
    void addScanned(const Item& item, const QString& text);
    // The text of an item added so (a key below 0), else null.
    const QString* scannedText(qint64 key) const;

    // The BM25 score of every passage for the distinct query tokens, the title
    // adding to a token's frequency: the very scores of ranking the items'
    // texts. None when the index cannot be read. Throws CancellationError.
    // With `scored`, also the passages whose score is above 0, ascending:
    // those that hold a token, found without a walk over every passage.
    std::optional<std::vector<double>> scores(LibraryIndex& index, const QStringList& queryTokens,
                                              std::stop_token token,
                                              std::vector<std::size_t>* scored = nullptr) const;

    std::size_t passageCount() const { return m_passages.size(); }
    const LibraryIndex::Document& documentOf(std::size_t passage) const
    {
        return m_documents[m_passages[passage].first];
    }
    const library::ItemPassage& passage(std::size_t passage) const
    {
        return m_documents[m_passages[passage].first].passages[m_passages[passage].second];
    }

private:
    // Calls `take(first passage, passage count, title count, passage counts)` for
    // each posting of `token` in these items.
    template <typename Take>
    bool forEachPosting(LibraryIndex& index, const QString& token, const Take& take) const;

    // The postings read so far: this object describes one state of the
    // index, so they stay true while it is kept; a common token's are
    // thousands, so only so many tokens are kept.
    mutable QHash<QString, std::shared_ptr<const LibraryIndex::Postings>> m_readPostings;
    // The items added from their texts, by -key - 1: their texts and terms.
    struct Scanned {
        QString text;
        std::vector<library::ItemTerm> terms; // ascending by text
    };
    std::vector<Scanned> m_scanned;
    std::vector<LibraryIndex::Document> m_documents;       // in the items' order
    QHash<qint64, std::size_t> m_documentByKey;
    std::vector<std::size_t> m_firstPassage;               // by document, plus the total at the end
    std::vector<std::pair<std::size_t, std::size_t>> m_passages; // (document, passage within it)
    // The token count of each passage, flat: scoring a common token reads
    // tens of thousands of them, which through the documents would each be
    // a walk to another part of memory.
    std::vector<double> m_passageLengths;
    double m_totalLength = 0;
};

} // namespace qm
