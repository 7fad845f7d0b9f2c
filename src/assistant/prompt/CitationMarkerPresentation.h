// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// How a stored answer's citation markers ("[QM-CIT:" id "]") reach people.
// The stored text keeps its markers (the checks and the chips read them); every
// place that shows, copies, exports or speaks an answer passes it through here.
namespace qm::CitationMarkerPresentation {

struct PresentedCitationText {
    // Each allowed marker replaced by its number in brackets ("[1]"), the number
    // being the id's position in the allowed list plus one, so it matches the
    // citation chips drawn in that order. Other markers are removed.
    QString displayText;
    // Every marker removed, with the space before it, for speech and plain copies.
    QString plainText;
};

PresentedCitationText presentCitationMarkers(const QString& text, const QStringList& allowedIDs);

} // namespace qm::CitationMarkerPresentation
