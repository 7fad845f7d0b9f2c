// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalWorkerDescriptor.h"
#include "speech/LocalInferenceSerialLane.h"
#include "speech/voice/SupertonicState.h"
#include "speech/voice/SupertonicUpstreamPack.h"
#include "speech/voice/SupertonicVoiceAssetResolver.h"
#include "speech/voice/TextToSpeech.h"
#include "speech/voice/VoiceStyle.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace qm {

class LocalEngineResourceRegistry;

// The local neural voice: its pack, its loaded engine and voice style, and
// the lane every load and inference on it passes through.
//
// prepareVoice blocks (it may hash, download and load): call it on the
// voice's worker, never on the main thread.
class SupertonicTTS {
public:
    static constexpr const char* workerID = "voice.instant";

    struct Dependencies {
        LocalEngineResourceRegistry* registry = nullptr; // unset: the process-wide registry
        SupertonicVoiceAssetResolver::Dependencies regional;
        std::unique_ptr<SupertonicUpstreamPack> upstream; // unset: the bundled pins over the data folder
    };

    SupertonicTTS();
    explicit SupertonicTTS(Dependencies dependencies);
    ~SupertonicTTS();

    // Brings voice `voiceID` ("F1" … "M5") into memory: checks the accepted
    // terms version, finds or (with `allowInstall`) installs the pack, then
    // loads the engine or only switches the style. Throws
    // SupertonicTermsNotAccepted (touching nothing), the resolver's,
    // coordinator's and loaders' errors unchanged, or CancellationError.
    // A failure before the model is touched puts the state back to what it
    // was before the call; a failed load unloads and ends `idle`.
    void prepareVoice(const QString& voiceID, bool allowInstall, const QString& acceptedTermsVersion,
                      std::stop_token token = {});
    // Drops the engine and style and forgets the verified files; `idle`.
    void unloadModel();

    SupertonicState state() const;
    // Called with each new state, on the thread that changed it.
    void setStateObserver(std::function<void(SupertonicState)> observer);
    std::optional<QString> loadedVoiceID() const;
    bool isLoaded() const;

    LocalInferenceSerialLane& inferenceLane() { return m_inferenceLane; }
    LocalWorkerDescriptor descriptor();

private:
    void setState(SupertonicState state);
    void becomeReady();
    // Returns true when the voice was already loaded (nothing else to do).
    bool switchVoiceIfLoaded(const QString& voiceID, const ResolvedVoiceAssets& assets);
    void loadFresh(const QString& voiceID, const ResolvedVoiceAssets& assets, SupertonicState before,
                   std::stop_token token);
    LocalEngineResourceRegistry& registry() const;

    Dependencies m_dependencies;
    SupertonicVoiceAssetResolver m_resolver;
    LocalInferenceSerialLane m_inferenceLane;

    mutable std::mutex m_lock;
    SupertonicState m_state = SupertonicState::idle;
    std::function<void(SupertonicState)> m_observer;
    std::unique_ptr<TextToSpeech> m_engine;
    std::optional<VoiceStyle> m_style;
    std::optional<QString> m_loadedVoiceID;
};

} // namespace qm
