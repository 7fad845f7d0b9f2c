// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionService.h"

#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "models/NullAdaptiveSetupInventory.h"
#include "services/transcription/DefaultTranscriptionNeighbours.h"
#include "services/transcription/SampleTranscription.h"
#include "services/wiring/ServicesObjects.h"
#include "speech/whisper/LinuxWhisperBackend.h"

namespace qm {

namespace {

// The Whisper-family engine's name in the notes that show engine names.
const auto whisperDisplayName = u"Whisper"_qs;

// The model the settings chose and the models offered, before any change.
TranscriptionState initialState()
{
    TranscriptionState state;
    state.currentModel = SettingsKeys::whisperModelRaw.read();
    state.availableModels = {u"openai_whisper-small_216MB"_qs, u"openai_whisper-large-v3-v20240930_turbo_632MB"_qs};
    return state;
}

} // namespace

TranscriptionService::TranscriptionService(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(withDefaults(std::move(dependencies)))
    , m_status(initialState())
    , m_whisperHost(m_status, m_deps)
    , m_self(this, [](TranscriptionService*) {})
{
    connect(&m_status, &TranscriptionStatus::stateChanged, this, &TranscriptionService::stateChanged);
}

TranscriptionService::Dependencies TranscriptionService::withDefaults(Dependencies dependencies)
{
    if (!dependencies.backend)
        dependencies.backend = std::make_shared<LinuxWhisperBackend>();
    if (!dependencies.neighbours)
        dependencies.neighbours = std::make_shared<DefaultTranscriptionNeighbours>();
    if (!dependencies.adaptiveSetup)
        dependencies.adaptiveSetup = std::make_shared<NullAdaptiveSetupInventory>();
    return dependencies;
}

void TranscriptionService::setAdaptiveSetupInventory(std::shared_ptr<AdaptiveSetupInventory> inventory)
{
    std::lock_guard lock(m_mutex);
    m_deps.adaptiveSetup = std::move(inventory);
}

TranscriptionService::~TranscriptionService()
{
    m_self.reset();
}

TranscriptionService& TranscriptionService::shared()
{
    return ServicesObjects::process().transcription();
}

bool TranscriptionService::isModelInstalled(const QString& modelName)
{
    return shared().modelIsInstalled(modelName);
}

bool TranscriptionService::transcribeLink(const QString& link, bool publishSavedID, std::stop_token token)
{
    std::stop_source run;
    const quint64 key = m_jobs.addRemoteRun(run);
    std::stop_callback forward(token, [run]() mutable { run.request_stop(); });
    const bool succeeded = runLinkTranscription(link, publishSavedID, run.get_token());
    m_jobs.removeRemoteRun(key);
    return succeeded;
}

QString TranscriptionService::transcribe(std::vector<float> samples, const QString& sourceName, bool saveToHistory,
                                         std::optional<LanguageChoice> language, bool quiet, bool interactive,
                                         std::stop_token stop)
{
    // The setup is handed over at start-up, possibly after the first run began.
    std::shared_ptr<AdaptiveSetupInventory> setup;
    {
        std::lock_guard lock(m_mutex);
        setup = m_deps.adaptiveSetup;
    }
    SampleTranscription call({*this,
                              requiredCollaborator(m_deps.sampleEngines.get(), "TranscriptionService", "sampleEngines"),
                              *setup, m_requestedLiveSpeechInventoryScan},
                             {std::move(samples), sourceName, saveToHistory, language, quiet, interactive},
                             std::move(stop));
    return call.run();
}

// --- notes -------------------------------------------------------------------

QString TranscriptionService::fallbackNote(const QString& engineName, const std::optional<QString>& reason) const
{
    if (SettingsKeys::showModelNames.read()) {
        if (reason)
            return formatPlaceholders(localizedFromDefaults(u"%@ failed (%@) — using %@…"_qs),
                                      {engineName, *reason, whisperDisplayName});
        return formatPlaceholders(localizedFromDefaults(u"%@ unavailable — using %@…"_qs),
                                  {engineName, whisperDisplayName});
    }
    const QString plain = localizedFromDefaults(u"Retrying with the fallback engine…"_qs);
    if (!reason)
        return plain;
    QString text = localizedFromDefaults(*reason);
    if (containsTechnicalDetail(text))
        text.clear();
    if (text.isEmpty())
        return plain;
    return formatPlaceholders(localizedFromDefaults(u"Retrying with the fallback engine… (%@)"_qs), {text});
}

QString TranscriptionService::notReadyMessage() const
{
    const QString base = localizedFromDefaults(u"Speech engine is not loaded — open Settings → Models & Quality."_qs);
    const QString detail = state().engineNote.trimmed();
    if (detail.isEmpty())
        return base;
    QString text = localizedFromDefaults(detail);
    if (!SettingsKeys::showModelNames.read() && containsTechnicalDetail(text))
        text = localizedFromDefaults(u"The selected local speech engine is not ready."_qs);
    return base + u" ("_qs + text + u')';
}

} // namespace qm
