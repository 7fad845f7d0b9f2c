// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/DubbingService.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/SubtitleBatchTranslation.h"
#include "core/settings/SettingsKeys.h"
#include "library/ResultTrash.h"
#include "platform/UserDefaults.h"
#include "platform/process/ChildProcessRunner.h"
#include "speech/dubbing/DubbingCues.h"
#include "speech/dubbing/DubbingError.h"
#include "speech/dubbing/DubbingProject.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace qm {

namespace {

// Keeps the state the dubbing screen shows and changes it in answer to three sources: the user's
// edits, the changes a worker posts and the helper's progress lines. Worker code does not write
// the published fields itself; it goes through post or the line callback of runSidecar, so the
// change runs on the main thread. Both stages end in finishStage, which also carries out a reset
// that had to wait. Stopping a stage takes two signals, the stop token for the stage's own code
// and the process box for a running helper.
DubbingService* sharedService = nullptr;

// The sheet has no diagnostics of its own: the report is in Help & Feedback.
const char* const failureFallback =
    "Dubbing could not finish. The diagnostics report in Help & Feedback shows the technical details.";

} // namespace

DubbingService::DubbingService(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
}

// The worker calls into this object and reads m_deps, so it must have ended before the members go.
// The stop requests come before the join, which would otherwise wait for the whole stage.
DubbingService::~DubbingService()
{
    m_worker.request_stop();
    if (const auto runner = m_processBox.runner())
        runner->cancel();
    if (m_worker.joinable())
        m_worker.join();
    // Just the registered instance clears the pointer, so destroying another service leaves
    // shared() as it was.
    if (sharedService == this)
        sharedService = nullptr;
}

DubbingService& DubbingService::shared()
{
    return requiredCollaborator(sharedService, "DubbingService", "the speech area's dubbing service");
}

bool DubbingService::hasShared()
{
    return sharedService != nullptr;
}

// The pointer is borrowed: ownership stays with the caller, and passing null makes hasShared()
// answer false.
void DubbingService::setShared(DubbingService* service)
{
    sharedService = service;
}

QStringList DubbingService::speakers() const
{
    QStringList labels;
    for (const Cue& cue : m_cues) {
        if (!labels.contains(cue.spk))
            labels.append(cue.spk);
    }
    return labels;
}

QString DubbingService::helperPath() const
{
    return m_deps.helper.isEmpty() ? DubbingSidecar::helperBesideExecutable() : m_deps.helper;
}

bool DubbingService::isSidecarInstalled() const
{
    return DubbingSidecar::isInstalled(helperPath());
}

bool DubbingService::isTranslatorReady() const
{
    // Looks the role up anew on each call; a lookup that was not set counts as not ready.
    return m_deps.translation && m_deps.translation()->isBuiltInModelInstalled();
}

QString DubbingService::engineDirectory() const
{
    return m_deps.engineDirectory ? m_deps.engineDirectory() : DubbingProject::engineDirectory();
}

// The QPointer turns null when the service is destroyed, so a change still queued then is dropped
// instead of reaching a dead object. The change receives the service as its argument and needs no
// captured this.
void DubbingService::post(std::function<void(DubbingService&)> change)
{
    QPointer<DubbingService> self(this);
    postToMainThread([self, change = std::move(change)] {
        if (self)
            change(*self);
    });
}

void DubbingService::setNote(const QString& key)
{
    m_note = localized(key);
    emit changed();
}

// Sets the text and the cause together, so a cause never stays beside a newer notice. No signal
// goes out here; the callers emit changed.
void DubbingService::showFailure(const CausedFailure& failure)
{
    m_lastError = userFacingErrorMessage(failure, QString::fromLatin1(failureFallback),
                                         SettingsKeys::showModelNames.read(*m_deps.defaults));
    m_lastErrorCause = failure.cause;
}

void DubbingService::clearLastError()
{
    m_lastError.reset();
    m_lastErrorCause.reset();
}

void DubbingService::recordFailure(const CausedFailure& failure)
{
    QuillmarshLog::app.error(QStringLiteral("Dubbing: ") + failure.message);
    showFailure(failure);
    // A failure in review keeps the cues open for editing; from another phase the service falls
    // back to idle. A failed render relies on this and sets review before it calls here.
    if (m_phase != Phase::review)
        m_phase = Phase::idle;
    emit changed();
}

// Leaves the phase alone, because a warning does not end the stage that reported it.
void DubbingService::recordWarning(const CausedFailure& warning)
{
    QuillmarshLog::app.error(QStringLiteral("Dubbing warning: ") + warning.message);
    showFailure(warning);
    emit changed();
}

// The phase must have left preparing or rendering by now: a reset() called while busy would just
// set the flag again and cancel. operationFinished goes out last, after a waiting reset, so its
// listeners find the final state.
void DubbingService::finishStage()
{
    if (m_resetWhenStopped) {
        m_resetWhenStopped = false;
        reset();
    }
    emit changed();
    emit operationFinished();
}

// A stage posts its last change before its thread function returns, so the old thread can still be
// finishing when the next stage starts; the join waits that out. It must not be called on the
// worker, which cannot join itself. std::jthread passes its stop token to the work as the first
// argument.
void DubbingService::startWorker(std::function<void(std::stop_token)> work)
{
    if (m_worker.joinable())
        m_worker.join();
    m_worker = std::jthread(std::move(work));
}

void DubbingService::waitForWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

// Leaves the phase as it is; the stage posts its own ending once it has noticed the stop. Before
// the first stage has started, request_stop has no effect.
void DubbingService::cancel()
{
    m_worker.request_stop();
    if (const auto runner = m_processBox.runner())
        runner->cancel();
}

// The cue edits wait while a stage runs: the helper reads the project's
// voices and line audio then, and a render works on its own copy of the cues.
void DubbingService::setCueText(int idx, const QString& text)
{
    if (isBusy())
        return;
    for (Cue& cue : m_cues) {
        // The comparison keeps changed() silent when the text is the same. The edit lives in
        // m_cues alone until runRender writes the cue sheet.
        if (cue.idx == idx && cue.text != text) {
            cue.text = text;
            emit changed();
        }
    }
}

void DubbingService::markForRegeneration(const std::vector<int>& indices)
{
    if (isBusy() || !m_project)
        return;
    DubbingProject::forgetLineAudio(*m_project, indices);
    // Counts the entries passed in, so an index listed twice counts twice. The count is used twice
    // as well: to choose the wording and to fill its placeholder.
    const qint64 count = static_cast<qint64>(indices.size());
    m_note = formatPlaceholders(
        localizedCount(QStringLiteral("%d cue(s) marked for regeneration \u2014 press Render."), count),
        {QString::number(count)});
    emit changed();
}

void DubbingService::renameSpeaker(const QString& oldLabel, const QString& newName)
{
    // Spaces and tabs only: a line break in a name is the user's.
    const QString name = DubbingCues::trimmedSpacesAndTabs(newName);
    if (isBusy() || name.isEmpty() || name == oldLabel)
        return;
    for (Cue& cue : m_cues) {
        if (cue.spk == oldLabel)
            cue.spk = name;
    }
    // The project gets the same trimmed name as the cues, so its reference voice still matches
    // their label.
    if (m_project)
        DubbingProject::renameReferenceVoice(*m_project, oldLabel, name);
    emit changed();
}

void DubbingService::reset()
{
    if (isBusy()) {
        // finishStage sees the flag and calls reset() again, this time with a phase that lets it
        // through to the clearing below.
        m_resetWhenStopped = true;
        cancel();
        return;
    }
    m_phase = Phase::idle;
    m_cues.clear();
    m_resultDir.reset();
    m_project.reset();
    m_lastAudio.reset();
    clearLastError();
    m_note.clear();
    m_progress = 0;
    emit changed();
}

// Trouble is noticed through exceptions alone. The check runs first, so nothing is moved when it
// throws. A failure keeps the phase, the project and the result directory, so the user can try
// again; after success reset() clears at once, because done is not a busy phase.
bool DubbingService::deleteResult()
{
    if (m_phase != Phase::done || !m_project || !m_resultDir)
        return false;
    try {
        DubbingProject::checkResultDeletable(engineDirectory(), *m_project, *m_resultDir, m_lastAudio);
        if (m_deps.trash)
            ResultTrash::moveToTrash({*m_resultDir}, m_deps.trash);
        else
            ResultTrash::moveToTrash({*m_resultDir});
    } catch (...) {
        m_lastError = localized(
            QStringLiteral("The dubbing result could not be deleted. Check the output folder and try again."));
        m_lastErrorCause.reset();
        emit changed();
        return false;
    }
    reset();
    return true;
}

void DubbingService::applyProgressPayload(const QJsonObject& payload)
{
    const QJsonValue error = payload.value(QLatin1String("error"));
    const QJsonValue detail = payload.value(QLatin1String("detail"));
    if (error.isString()) {
        // The stage goes on until the helper ends; only the notice changes, so
        // a new Prepare cannot start while this one's helper still runs.
        const QString message = error.toString() + QLatin1Char(' ') + (detail.isString() ? detail.toString() : QString());
        QuillmarshLog::app.error(QStringLiteral("Dubbing: ") + message);
        // The helper's own words: the cause they name is read here, once.
        showFailure(causedFailureOfWords(message));
        emit changed();
        return;
    }
    const QJsonValue step = payload.value(QLatin1String("step"));
    if (!step.isString())
        return;
    const QString name = step.toString();
    // These marks can push the bar forward but not back: at 0.48, a "ref" step asks for 0.42 and
    // the bar stays at 0.48.
    const auto atLeast = [this](double value) { m_progress = std::max(value, m_progress); };
    if (name == QLatin1String("ref")) {
        const QJsonValue speaker = payload.value(QLatin1String("speaker"));
        m_note = formatPlaceholders(localized(QStringLiteral("Reference voice: %@\u2026")),
                                    {speaker.isString() ? speaker.toString() : QString()});
        atLeast(0.42);
    } else if (name == QLatin1String("translate")) {
        m_note = localized(QStringLiteral("Translating\u2026"));
        atLeast(0.44);
    } else if (name == QLatin1String("fit")) {
        m_note = localized(QStringLiteral("Fitting to timing\u2026"));
        atLeast(0.48);
    } else if (name == QLatin1String("model_loaded")) {
        m_note = localized(QStringLiteral("Voice ready \u2014 synthesizing\u2026"));
        atLeast(0.62);
    } else if (name == QLatin1String("tts")) {
        const QJsonValue k = payload.value(QLatin1String("k"));
        const QJsonValue n = payload.value(QLatin1String("n"));
        // JSON numbers arrive as doubles, so a whole number is one equal to its floor: 3 passes,
        // 3.5 does not. The test on n that follows also rules out a division by zero.
        const bool integers = k.isDouble() && n.isDouble() && k.toDouble() == std::floor(k.toDouble())
                              && n.toDouble() == std::floor(n.toDouble());
        if (!integers || n.toDouble() < 1)
            return;
        const qint64 done = static_cast<qint64>(k.toDouble());
        const qint64 all = static_cast<qint64>(n.toDouble());
        m_note = formatPlaceholders(localized(QStringLiteral("Synthesizing %d/%d\u2026")),
                                    {QString::number(done), QString::number(all)});
        // The spoken lines share the stretch from 0.62 to 0.95: with k = 5 and n = 10 the bar
        // stands at 0.62 + 0.165 = 0.785. Unlike the other steps, this one sets the value
        // outright.
        m_progress = 0.62 + 0.33 * static_cast<double>(done) / static_cast<double>(all);
    } else if (name == QLatin1String("tts_fail")) {
        m_note = localized(QStringLiteral("A line failed to synthesize (continuing)\u2026"));
    } else if (name == QLatin1String("assemble")) {
        m_note = localized(QStringLiteral("Assembling tracks\u2026"));
        atLeast(0.97);
    } else if (name == QLatin1String("warn")) {
        if (detail.isString())
            recordWarning(causedFailureOfWords(detail.toString()));
        // recordWarning has already emitted changed, so the common emit at the end is skipped.
        return;
    } else {
        return;
    }
    emit changed();
}

void DubbingService::runSidecar(DubbingSidecar::Stage stage, const QString& project, const QString& source,
                                const QString& target, const std::optional<QString>& audio, std::stop_token token,
                                const std::optional<DubbingVoicePack>& voicePack)
{
    const QStringList arguments = DubbingSidecar::arguments(stage, project, source, target, audio, voicePack);
    QPointer<DubbingService> self(this);
    // One post carries the whole batch, which keeps its lines in order. The pointer is checked
    // before each line, since a slot connected to changed may destroy the service in between.
    const auto onLines = [self](std::vector<QJsonObject> lines) {
        postToMainThread([self, lines = std::move(lines)] {
            for (const QJsonObject& line : lines) {
                if (self)
                    self->applyProgressPayload(line);
            }
        });
    };
    LocalResourceCoordinator& coordinator
        = requiredCollaborator(m_deps.coordinator.get(), "DubbingService", "the resource coordinator");
    // The helper is launched from inside the lease callback. The lambda borrows the locals by
    // reference, so it must have finished when this call returns; prepareFromTranscript also
    // counts on that when it reads the cue sheet next.
    DubbingSidecar::withTransientWorkerLease(
        coordinator, DubbingSidecar::workerDescriptor(voicePack ? voicePack->peakBytes : 0),
        DubbingSidecar::workload(stage),
        [&] { DubbingSidecar::launch(helperPath(), arguments, project, m_processBox, onLines, token); }, token);
}

} // namespace qm
