// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/LiveReadAloudDependencies.h"

#include "base/Clock.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"
#include "platform/UserDefaults.h"
#include "platform/audio/QtAudioOutput.h"
#include "platform/http/HttpClient.h"
#include "platform/speechvoice/EspeakSpeechSynthesizer.h"
#include "speech/SpeechModule.h"
#include "speech/internal/RegionalInstallChoice.h"
#include "speech/server/MLXAudioClient.h"
#include "speech/server/QwenSpeechPackLookup.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/voice/SupertonicReadAloudVoice.h"
#include "speech/voice/SupertonicTTS.h"

namespace qm {
namespace {

// The speech server's client over the application's shared services. Main
// thread: the server's manager is made here when nothing has made it yet.
std::shared_ptr<const MLXAudioClient> liveServerClient()
{
    return std::make_shared<MLXAudioClient>(MLXAudioClient::Dependencies{UserDefaults::standard(),
                                                                         HttpClient::shared(),
                                                                         QwenSpeechPackLookup::shared(),
                                                                         QwenSpeechSidecarManager::shared(),
                                                                         SpeechTelemetry::shared()});
}

} // namespace

QuillmarshSpeechSynthesizer::Dependencies liveReadAloudDependencies(const SpeechModule& speech)
{
    QuillmarshSpeechSynthesizer::Dependencies dependencies;
    // The system voice's own output, kept for the life of the process like the
    // router that reads through it (it opens the device only while speaking).
    static auto* systemVoiceOutput = new QtAudioOutput();
    dependencies.systemVoice = std::make_unique<EspeakSpeechSynthesizer>(*systemVoiceOutput);
    dependencies.localVoice = std::make_unique<SupertonicReadAloudVoice>(speech.supertonic);
    dependencies.audioOutput = std::make_unique<QtAudioOutput>();
    dependencies.serverClient = liveServerClient;
    dependencies.telemetry = &speech.telemetry;
    return dependencies;
}

} // namespace qm
