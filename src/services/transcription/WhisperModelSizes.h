// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalModelDistribution.h"

#include <QHash>
#include <QString>

#include <optional>

namespace qm {

// Sizes of Whisper model variants: what a download brings and how much free
// space it needs first.
class WhisperModelSizes {
public:
    using SizeTable = QHash<QString, qint64>;

    // Bytes per variant: the variant's required files in the packs of
    // `repository` in the manifest.
    static SizeTable sizeTable(const std::optional<RegionalModelDistribution::Manifest>& manifest,
                               const QString& repository);
    // The table's entry, else 645,668,913 for "turbo" or "large", 217,350,763
    // for "small", else 0.
    static qint64 expectedDownloadBytes(const QString& model, const SizeTable& table = {});

    // Free bytes a download of the variant needs ("small" tested first).
    static qint64 requiredFreeBytes(const QString& model);
    // The note asking for the shortfall in whole GB rounded up, or none when
    // `available` is enough or unknown.
    static std::optional<QString> freeSpaceMessage(const QString& model, std::optional<qint64> available);
    // Bytes available on the volume that holds `path` (or its nearest
    // existing parent); none when it cannot be read.
    static std::optional<qint64> availableBytes(const QString& path);
};

} // namespace qm
