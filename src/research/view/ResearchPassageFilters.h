// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchEvidence.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// The passages pane's four filters. They narrow what the pane lists and the
// target of its bulk actions; they never change which passages an analysis
// reads.
struct ResearchPassageFilters {
    QString query;
    std::optional<QUuid> sourceID;
    QString relation = QStringLiteral("all");  // "all", "direct", "indirect"
    QString inclusion = QStringLiteral("all"); // "all", "included", "excluded"

    // Source, connection, inclusion, then the text, the first failing test
    // rejecting. The text is looked for in the quote, note, reason and each
    // tag alone, never in the context around the quote.
    bool matches(const ResearchEvidence& passage) const;
    bool isCleared() const;
    bool operator==(const ResearchPassageFilters& other) const = default;
};

} // namespace qm
