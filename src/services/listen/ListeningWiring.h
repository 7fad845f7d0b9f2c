// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class AppContext;
class SourceLibraryController;
class TranscriptionService;
struct SpeechEngineReadiness;

// Makes the process's Listen mode session (over the sound server, the
// transcription service and the tracked sources) and live captions (over the
// microphone, the streaming engine and the service), and puts them into the
// context.
void wireListening(AppContext& context, TranscriptionService& transcription, SourceLibraryController& sources,
                   const SpeechEngineReadiness& readiness);

} // namespace qm
