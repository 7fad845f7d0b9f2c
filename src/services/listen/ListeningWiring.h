// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace qm {

class AppContext;
class LocalComputeCoordinator;
class PocketsphinxDecoderPool;
class SourceLibraryController;
struct ServicesModule;
struct SpeechEngineReadiness;

// Makes the process's Listen mode session (over the sound server, the
// transcription service of `services` and the tracked sources) and live
// captions (over the microphone, the system engine's live session and the
// service), and puts them into the context and into `services`. `compute`
// tells the session when its chunks wait behind other work; captions take
// their decoders from `systemSpeechDecoders`, the system engine's pool.
void wireListening(AppContext& context, ServicesModule& services, SourceLibraryController& sources,
                   const SpeechEngineReadiness& readiness, LocalComputeCoordinator& compute,
                   std::shared_ptr<PocketsphinxDecoderPool> systemSpeechDecoders);

} // namespace qm
