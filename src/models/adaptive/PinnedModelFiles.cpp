// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/PinnedModelFiles.h"

#include "models/ArtifactIntegrity.h"

#include <QStringList>

namespace qm {

namespace {

// Judges model files on disk against their pinned size and digest. Both public checks pass each
// file through this helper, which refuses an unpinned artifact before any file is read and turns
// every exception from the integrity check into false. They stop at the first file that fails, so
// a negative answer does not tell which file it was.
bool verifies(const QString& folder, const SupplyChainManifest::Artifact& artifact)
{
    if (!artifact.isPinned())
        return false;
    try {
        ArtifactIntegrity::verify(folder + u'/' + artifact.localFileName, artifact.byteCount, artifact.sha256);
        return true;
    } catch (...) {
        return false;
    }
}

QStringList supertonicVoicePaths(const QString& voiceID)
{
    return {QStringLiteral("onnx/duration_predictor.onnx"), QStringLiteral("onnx/text_encoder.onnx"),
            QStringLiteral("onnx/vector_estimator.onnx"),   QStringLiteral("onnx/vocoder.onnx"),
            QStringLiteral("onnx/tts.json"),                QStringLiteral("onnx/unicode_indexer.json"),
            QStringLiteral("voice_styles/") + voiceID + QStringLiteral(".json")};
}

} // namespace

bool gigaAMFilesVerified(const QString& folder, const SupplyChainManifest::ArtifactSet& artifacts)
{
    // Without this test the loop would have nothing to reject and an empty table would count as
    // verified.
    if (artifacts.isEmpty())
        return false;
    for (const SupplyChainManifest::Artifact& artifact : artifacts) {
        if (!verifies(folder, artifact))
            return false;
    }
    return true;
}

bool supertonicVoiceFilesVerified(const QString& folder, const QString& voiceID,
                                  const SupplyChainManifest::ArtifactSet& artifacts)
{
    // The needed paths drive the loop, not the table, so table entries for other voices are
    // neither required nor hashed.
    for (const QString& path : supertonicVoicePaths(voiceID)) {
        const auto artifact = artifacts.constFind(path);
        if (artifact == artifacts.constEnd() || !verifies(folder, *artifact))
            return false;
    }
    return true;
}

} // namespace qm
