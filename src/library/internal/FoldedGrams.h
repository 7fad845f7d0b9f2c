// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace qm::library {

// The literal matching of the library list compares texts in canonical
// composition and ignoring letter case as QString does, one UTF-16 unit at a
// time. Its index keeps for every text a small bit set of the short runs of
// the text so compared, and of the longer runs centred on its whitespace
// (see foldedGramBits): a text whose set lacks one of the query's
// runs cannot hold the query, and is never read for it. A set may hold runs
// the text lacks (two runs share a bit), so a text that passes is still
// compared in full.

// The text in canonical composition, as the matching compares it.
QString composedForMatching(const QString& text);

// Whether `text` holds `query` in canonical composition, ignoring letter case.
bool holdsLiterally(const QString& text, const QString& query);

// The bit set of the text's runs of three and of five units and of its runs
// of four and of seven units either side of a whitespace unit: a power of
// two of bytes, about half a byte per run.
QByteArray foldedGramBits(const QString& text);

// The hashes of the query's runs, the longest first; none when the query
// cannot be pruned with them (fewer than three units, or units outside the
// Basic Multilingual Plane, which QString folds as pairs).
std::optional<std::vector<quint32>> foldedGramHashes(const QString& query);

// The text composed and folded unit by unit as the comparison folds it, in
// UTF-8: the index keeps it beside the bits.
QByteArray foldedBytes(const QString& text);
// The query so folded, when holding it as bytes in a text's folded bytes is
// the same as holdsLiterally: none for a query with units outside the Basic
// Multilingual Plane (QString folds those as pairs) or the replacement
// character (which stands in the bytes for a lone surrogate).
std::optional<QByteArray> foldedNeedle(const QString& query);

// Whether a text with these bits may hold a query with these hashes; true
// for bits not of this form.
bool mayHoldGrams(const QByteArray& bits, const std::vector<quint32>& hashes);

} // namespace qm::library
