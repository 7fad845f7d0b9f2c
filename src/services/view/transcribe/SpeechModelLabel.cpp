// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/SpeechModelLabel.h"

#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/LanguageChoice.h"
#include "core/types/SpeechLanguageSupport.h"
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

// The English system recogniser, named as itself in both modes: a quality
// label would hide that it recognises English only.
QString systemLabel()
{
    return AppleSpeechEngine::displayName();
}

// A job falls back from the Whisper family to the system recogniser while no
// Whisper model is installed where it can run, but that recogniser's model is.
bool fallsBackToSystem(const SpeechLanguageSupport& support)
{
    return support.isKnown && !support.detectsLanguage && !support.installed.empty();
}

// The file service runs GigaAM only when its pack is installed; a verified
// inventory without it means the job takes the Whisper family's way.
bool gigaAMMissing(const SpeechModelInventory& inventory)
{
    return inventory.hasVerifiedInventory() && !inventory.isInstalledAtLastScan(gigaAMModelID);
}

QString whisperLabel(const UserDefaults& defaults, const SpeechModelInventory& inventory,
                     const SpeechLanguageSupport& support, bool showNames)
{
    if (fallsBackToSystem(support))
        return systemLabel();
    const auto entry = inventory.speechEntry(SettingsKeys::whisperModelRaw.read(defaults));
    if (showNames)
        return entry ? entry->displayName : whisperFamilyName;
    return localized(entry ? entry->subtitle : u"Maximum speech accuracy"_qs);
}

} // namespace

QString speechModelLabel(const UserDefaults& defaults, const SpeechModelInventory& inventory,
                         const SpeechLanguageSupport& support)
{
    const bool showNames = SettingsKeys::showModelNames.read(defaults);
    const auto engine = transcriptionEngineKindFromRaw(SettingsKeys::transcriptionEngineRaw.read(defaults));
    if (routesToGigaAM(defaults, inventory, engine))
        return gigaAMLabel(showNames);
    switch (engine.value_or(TranscriptionEngineKind::whisper)) {
    case TranscriptionEngineKind::gigaamV3:
        if (gigaAMMissing(inventory))
            break;
        return gigaAMLabel(showNames);
    case TranscriptionEngineKind::nemotron35:
        return showNames ? u"NVIDIA Nemotron 3.5 ASR Streaming 0.6B"_qs : localized(u"Live speech recognition"_qs);
    case TranscriptionEngineKind::appleSpeech:
        return systemLabel();
    case TranscriptionEngineKind::qwen3asr:
        return showNames ? u"Qwen3-ASR"_qs : localized(u"Maximum speech accuracy"_qs);
    case TranscriptionEngineKind::whisper:
        break;
    }
    return whisperLabel(defaults, inventory, support, showNames);
}

} // namespace qm
