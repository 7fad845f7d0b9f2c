// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class ListeningControl;
class SpeechSynthesizerControl;
class TranscriptHistory;
class TranscriptionControl;
class TranslationJobControl;

// The application's long-lived services handed to every tool run, each
// through its role. Any may be missing in a build without that feature; a
// tool that needs a missing one fails with its own message. The loop itself
// reads only `listening` (live audio). No channel-batch role exists yet, so
// the batch tools reach nothing through this record.
struct AssistantToolServices {
    TranscriptionControl* transcription = nullptr;
    TranslationJobControl* translation = nullptr;
    ListeningControl* listening = nullptr;
    TranscriptHistory* history = nullptr;
    SpeechSynthesizerControl* speech = nullptr;
};

} // namespace qm
