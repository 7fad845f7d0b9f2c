// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/SpeechWiring.h"

#include "core/AppContext.h"
#include "speech/diarization/DiarizationService.h"
#include "speech/parakeet/ParakeetEngine.h"
#include "speech/parakeet/ParakeetFastSpeechControl.h"
#include "speech/server/QwenSpeechServerControl.h"
#include "speech/voice/LiveReadAloudDependencies.h"
#include "speech/voice/QuillmarshSpeechSynthesizer.h"

namespace qm {

void wireSpeech(AppContext& context)
{
    context.fastSpeech = std::make_shared<ParakeetFastSpeechControl>(ParakeetEngine::shared());
    context.speechServer = std::make_shared<QwenSpeechServerControl>();
    // Made here so that its published state lives on the main thread before the
    // transcription service, the settings window or a job sheet first asks.
    DiarizationService::shared();
    // The read-aloud router lives from start-up to the end of the process;
    // the context only borrows it.
    if (!QuillmarshSpeechSynthesizer::sharedIfCreated())
        QuillmarshSpeechSynthesizer::installShared(liveReadAloudDependencies());
    context.readAloud = std::shared_ptr<SpeechSynthesizerControl>(&QuillmarshSpeechSynthesizer::shared(),
                                                                  [](SpeechSynthesizerControl*) {});
}

} // namespace qm
