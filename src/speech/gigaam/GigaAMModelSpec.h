// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/SupplyChainManifest.h"
#include "speech/gigaam/GigaAMModelPins.h"
#include "speech/gigaam/GigaAMMultilingualMode.h"

#include <QString>

#include <optional>

namespace qm {

// The fixed facts of one CTC model mode: names, files, the pinned revision and
// the pinned files (their digests and the repository come from the pins).
struct GigaAMModelSpec {
    std::optional<GigaAMMultilingualMode> mode;
    QString displayName;
    QString workerID;
    QString legacyFolderName;
    QString modelFile;
    std::optional<QString> vocabFile;
    qint64 blankID = 0;
    QString revision;
    // The download-centre id of the mode's hub download.
    QString tag;

    static const GigaAMModelSpec& forMode(std::optional<GigaAMMultilingualMode> mode);

    // The mode's repository id; empty when the pins leave it empty.
    QString repository(const GigaAMModelPins& pins) const;
    // The mode's artifact table with the pinned digests filled in.
    SupplyChainManifest::ArtifactSet artifacts(const GigaAMModelPins& pins) const;

private:
    const GigaAMModelPins::Family& family(const GigaAMModelPins& pins) const;
    const SupplyChainManifest::ArtifactSet& baseArtifacts() const;
};

} // namespace qm
