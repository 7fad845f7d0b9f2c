// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/TranslationResumeStore.h"

#include <QJsonObject>
#include <QString>

namespace qm {

// The finished output file as it was when the run recorded it.
struct TranslationResumeStore::CompletedOutput {
    QString path;
    qint64 byteCount = 0;
    QString sha256;

    bool operator==(const CompletedOutput&) const = default;
    QJsonObject toJson() const;
    static CompletedOutput fromJson(const QJsonObject& object); // throws json::JsonError
};

} // namespace qm
