// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalModelDistribution.h"

#include <QFile>
#include <QJsonDocument>
#include <QString>

#include <vector>

namespace qm::test {

// The regional distribution's manifest for this product, listing `packs`.
inline RegionalModelDistribution::Manifest manifestOf(
    std::vector<RegionalModelDistribution::Pack> packs,
    RegionalModelDistribution::ManifestStatus status = RegionalModelDistribution::ManifestStatus::released)
{
    RegionalModelDistribution::Manifest manifest;
    manifest.schemaVersion = 1;
    manifest.productID = QStringLiteral("quillmarsh");
    manifest.status = status;
    manifest.generatedAt = QStringLiteral("2026-01-31T09:00:00Z");
    manifest.packs = std::move(packs);
    return manifest;
}

// Writes `manifest` as JSON to `path`; false when the file cannot be written.
inline bool writeManifestFile(const QString& path, const RegionalModelDistribution::Manifest& manifest)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(QJsonDocument(manifest.toJson()).toJson()) >= 0;
}

} // namespace qm::test
