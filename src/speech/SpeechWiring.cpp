// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/SpeechWiring.h"

#include "base/Clock.h"
#include "core/AppContext.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "platform/speechvoice/EspeakEngine.h"
#include "speech/SpeechObjects.h"
#include "speech/dubbing/DubbingWiring.h"
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/parakeet/ParakeetFastSpeechControl.h"
#include "speech/server/QwenSpeechServerControl.h"
#include "speech/voice/LiveReadAloudDependencies.h"
#include "speech/voice/QuillmarshSpeechSynthesizer.h"
#include "speech/voice/SupertonicDubbingPack.h"

#include <utility>

namespace qm {

SpeechModule wireSpeech(AppContext& context)
{
    // Made here so that their published state lives on the main thread before
    // the transcription service, the settings window or a job sheet first asks.
    const SpeechModule speech = SpeechObjects::process().module();
    context.fastSpeech = std::make_shared<ParakeetFastSpeechControl>(speech.parakeet);
    context.speechServer = std::make_shared<QwenSpeechServerControl>(
        [&objects = SpeechObjects::process()] { return objects.speechServerIfMade(); });
    // The read-aloud router lives from start-up to the end of the process;
    // the context only borrows it.
    if (!QuillmarshSpeechSynthesizer::sharedIfCreated()) {
        auto readAloud = liveReadAloudDependencies(speech, EspeakEngine::shared());
        readAloud.defaults = &UserDefaults::standard();
        readAloud.clock = &Clock::system();
        QuillmarshSpeechSynthesizer::installShared(std::move(readAloud));
    }
    context.readAloud = std::shared_ptr<SpeechSynthesizerControl>(&QuillmarshSpeechSynthesizer::shared(),
                                                                  [](SpeechSynthesizerControl*) {});
    wireDubbing(context, [regional = SpeechObjects::process().voicePackLocations()] {
        return SupertonicDubbingPack::find(SettingsKeys::supertonicTermsAcceptedVersion.read(), regional);
    });
    return speech;
}

} // namespace qm
