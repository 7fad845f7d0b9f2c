// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/SpeechModelLabel.h"

#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/LanguageChoice.h"
#include "core/types/TranscriptionEngineKind.h"
#include "services/view/transcribe/SpeechModelInventory.h"
#include "speech/system/AppleSpeechEngine.h"

namespace qm {

namespace {

// The catalog id of the Russian model the auto-route picks.
const auto gigaAMModelID = u"gigaAMV3"_qs;
// The Whisper family's own name, for a model that no catalog entry describes.
const auto whisperFamilyName = u"Whisper"_qs;

QString gigaAMLabel(bool showNames)
{
    return showNames ? u"GigaAM v3"_qs : localized(u"Maximum Russian accuracy"_qs);
}

bool routesToGigaAM(const UserDefaults& defaults, const SpeechModelInventory& inventory,
                    std::optional<TranscriptionEngineKind> engine)
{
    const bool russian = languageChoiceFromRaw(SettingsKeys::languageRaw.read(defaults)) == LanguageChoice::ru;
    const bool whisperFamily = !engine || *engine == TranscriptionEngineKind::whisper;
    return russian && SettingsKeys::autoRouteRussianToGigaAM.read(defaults) && whisperFamily
           && inventory.hasVerifiedInventory() && inventory.isInstalledAtLastScan(gigaAMModelID);
}

QString whisperLabel(const UserDefaults& defaults, const SpeechModelInventory& inventory, bool showNames)
{
    const auto entry = inventory.speechEntry(SettingsKeys::whisperModelRaw.read(defaults));
    if (showNames)
        return entry ? entry->displayName : whisperFamilyName;
    return localized(entry ? entry->subtitle : u"Maximum speech accuracy"_qs);
}

} // namespace

QString speechModelLabel(const UserDefaults& defaults, const SpeechModelInventory& inventory)
{
    const bool showNames = SettingsKeys::showModelNames.read(defaults);
    const auto engine = transcriptionEngineKindFromRaw(SettingsKeys::transcriptionEngineRaw.read(defaults));
    if (routesToGigaAM(defaults, inventory, engine))
        return gigaAMLabel(showNames);
    switch (engine.value_or(TranscriptionEngineKind::whisper)) {
    case TranscriptionEngineKind::gigaamV3:
        return gigaAMLabel(showNames);
    case TranscriptionEngineKind::nemotron35:
        return showNames ? u"NVIDIA Nemotron 3.5 ASR Streaming 0.6B"_qs : localized(u"Live speech recognition"_qs);
    case TranscriptionEngineKind::appleSpeech:
        return showNames ? AppleSpeechEngine::displayName() : localized(u"Fast speech recognition"_qs);
    case TranscriptionEngineKind::qwen3asr:
        return showNames ? u"Qwen3-ASR"_qs : localized(u"Maximum speech accuracy"_qs);
    case TranscriptionEngineKind::whisper:
        break;
    }
    return whisperLabel(defaults, inventory, showNames);
}

} // namespace qm
