// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/SupplyChainManifest.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

namespace qm {

// The SHA-256 digests of the local voice pack's files, by path inside the
// pack. They are facts about published files, so they are configuration
// ("supertonic-model-pins.json" in the application resources), never compiled
// in; a digest the configuration leaves empty keeps its file from ever
// verifying.
struct SupertonicModelPins {
    static constexpr const char* resourceName = "supertonic-model-pins";

    QHash<QString, QString> sha256;

    // Members of the wrong type count as absent (empty).
    static SupertonicModelPins fromJson(const QJsonObject& object);
    // The pins in the application resources, read once per process.
    static const SupertonicModelPins& bundled();

    // The pack's artifact table with these digests filled in.
    SupplyChainManifest::ArtifactSet artifacts() const;
};

} // namespace qm
