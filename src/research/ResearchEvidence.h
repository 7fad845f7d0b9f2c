// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchRunStatus.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace qm {

// A saved passage: an exact quote of a source between two UTF-16 offsets, with
// its context, why it was saved and the researcher's note, tags and inclusion.
struct ResearchEvidence {
    QUuid id;
    QUuid sourceID;
    QString quote;
    qint64 startUTF16Offset = 0;
    qint64 endUTF16Offset = 0;
    QString contextBefore;
    QString contextAfter;
    ResearchRelation relation = ResearchRelation::direct;
    QString reason;
    QString note;
    QStringList tags;
    bool isIncluded = true;
    std::optional<QString> sourceDigest;

    QJsonObject toJson() const;
    static ResearchEvidence fromJson(const QJsonObject& object);
    bool operator==(const ResearchEvidence& other) const;
};

size_t qHash(const ResearchEvidence& evidence, size_t seed = 0);

} // namespace qm
