// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicUpstreamPack.h"

#include "core/AppFolders.h"
#include "models/ArtifactIntegrity.h"
#include "speech/voice/SupertonicError.h"
#include "speech/voice/SupertonicModelPins.h"

#include <QDir>

namespace qm {

// Maps the pack's inner paths to files in one flat folder and lets a voice through once each file
// it needs has passed its pinned check. resolve() walks the required paths, looks up each pin and
// has passes() run the injected check, which reports failure by throwing. Successes collect in
// m_verified, which is changed without a lock, so calls on one pack must not overlap.
const QStringList& SupertonicUpstreamPack::onnxFiles()
{
    static const QStringList files{
        QStringLiteral("duration_predictor.onnx"), QStringLiteral("text_encoder.onnx"),
        QStringLiteral("vector_estimator.onnx"),   QStringLiteral("vocoder.onnx"),
        QStringLiteral("tts.json"),                QStringLiteral("unicode_indexer.json"),
    };
    return files;
}

QStringList SupertonicUpstreamPack::requiredPaths(const QString& voiceID)
{
    QStringList paths;
    for (const QString& file : onnxFiles())
        paths.append(QStringLiteral("onnx/") + file);
    paths.append(QStringLiteral("voice_styles/%1.json").arg(voiceID));
    return paths;
}

QString SupertonicUpstreamPack::upstreamDirectory()
{
    const QString folder = appDataFolder(QStringLiteral("supertonic")) + QStringLiteral("/supertonic");
    QDir().mkpath(folder);
    return folder;
}

SupertonicUpstreamPack::SupertonicUpstreamPack(SupplyChainManifest::ArtifactSet pins, QString folder, Verify verify)
    : m_pins(std::move(pins)), m_folder(std::move(folder)), m_verify(std::move(verify))
{
}

SupertonicUpstreamPack::SupertonicUpstreamPack()
    : SupertonicUpstreamPack(SupertonicModelPins::bundled().artifacts(), QString(),
                             [](const QString& path, const SupplyChainManifest::Artifact& pin) {
                                 // Throws on a mismatch, which passes() turns into false.
                                 ArtifactIntegrity::verify(path, pin.byteCount, pin.sha256);
                             })
{
}

bool SupertonicUpstreamPack::passes(const QString& folder, const SupplyChainManifest::Artifact& pin) const
{
    // Without a digest nothing could vouch for the file, so it is not read.
    if (!pin.isPinned())
        return false;
    try {
        m_verify(folder + u'/' + pin.localFileName, pin);
        return true;
    } catch (...) {
        // A missing file and a damaged one look the same to the caller: both count as not
        // installed.
        return false;
    }
}

ResolvedVoiceAssets SupertonicUpstreamPack::resolve(const QString& voiceID)
{
    const QString folder = m_folder.isEmpty() ? upstreamDirectory() : m_folder;
    bool anyMissing = false;
    for (const QString& path : requiredPaths(voiceID)) {
        // Once one voice has resolved, a second voice skips the six engine files and checks just
        // its own style file.
        if (m_verified.contains(path))
            continue;
        const auto pin = m_pins.constFind(path);
        // A path without a pin ends the call at once, unlike a failed file, which lets the loop go
        // on.
        if (pin == m_pins.constEnd())
            throw SupertonicError::packIncomplete();
        // A failed file is not remembered, so the next call tries it again, while those that
        // passed stay verified.
        if (passes(folder, *pin))
            m_verified.insert(path);
        else
            anyMissing = true;
    }
    if (anyMissing)
        throw SupertonicError::voiceNotInstalled();
    // The style path is built from the voice ID, so the pin's localFileName must be
    // "<voiceID>.json" for this to be the file that was checked.
    return {folder, folder + u'/' + voiceID + QStringLiteral(".json"), QStringLiteral("upstream")};
}

} // namespace qm
