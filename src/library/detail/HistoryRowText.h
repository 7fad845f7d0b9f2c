// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/detail/MatchSnippet.h"

#include <QString>

#include <optional>

namespace qm {

// The derived texts of one library row: the source badge, the kind word, the
// two-line preview and, while the user searches, the passage around the hit.
// Lengths count user-perceived characters.
class HistoryRowText {
public:
    // "MIC", "TXT", "URL", or for a file its name's extension upper-cased when
    // it has 1 to 4 characters, else "FILE" in the interface language ("ФАЙЛ",
    // "ARCH": four letters, as the badge holds). The codes and extensions are
    // shown unchanged.
    static QString badgeText(const HistoryItem& item);
    // The kind word in the interface language; a file is a "Transcript" only
    // when it has timed segments.
    static QString kindLabel(const HistoryItem& item);
    // The start of the text on one line: at most 140 characters, then "…".
    static QString plainPreview(const HistoryItem& item);
    // The passage around the first case-insensitive hit of the trimmed query;
    // none for a blank query or one that does not occur.
    static std::optional<MatchSnippet> matchSnippet(const HistoryItem& item, const QString& query);
};

} // namespace qm
