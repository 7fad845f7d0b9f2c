// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/SupplyChainManifest.h"

#include <QJsonObject>
#include <QString>

namespace qm {

// The size and SHA-256 of every file of the streaming model at its pinned
// revision, as fetched straight from the model hub when no approved regional
// pack exists. They are facts about published files, so they are
// configuration ("nemotron-model-pins.json" in the application resources,
// keyed by pack-relative path), never compiled in. An empty table means the
// model is never fetched that way and the backend's cache folder never counts.
struct NemotronModelPins {
    static constexpr const char* resourceName = "nemotron-model-pins";

    // Keyed by pack-relative path ("multilingual/560ms/metadata.json").
    SupplyChainManifest::ArtifactSet files;

    // True when the table names no file, or any entry lacks its digest.
    bool isEmpty() const;

    // {"files": {"<path>": {"byteCount": n, "sha256": "<hex>"}}}; members of
    // the wrong type count as absent.
    static NemotronModelPins fromJson(const QJsonObject& object);
    // A missing file gives an empty table; an unreadable one is logged too.
    static NemotronModelPins read(const QString& path);
    // The table in the application resources, read once per process.
    static const NemotronModelPins& bundled();
};

} // namespace qm
