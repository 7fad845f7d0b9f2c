// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/SupplyChainManifest.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace qm {

// Where the files of one voice are: the folder of the six engine files, the
// voice's style file, and which place they came from ("regional" or
// "upstream").
struct ResolvedVoiceAssets {
    QString onnxDirectory;
    QString voiceFile;
    QString source;
};

// The local voice pack as a flat folder of the application's data folder,
// checked file by file against the pinned table. Files that passed are
// remembered until forget(), so a later call hashes only the rest.
//
// Verification reads whole files: call resolve() off the main thread.
class SupertonicUpstreamPack {
public:
    // Checks one file against its pinned size and digest; throws when it fails.
    using Verify = std::function<void(const QString& path, const SupplyChainManifest::Artifact& pin)>;

    // The engine files, in the order they are checked.
    static const QStringList& onnxFiles();
    // The seven paths inside the pack one voice needs: the engine files, then
    // "voice_styles/<id>.json".
    static QStringList requiredPaths(const QString& voiceID);
    // "<data folder>/supertonic", created when missing (a failure to create it
    // is left to the file checks to report).
    static QString upstreamDirectory();

    // An empty `folder` stands for upstreamDirectory(), found when first needed.
    SupertonicUpstreamPack(SupplyChainManifest::ArtifactSet pins, QString folder, Verify verify);
    // The bundled pins over upstreamDirectory(), checked with ArtifactIntegrity.
    SupertonicUpstreamPack();

    // The voice's assets in the folder. Every required path is checked, in
    // order, even after one fails. Throws SupertonicError: code 2 when a path
    // has no pinned entry, code 5 when any file is missing, fails its check or
    // has no digest pinned (such a file is not read at all).
    ResolvedVoiceAssets resolve(const QString& voiceID);
    // Forgets the files verified so far (when the model is unloaded).
    void forget() { m_verified.clear(); }

    const QSet<QString>& verifiedArtifacts() const { return m_verified; }

private:
    bool passes(const QString& folder, const SupplyChainManifest::Artifact& pin) const;

    SupplyChainManifest::ArtifactSet m_pins;
    QString m_folder;
    Verify m_verify;
    QSet<QString> m_verified;
};

} // namespace qm
