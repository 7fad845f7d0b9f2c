// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace qm {

// One piece of a source's text that the language model reviews, with the text
// around it shown as context only. Recomputed from the source whenever needed.
struct ResearchChunk {
    QString id;
    QUuid sourceID;
    qint64 index = 0;
    QString text;
    qint64 startUTF16Offset = 0;
    qint64 endUTF16Offset = 0;
    QString contextBefore;
    QString contextAfter;

    QJsonObject toJson() const;
    static ResearchChunk fromJson(const QJsonObject& object);
    bool operator==(const ResearchChunk& other) const;
};

} // namespace qm
