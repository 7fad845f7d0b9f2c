// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/SpeechLanguageFollower.h"

#include "models/RegionalModelCatalog.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "services/adaptive/LiveAdaptiveSetupReadings.h"
#include "services/adaptive/SpeechEngineFacts.h"
#include "services/transcription/TranscriptionService.h"
#include "models/ModelsObjects.h"
#include "speech/diarization/DiarizationService.h"
#include "speech/diarization/LinuxDiarizationBackends.h"
#include "speech/diarization/RegionalSpeakerModelPacks.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "speech/whisper/WhisperCppBackend.h"

#include <QLocale>

namespace qm {

namespace {

bool isWhisperFamily(const AdaptiveModelSpec& model)
{
    return model.role == AdaptiveModelRole::speechRecognition && model.runtime == AdaptiveModelRuntime::coreMLWhisper;
}

// Speaker detection can run where its engine does and a manifest releases
// its pack (it can then be installed), and runs as it is once the pack is in
// the model store.
void readSpeakerPack(SpeechEngineFacts& facts)
{
    if (!linuxSpeakerDetectionRuns)
        return;
    const ModelsModule models = ModelsObjects::process().module();
    RegionalSpeakerModelPacks packs(&models.catalog, &models.installer, &models.downloads);
    try {
        facts.speakerModelsInstalled = packs.installedFolder(SpeakerModelPacks::Pack::compact).has_value();
        facts.speakerDetectionRuns = facts.speakerModelsInstalled || packs.downloadBytes(SpeakerModelPacks::Pack::compact) > 0;
    } catch (const std::exception&) {
        // An unreadable manifest releases nothing.
    }
}

// Reads files: the system recogniser's model, the Whisper models' folders and
// the speaker packs.
SpeechLanguageSupport readSupport(const QString& locale, RegionalModelCatalog& catalog,
                                  const SpeechLanguageFollower::SpeakerPackReading& speakerPacks)
{
    const PocketsphinxSpeechProvider system;
    SpeechEngineFacts facts;
    facts.system = &system;
    facts.systemModelPresent = LiveAdaptiveSetupReadings({}).isSystemSpeechInstalled();
    facts.currentLocale = locale;
    const bool whisperReleased = LiveAdaptiveSetupReadings({.catalog = &catalog}).isWhisperReleased();
    const bool processorRunsWhisper = WhisperCppBackend().isAvailable();
    facts.multilingualRuns = processorRunsWhisper && whisperReleased;
    facts.multilingualNeedsOtherProcessor = !processorRunsWhisper && whisperReleased;
    // What a multilingual model adds counts only where it runs; its folders
    // are not read otherwise.
    for (const AdaptiveModelSpec& model : AdaptiveModelSpec::catalog()) {
        if (!facts.multilingualRuns || !isWhisperFamily(model))
            continue;
        if (facts.multilingualDownloadName.isEmpty()) {
            facts.multilingualDownloadName = model.displayName;
            facts.multilingualDownloadModel = model.preferenceValue;
            facts.multilingualDownloadDescription = subtitleKey(model.id);
        }
        facts.multilingualInstalled = facts.multilingualInstalled || TranscriptionService::isModelInstalled(model.preferenceValue);
    }
    speakerPacks(facts);
    return facts.languageSupport();
}

} // namespace

SpeechLanguageFollower::SpeechLanguageFollower(AdaptiveSetupController& controller, RegionalModelCatalog& catalog,
                                               SpeakerPackReading speakerPacks)
    : QObject(&controller), m_controller(controller), m_catalog(catalog),
      m_speakerPacks(speakerPacks ? std::move(speakerPacks) : SpeakerPackReading(readSpeakerPack))
{
    connect(&controller, &AdaptiveSetupController::inventoryChanged, this, &SpeechLanguageFollower::refresh);
    refresh();
}

void SpeechLanguageFollower::refresh()
{
    const QString locale = QLocale::system().name();
    // One read at a time, in order: an older read never lands after a newer.
    m_work.start(this, [locale, catalog = &m_catalog, speakerPacks = m_speakerPacks](std::stop_token) {
        return readSupport(locale, *catalog, speakerPacks);
    }, [this](SpeechLanguageSupport support) { m_controller.setSpeechLanguages(std::move(support)); });
}

void SpeechLanguageFollower::followSpeakerModels(DiarizationService& speakers)
{
    connect(&speakers, &DiarizationService::stateChanged, this, [this, &speakers, wasReady = speakers.isReady()]() mutable {
        if (speakers.isReady() && !wasReady)
            refresh();
        wasReady = speakers.isReady();
    });
}

} // namespace qm
