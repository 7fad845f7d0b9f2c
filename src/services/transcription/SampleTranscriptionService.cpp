// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/SampleTranscriptionService.h"

#include "base/RequiredCollaborator.h"
#include "services/transcription/SampleTranscription.h"

namespace qm {

// Holds what sample calls share and builds a fresh call object for each one, which does the work
// on the caller's thread. The mutex covers only the setup pointer, so a long transcription doesn't
// block a handover. The scan flag lives here because it must outlast the single calls.
SampleTranscriptionService::SampleTranscriptionService(Parts parts, std::shared_ptr<SampleSpeechEngines> engines,
                                                       std::shared_ptr<AdaptiveSetupInventory> setup)
    : m_parts(parts), m_engines(std::move(engines)), m_setup(std::move(setup))
{
}

void SampleTranscriptionService::setAdaptiveSetupInventory(std::shared_ptr<AdaptiveSetupInventory> inventory)
{
    // Only later calls see the new setup; one already running keeps the pointer it copied.
    std::lock_guard lock(m_mutex);
    m_setup = std::move(inventory);
}

QString SampleTranscriptionService::transcribe(std::vector<float> samples, const QString& sourceName,
                                               bool saveToHistory, std::optional<LanguageChoice> language,
                                               bool quiet, bool interactive, std::stop_token stop,
                                               std::shared_ptr<LiveSpeechSession> session)
{
    // The setup is handed over at start-up, possibly after the first run began.
    std::shared_ptr<AdaptiveSetupInventory> setup;
    {
        std::lock_guard lock(m_mutex);
        setup = m_setup;
    }
    // Checked on each call and not in the constructor, so a service without engines can still be
    // built.
    SampleSpeechEngines& engines =
        requiredCollaborator(m_engines.get(), "SampleTranscriptionService", "sampleEngines");
    // The call borrows the engines, the setup and the scan flag by reference. The local setup
    // pointer keeps that object alive until the run returns.
    SampleTranscription call({m_parts, engines, *setup, m_requestedLiveSpeechInventoryScan},
                             {std::move(samples), sourceName, saveToHistory, language, quiet, interactive, std::move(session)},
                             std::move(stop));
    return call.run();
}

} // namespace qm
