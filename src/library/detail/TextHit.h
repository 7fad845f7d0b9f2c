// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace qm {

// One occurrence of a search query in a transcript text, in UTF-16 code units.
// Case-insensitive comparison keeps lengths, so the hit is exactly as long as
// the query and reads as the text writes it.
struct TextHit {
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
    bool operator==(const TextHit&) const = default;
};

// The query with blanks (tabs and Unicode space separators, not line breaks)
// removed at both ends: empty means there is nothing to look for.
QString trimmedFindQuery(const QString& query);

// The first hit of `query` in `text` at or after `from`, compared
// case-insensitively and nothing else (accents and widths count). A hit must
// begin and end between user-perceived characters, so "cafe" does not match
// the first four code points of a decomposed "café".
std::optional<TextHit> nextTextHit(QStringView text, QStringView query, qsizetype from);

} // namespace qm
