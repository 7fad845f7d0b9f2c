// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm::ResearchEvidenceCard {

// The tags a typed text names: the comma-separated pieces, trimmed, the empty
// ones dropped, in order and with any duplicates (the store removes those).
QStringList parseTags(const QString& text);
// The tags field's text once the passage's tags became `tags`: kept as typed
// while it still names exactly those tags, so a trailing comma or space
// survives; otherwise the tags joined with ", ".
QString syncTagsText(const QString& tagsText, const QStringList& tags);

} // namespace qm::ResearchEvidenceCard
