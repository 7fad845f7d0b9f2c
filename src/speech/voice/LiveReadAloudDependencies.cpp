// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/LiveReadAloudDependencies.h"

#include "platform/audio/QtAudioOutput.h"
#include "platform/speechvoice/EspeakSpeechSynthesizer.h"
#include "speech/SpeechModule.h"
#include "speech/server/MLXAudioClient.h"
#include "speech/voice/SupertonicReadAloudVoice.h"

namespace qm {

QuillmarshSpeechSynthesizer::Dependencies liveReadAloudDependencies(const SpeechModule& speech, EspeakEngine& espeak)
{
    QuillmarshSpeechSynthesizer::Dependencies dependencies;
    // The system voice's own output, kept for the life of the process like the
    // router that reads through it (it opens the device only while speaking).
    static auto* systemVoiceOutput = new QtAudioOutput();
    dependencies.systemVoice = std::make_unique<EspeakSpeechSynthesizer>(*systemVoiceOutput, espeak);
    dependencies.localVoice = std::make_unique<SupertonicReadAloudVoice>(speech.supertonic);
    dependencies.audioOutput = std::make_unique<QtAudioOutput>();
    // The one client of the speech area, which outlives the router: the
    // router only borrows it. Asking for it makes the server's manager.
    dependencies.serverClient = [client = speech.speechServerClient] {
        return std::shared_ptr<const MLXAudioClient>(&client(), [](const MLXAudioClient*) {});
    };
    dependencies.telemetry = &speech.telemetry;
    return dependencies;
}

} // namespace qm
