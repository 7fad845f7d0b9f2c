// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/voice/TextMask.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace qm {

// The token rows of a batch of texts, all as long as the longest text in
// Unicode scalars (0 past each text's end), with their mask.
struct EncodedTexts {
    std::vector<std::vector<std::int64_t>> tokenRows;
    TextMask mask;
};

// The local voice's character table: entry v is the token id of the code
// point v. Immutable once read, so any thread may encode with it.
class UnicodeProcessor {
public:
    // Reads "unicode_indexer.json", a JSON array of integers. Throws the
    // file's or the decoder's error.
    explicit UnicodeProcessor(const QString& indexerPath);
    explicit UnicodeProcessor(std::vector<std::int64_t> indexer);

    // Text i is normalised and tagged with language i; `languages` holds at
    // least as many entries as `texts`. Code points beyond the table become -1.
    EncodedTexts encode(const QStringList& texts, const QStringList& languages) const;

    const std::vector<std::int64_t>& indexer() const { return m_indexer; }

private:
    std::vector<std::int64_t> m_indexer;
};

} // namespace qm
