// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionService.h"

#include "core/settings/SettingsKeys.h"
#include "models/NullAdaptiveSetupInventory.h"
#include "services/transcription/DefaultTranscriptionNeighbours.h"
#include "services/transcription/ProgressNoteRelay.h"
#include "services/transcription/TranscriptionNotes.h"
#include "services/wiring/ServicesObjects.h"
#include "speech/whisper/WhisperCppBackend.h"

namespace qm {

namespace {

// The model the settings chose and the models offered, before any change.
TranscriptionState initialState()
{
    // The stored choice is taken as it stands, without a check that it is one of the two models
    // offered below it.
    TranscriptionState state;
    state.currentModel = SettingsKeys::whisperModelRaw.read();
    state.availableModels = {u"openai_whisper-small_216MB"_qs, u"openai_whisper-large-v3-v20240930_turbo_632MB"_qs};
    return state;
}

} // namespace

// Members are built in their declaration order, not by need, and that order matters: `m_deps` gets
// its defaults first, then the status, jobs, host and results exist before the file, link and
// sample entries that are handed them. `m_self` has a deleter that does nothing, so it gives out
// weak holds without ever owning or deleting the service.
TranscriptionService::TranscriptionService(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(withDefaults(std::move(dependencies)))
    , m_status(initialState())
    , m_whisperHost(m_status, m_deps)
    , m_results(m_status, m_deps.history, m_deps.transcriptWriter)
    , m_file({m_status, m_jobs, m_whisperHost, m_results}, m_deps.fileEngines)
    , m_link({m_status, m_jobs}, linkOptions())
    , m_sample({m_status, m_jobs, m_results, m_whisperHost}, m_deps.sampleEngines, m_deps.adaptiveSetup)
    , m_self(this, [](TranscriptionService*) {})
{
    // Forwards the signal itself, so a listener can connect to the service without knowing its
    // status object.
    connect(&m_status, &TranscriptionStatus::stateChanged, this, &TranscriptionService::stateChanged);
}

// Fills just the three collaborators that have a stand-alone default and leaves a given one
// untouched. Engines, store and writer stay null if they were null, so that their absence is
// reported at first need.
TranscriptionService::Dependencies TranscriptionService::withDefaults(Dependencies dependencies)
{
    if (!dependencies.backend)
        dependencies.backend = std::make_shared<WhisperCppBackend>();
    if (!dependencies.neighbours)
        dependencies.neighbours = std::make_shared<DefaultTranscriptionNeighbours>();
    if (!dependencies.adaptiveSetup)
        dependencies.adaptiveSetup = std::make_shared<NullAdaptiveSetupInventory>();
    return dependencies;
}

// Runs while `m_link` is being constructed, so it may read only members declared before that one.
// `m_deps` is already complete here, and the step below merely captures `this` for later runs.
LinkTranscriptionService::Options TranscriptionService::linkOptions()
{
    LinkTranscriptionService::Options options{m_deps.linkFileStep, m_deps.comments, m_deps.productHealth,
                                              m_deps.notifications};
    // Without a step of its own, a link run's download goes to the file entry.
    if (!options.fileStep) {
        options.fileStep = [this](const QString& mediaPath, const QString& title,
                                  const std::optional<VideoMetadata>& metadata, bool publishSavedID,
                                  std::stop_token token) {
            // The two empty values are the folder's ID and name: a link's transcript is filed in
            // no folder, while its title and video metadata are passed on.
            return m_file.transcribeMedia(mediaPath, title, std::nullopt, std::nullopt, metadata, publishSavedID,
                                          std::move(token));
        };
    }
    return options;
}

TranscriptionService::~TranscriptionService()
{
    // Expires the weak holds before any member goes. Left to the normal member order, `m_self`
    // would outlast the drain of `m_preparation`, and notes arriving during that wait would still
    // find a service being destroyed.
    m_self.reset();
}

TranscriptionService& TranscriptionService::shared()
{
    return ServicesObjects::process().transcription();
}

TranscriptionControl::ToolState TranscriptionService::toolState() const
{
    // One copy serves all six fields, so the note, the flags and the transcript belong to the same
    // moment even if a job changes the state meanwhile.
    const TranscriptionState now = state();
    return {now.progressNote, now.lastJobFailed, now.latestTranscript,
            now.lastSourceName, now.cancelRequested, now.isBusy};
}

bool TranscriptionService::isModelInstalled(const QString& modelName)
{
    // Goes through the shared service, so a first call from here also makes it.
    return shared().modelIsInstalled(modelName);
}

void TranscriptionService::reportDownloadProgress(const QString& line, LockedInt& lastPercent,
                                                  const std::weak_ptr<TranscriptionService>& service)
{
    // No note comes back when the whole percent is unchanged: after 41% was posted, a second line
    // at 41% ends here.
    if (const std::optional<QString> note = LinkTranscriptionService::downloadProgressNote(line, lastPercent))
        qm::postProgressNote(service, *note);
}

bool TranscriptionService::postProgressNote(const std::weak_ptr<TranscriptionService>& service, const QString& note)
{
    // The `qm::` prefix is needed: without it the name would find this member first and the
    // function would call itself without end.
    return qm::postProgressNote(service, note);
}

void TranscriptionService::relaySpanProgress(const QString& text, std::weak_ptr<TranscriptionService> service,
                                             int position, int count)
{
    // `position` counts from zero, so position 0 of 3 is shown as "(1/3)".
    postProgressNoteOnMainThread(std::move(service), FileTranscriptionService::spanProgressNote(text, position, count));
}

void TranscriptionService::prepareSpeechModel(std::function<void()> done)
{
    // The model is read on the calling thread, before the work is queued, so a later change of the
    // selection doesn't alter which model this preparation loads.
    const QString model = state().currentModel;
    m_preparation.start([this, model, done = std::move(done)](std::stop_token stop) {
        // Neither a user choice nor a download: the settings are not rewritten as a manual choice
        // and a model that is absent stays absent. `done` follows however the load ended,
        // including an early return on `stop`.
        loadModel(model, false, false, {}, std::move(stop));
        done();
    });
}

QString TranscriptionService::transcribe(std::vector<float> samples, const QString& sourceName, bool saveToHistory,
                                         std::optional<LanguageChoice> language, bool quiet, bool interactive,
                                         std::stop_token stop)
{
    // Same path as `transcribeInSession`, with the session argument left to the sample entry's
    // default.
    return m_sample.transcribe(std::move(samples), sourceName, saveToHistory, language, quiet, interactive,
                               std::move(stop));
}

QString TranscriptionService::transcribeInSession(std::vector<float> samples, const QString& sourceName,
                                                  bool saveToHistory, std::optional<LanguageChoice> language,
                                                  bool quiet, bool interactive, std::stop_token stop,
                                                  std::shared_ptr<LiveSpeechSession> session)
{
    return m_sample.transcribe(std::move(samples), sourceName, saveToHistory, language, quiet, interactive,
                               std::move(stop), std::move(session));
}

QString TranscriptionService::fallbackNote(const QString& engineName, const std::optional<QString>& reason) const
{
    return fallbackEngineNote(engineName, reason);
}

QString TranscriptionService::notReadyMessage() const
{
    return engineNotReadyMessage(state());
}

} // namespace qm
