// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMMultilingualMode.h"

#include "models/SupplyChainManifest.h"

#include <array>

namespace qm {

// Lists the multilingual modes, converts them to and from their stored names, and sums their
// download sizes. Parsing compares against rawValue() of the modes in allCases(), so the two
// directions cannot drift apart. A mode added to the enum needs an entry in that array and its own
// branch in rawValue() and downloadBytes(), where whatever is not compact220M counts as
// maximum600M.
std::span<const GigaAMMultilingualMode> GigaAMMultilingualModes::allCases()
{
    // Static storage keeps the returned span valid after the call.
    static constexpr std::array modes{GigaAMMultilingualMode::compact220M, GigaAMMultilingualMode::maximum600M};
    return modes;
}

QString rawValue(GigaAMMultilingualMode mode)
{
    return mode == GigaAMMultilingualMode::compact220M ? QStringLiteral("compact220M") : QStringLiteral("maximum600M");
}

std::optional<GigaAMMultilingualMode> gigaAMMultilingualModeFromRaw(const QString& raw)
{
    for (GigaAMMultilingualMode mode : GigaAMMultilingualModes::allCases()) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

qint64 downloadBytes(GigaAMMultilingualMode mode)
{
    const SupplyChainManifest::ArtifactSet& artifacts = mode == GigaAMMultilingualMode::compact220M
                                                            ? SupplyChainManifest::gigaAMMultilingualCompactArtifacts()
                                                            : SupplyChainManifest::gigaAMMultilingualMaximumArtifacts();
    // The repository's licence, readme and checksum list come with either
    // mode; the size counts the model's own files.
    const SupplyChainManifest::ArtifactSet& shared = SupplyChainManifest::multilingualCommonArtifacts();
    qint64 total = 0;
    for (auto it = artifacts.begin(); it != artifacts.end(); ++it) {
        if (!shared.contains(it.key()))
            total += it->byteCount;
    }
    return total;
}

} // namespace qm
