// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

class SpeechModelInventory;
class UserDefaults;
struct SpeechLanguageSupport;

// The name of the speech model a job will use, as the job setup sheet shows
// it: a model name while "ui.showModelNames" is on, a plain quality label
// otherwise. Russian with the auto-route on goes to GigaAM once the inventory
// is verified and has it installed; otherwise the engine setting decides, and
// the Whisper-family engine (or an engine value that does not parse) is named
// by the catalog entry of "transcribe.whisperModel". What runs is named, not
// what is set: where `support` knows that no Whisper model is installed (or
// that GigaAM is missing), the job falls back to the English system
// recogniser, and so does its label; the system recogniser is always named as
// itself, English only. In the interface language.
QString speechModelLabel(const UserDefaults& defaults, const SpeechModelInventory& inventory,
                         const SpeechLanguageSupport& support);

} // namespace qm
