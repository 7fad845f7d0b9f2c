// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/TranslationResumeStore.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace qm {

// Everything that shaped one output's translation. Stored state is reused only
// by a run whose configuration equals the stored one in every field.
struct TranslationResumeStore::Configuration {
    qint64 schemaVersion = 1;
    qint64 translationPipelineVersion = 1;
    qint64 chunkingVersion = 1;
    QString sourcePath;
    qint64 sourceByteCount = 0;
    QString sourceSHA256;
    QString extractedTextSHA256;
    QString expectedOutputPath;
    QString outputExtension;
    QString sourceLanguage;
    QString targetLanguage;
    QString style;
    bool thinking = false;
    bool preserveOriginalFormat = false;
    QString runtimeKind;
    QString runtimeModel;
    QString runtimeFamily;
    QStringList runtimeCapabilities;
    QString translationRouteIdentity;

    // Texts compare after NFC normalisation, so a path or model name written
    // with composed or decomposed accents is the same configuration.
    bool operator==(const Configuration& other) const;

    QJsonObject toJson() const;
    // Throws json::JsonError when a member is missing or of the wrong type.
    static Configuration fromJson(const QJsonObject& object);
};

// Canonical equivalence of two texts (both normalised to NFC first).
bool canonicallyEqual(const QString& first, const QString& second);

} // namespace qm
