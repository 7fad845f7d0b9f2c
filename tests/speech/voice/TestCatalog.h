// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDistribution.h"
#include "models/RegionalModelDownloader.h"

#include <QString>

#include <memory>
#include <optional>

namespace qm::test {

// A regional catalog over a downloader rooted in `home`, reading the manifest
// at `manifestURL` (none at first: no release governs any model).
struct TestCatalog {
    explicit TestCatalog(const QString& home);

    // Writes into the home a manifest of `status` that lists the voice's pack
    // (approved for redistribution, every file with a made-up digest) and
    // reads it from then on.
    void publishVoicePack(RegionalModelDistribution::ManifestStatus status);

    QString home;

    std::optional<QString> manifestURL;
    std::shared_ptr<RegionalModelDownloader> downloader;
    std::unique_ptr<RegionalModelCatalog> catalog;
};

} // namespace qm::test
