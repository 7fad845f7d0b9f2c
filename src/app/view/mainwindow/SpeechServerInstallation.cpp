// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpeechServerInstallation.h"

#include "speech/server/QwenSpeechPackLookup.h"
#include "speech/server/QwenSpeechRuntime.h"
#include "speech/server/QwenSpeechRuntimeInstaller.h"
#include "speech/server/SpeechModelPackManifest.h"

#include <utility>

namespace qm {

// Tells whether a speech role can run on the local server. `probe` collects the facts from disk
// once, and `canRun` then answers from that result without reading the disk, using `selectedPack`
// to turn a role and its mode into the pack needed.
SpeechServerInstallation::Pack SpeechServerInstallation::selectedPack(AdaptiveModelRole role, const QString& asrMode,
                                                                      const QString& ttsMode)
{
    if (role == AdaptiveModelRole::speechRecognition)
        return asrMode == u"quality" ? Pack::recognitionQuality : Pack::recognitionLive;
    return ttsMode == u"studio" ? Pack::voiceStudio : Pack::voiceFast;
}

bool SpeechServerInstallation::canRun(AdaptiveModelRole role, const QString& asrMode, const QString& ttsMode) const
{
    // Both parts are needed: with only `voiceFast` installed, the voice role can run in "fast"
    // mode but not in "studio", and without a verified runtime nothing can.
    return runtimeVerified && installedPacks.contains(selectedPack(role, asrMode, ttsMode));
}

SpeechServerInstallation SpeechServerInstallation::probe()
{
    SpeechServerInstallation found;
    found.runtimeVerified = QwenSpeechRuntimeInstaller::isVerifiedRuntime(
        QwenSpeechRuntime::folderOf(QwenSpeechRuntime::serverExecutablePath()));
    const std::pair<Pack, const SpeechModelPackManifest::Artifact&> packs[] = {
        {Pack::recognitionLive, SpeechModelPackManifest::qwen3ASR06B()},
        {Pack::recognitionQuality, SpeechModelPackManifest::qwen3ASR17B()},
        {Pack::voiceFast, SpeechModelPackManifest::qwen3TTS06BCustomVoice()},
        {Pack::voiceStudio, SpeechModelPackManifest::qwen3TTS17BCustomVoice()},
    };
    // Packs are checked independently, so a missing one doesn't hide the others.
    for (const auto& [pack, artifact] : packs) {
        if (QwenSpeechPackLookup::installedVerifiedPack(artifact))
            found.installedPacks.insert(pack);
    }
    return found;
}

} // namespace qm
