// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
struct ServicesModule;
struct SpeechEngineReadiness;

// Puts the dictation controller in the context's dictation role and the voice
// trigger in its voice-trigger role, over this
// desktop's microphone, keyboard, sounds and clipboard and the transcription
// service of `services`, and hands `services` both controllers, the tray of
// the last dictations and the system translator they work with. Roles of higher areas (product health, the
// translation client) are looked up in the context at each use, so they may
// be wired after this. Main thread.
void wireDictation(AppContext& context, ServicesModule& services, const SpeechEngineReadiness& readiness);

} // namespace qm
