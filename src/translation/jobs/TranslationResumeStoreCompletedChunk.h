// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/TranslationResumeStore.h"

#include <QJsonObject>
#include <QString>

namespace qm {

// One finished chunk named in the manifest; its text lives in `fileName`.
struct TranslationResumeStore::CompletedChunk {
    QString id;
    qint64 index = 0;
    qint64 total = 0;
    QString sourceSHA256;
    QString translatedSHA256;
    QString fileName;

    bool operator==(const CompletedChunk&) const = default;
    QJsonObject toJson() const;
    static CompletedChunk fromJson(const QJsonObject& object); // throws json::JsonError
};

} // namespace qm
