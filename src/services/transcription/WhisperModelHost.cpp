// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/WhisperModelHost.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/MainThread.h"
#include "base/RequiredCollaborator.h"
#include "core/settings/AppSettings.h"
#include "models/ModelDownloadCenter.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalModelCatalog.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "services/transcription/TranscriptionStatus.h"
#include "services/transcription/WhisperLoadFlight.h"
#include "services/transcription/WhisperModelPreparation.h"
#include "speech/whisper/WhisperEngine.h"
#include "speech/whisper/WhisperEngineBackend.h"

namespace qm {

WhisperModelHost::WhisperModelHost(TranscriptionStatus& status, Dependencies dependencies)
    : m_status(status), m_deps(std::move(dependencies)), m_self(this, [](WhisperModelHost*) {})
{
}

WhisperModelHost::~WhisperModelHost()
{
    m_self.reset();
}

RegionalModelCatalog& WhisperModelHost::catalog() const
{
    return requiredCollaborator(m_deps.catalog, "WhisperModelHost", "catalog");
}

RegionalInstallFlights& WhisperModelHost::installer() const
{
    return requiredCollaborator(m_deps.installer, "WhisperModelHost", "installer");
}

LocalEngineResourceRegistry& WhisperModelHost::registry() const
{
    return requiredCollaborator(m_deps.registry, "WhisperModelHost", "registry");
}

ModelDownloadCenter& WhisperModelHost::downloadCenter() const
{
    return requiredCollaborator(m_deps.downloadCenter, "WhisperModelHost", "downloadCenter");
}

Clock& WhisperModelHost::clock() const
{
    return requiredCollaborator(m_deps.clock, "WhisperModelHost", "clock");
}

bool WhisperModelHost::engineAvailable() const
{
    return m_deps.backend->isAvailable();
}

std::shared_ptr<WhisperEngine> WhisperModelHost::whisper() const
{
    std::lock_guard lock(m_mutex);
    return m_whisper;
}

std::optional<QString> WhisperModelHost::loadedWhisperModelName() const
{
    std::lock_guard lock(m_mutex);
    return m_loadedWhisperModelName;
}

// --- preparation ---------------------------------------------------------------

std::shared_ptr<WhisperLoadFlight> WhisperModelHost::claimFlight(const QString& modelName, bool* readyNow)
{
    std::lock_guard lock(m_mutex);
    *readyNow = false;
    if (m_whisperLoadFlight)
        return m_whisperLoadFlight;
    if (m_whisper && m_loadedWhisperModelName == modelName && m_status.state().whisperReady) {
        *readyNow = true;
        return nullptr;
    }
    m_whisperLoadFlight = std::make_shared<WhisperLoadFlight>();
    m_whisperLoadFlight->modelName = modelName;
    return nullptr;
}

void WhisperModelHost::loadModel(const QString& modelName, bool asUserChoice, bool allowDownload,
                                     NoteRelay noteRelay, std::stop_token token)
{
    for (;;) {
        bool readyNow = false;
        const std::shared_ptr<WhisperLoadFlight> running = claimFlight(modelName, &readyNow);
        if (readyNow) {
            if (asUserChoice)
                storeModelChoice(modelName, true);
            return;
        }
        if (!running)
            break; // this caller owns the new flight
        try {
            running->end.wait(token);
        } catch (const CancellationError&) {
            return;
        }
        if (running->modelName == modelName) {
            if (asUserChoice && m_status.state().whisperReady)
                storeModelChoice(modelName, true);
            return;
        }
        // Another model was prepared; its flight already left the slot.
    }
    std::shared_ptr<WhisperLoadFlight> flight;
    {
        std::lock_guard lock(m_mutex);
        flight = m_whisperLoadFlight;
    }
    prepare(modelName, asUserChoice, allowDownload, std::move(noteRelay), token);
    {
        std::lock_guard lock(m_mutex);
        if (m_whisperLoadFlight && m_whisperLoadFlight->id == flight->id)
            m_whisperLoadFlight.reset();
    }
    flight->end.resume(true);
}

void WhisperModelHost::prepare(const QString& modelName, bool asUserChoice, bool allowDownload, NoteRelay noteRelay,
                               std::stop_token token)
{
    setEngineNoteRelay(std::move(noteRelay));
    WhisperModelPreparation(*this, modelName, asUserChoice, allowDownload, std::move(token)).run();
    setEngineNoteRelay({});
}

void WhisperModelHost::storeModelChoice(const QString& modelName, bool asUserChoice)
{
    AppSettings& settings = requiredCollaborator(m_deps.settings, "WhisperModelHost", "settings");
    postToMainThread([&settings, modelName, asUserChoice] {
        if (asUserChoice)
            settings.applyManualModelChoice(modelName, AdaptiveModelRole::speechRecognition);
        else
            settings.setWhisperModelRaw(modelName);
    });
}

// --- the engine note -------------------------------------------------------------

void WhisperModelHost::setEngineNote(const QString& note, std::optional<FailureCause> cause)
{
    NoteRelay relay;
    {
        std::lock_guard lock(m_mutex);
        m_status.change([&](TranscriptionState& s) {
            s.engineNote = note;
            s.engineNoteCause = cause;
        });
        relay = m_engineNoteRelay;
    }
    if (relay)
        relay(note);
}

void WhisperModelHost::setEngineNoteRelay(NoteRelay relay)
{
    std::lock_guard lock(m_mutex);
    m_engineNoteRelay = std::move(relay);
}

WhisperModelHost::DownloadProgressRelay WhisperModelHost::downloadProgressRelay() const
{
    std::weak_ptr<WhisperModelHost> host = m_self;
    return [host](const RegionalModelDownloader::DownloadProgress& report) {
        if (auto alive = host.lock())
            alive->showWhisperDownloadProgress(report);
    };
}

} // namespace qm
