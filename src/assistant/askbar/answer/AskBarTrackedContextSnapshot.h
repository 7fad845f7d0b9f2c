// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// The tracked source a question is asked about, copied at the submit: a ready
// source with a transcript, and the reading position in it.
struct AskBarTrackedContextSnapshot {
    QUuid id;
    QString title;
    QString transcript; // never empty
    // When the source was added, as seconds since 1970 (see AskBarContext::revisionText).
    QString revision;
    std::optional<qsizetype> positionOffset;
    std::optional<QString> positionSummary;

    friend bool operator==(const AskBarTrackedContextSnapshot&, const AskBarTrackedContextSnapshot&) = default;
};

} // namespace qm
