// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

namespace qm {

// Who wrote a source, where and in which language; empty strings when unknown.
struct ResearchBibliography {
    QString title;
    QString author;
    QString publication;
    QString language;

    QJsonObject toJson() const;
    // All four keys are required.
    static ResearchBibliography fromJson(const QJsonObject& object);
    bool operator==(const ResearchBibliography& other) const;
};

} // namespace qm
