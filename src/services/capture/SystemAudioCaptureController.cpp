// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/SystemAudioCaptureController.h"

#include "services/capture/CapturedFailure.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/TranscriptionControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/SystemAudioError.h"
#include "platform/pulse/PulseSystemAudioSource.h"
#include "services/capture/SystemAudioRecorder.h"

#include <QCollator>
#include <QPointer>

#include <algorithm>

namespace qm {

namespace {

// Drives one system-audio recording at a time, from a toggle to its transcript, with its state
// kept on the main thread. A toggle starts or stops the recorder; the stop callback hands the
// samples to a worker that calls the transcriber, and the outcome comes back as a note. m_pending
// covers the time between asking the recorder to start or stop and its answer, while m_isRecording
// says that a capture is held. Both are cleared before transcription, so a new recording may begin
// while the last one is still being transcribed. Separately, changes among the source's clients
// refresh the set of running programs.
const QString captureFailureFallback =
    QStringLiteral("System audio could not be captured. Check that the sound server is running and try again.");
const QString unexpectedStopFallback =
    QStringLiteral("System audio capture stopped. Stop to transcribe what was recorded, or discard it.");

} // namespace

SystemAudioCaptureController& SystemAudioCaptureController::shared()
{
    // Kept until the process ends: views and start-up hold references to it.
    static auto* controller = new SystemAudioCaptureController(std::make_shared<PulseSystemAudioSource>());
    return *controller;
}

SystemAudioCaptureController::SystemAudioCaptureController(std::shared_ptr<SystemAudioSource> source,
                                                           std::size_t sampleCap, QObject* parent)
    : QObject(parent), m_source(std::move(source)), m_recorder(new SystemAudioRecorder(m_source, sampleCap, this))
{
    m_levelTimer.setInterval(levelIntervalMilliseconds);
    connect(&m_levelTimer, &QTimer::timeout, this, [this] { setLevel(m_recorder->level()); });
    // A stop that was asked for can also arrive here; recorderStoppedByItself ignores it while
    // m_pending is set or once m_isRecording is cleared.
    connect(m_recorder, &SystemAudioRecorder::isRecordingChanged, this, [this] {
        if (!m_recorder->isRecording())
            recorderStoppedByItself();
    });
    // The cap works like a toggle nobody waits for, hence the empty Finished. When a stop is
    // already pending, that stop takes the samples, and a second one must not be sent.
    connect(m_recorder, &SystemAudioRecorder::sampleCapReached, this, [this] {
        if (m_isRecording && !m_pending)
            stopAndTranscribe(true, {});
    });
    refreshRunning();
    // The source is shared and may call its watcher when this controller is gone. The guarded
    // pointer is therefore tested only after the hop to the main thread, right before it is used.
    QPointer<SystemAudioCaptureController> self(this);
    m_source->watchClients([self] {
        postToMainThread([self] {
            if (self)
                self->refreshRunning();
        });
    });
}

SystemAudioCaptureController::~SystemAudioCaptureController() = default;

void SystemAudioCaptureController::toggle(const QStringList& appIDs, const QString& label, Finished finished)
{
    QM_EXPECT_MAIN_THREAD();
    toggleCapture(appIDs, label, std::move(finished));
}

void SystemAudioCaptureController::toggleAllSystemAudio(Finished finished)
{
    QM_EXPECT_MAIN_THREAD();
    // No list at all means all system audio, which is kept distinct from a list that happens to be
    // empty.
    toggleCapture(std::nullopt, allSystemAudioLabel(), std::move(finished));
}

void SystemAudioCaptureController::toggleCapture(const std::optional<QStringList>& appIDs, const QString& label,
                                                 Finished finished)
{
    // The recorder holds one capture: a second start while one is being made,
    // or a second stop of the same capture, is not passed on.
    if (m_pending) {
        // A refused toggle still completes, so a caller waiting for Finished is not left hanging;
        // the call does not tell that anything changed.
        if (finished)
            finished();
        return;
    }
    if (m_isRecording)
        stopAndTranscribe(false, std::move(finished));
    else
        start(appIDs, label, std::move(finished));
}

void SystemAudioCaptureController::start(const std::optional<QStringList>& appIDs, const QString& label,
                                         Finished finished)
{
    // Set before the recorder is asked, so that even an answer arriving within the call finds it
    // set and clears it last.
    m_pending = true;
    if (m_currentLabel != label) {
        m_currentLabel = label;
        emit currentLabelChanged();
    }
    setNote(ruledNote(QStringLiteral("Starting %@ capture…"), label), false);
    m_recorder->start(appIDs, [this, finished = std::move(finished)](std::exception_ptr failure) {
        finishStart(failure, finished);
    });
}

void SystemAudioCaptureController::finishStart(std::exception_ptr failure, const Finished& finished)
{
    m_pending = false;
    if (failure) {
        // The recorder's own failure is preferred when it has a text; the exception is converted
        // only when that text is empty.
        const CausedFailure caused =
            m_recorder->lastError().isEmpty() ? capturedFailureOf(failure) : m_recorder->lastFailure();
        QuillmarshLog::transcribe.error(QStringLiteral("System audio capture failed: ") + caused.message);
        setNote(userFacingErrorMessage(caused, captureFailureFallback), true);
        setRecording(false);
    } else {
        setRecording(true);
        // m_currentLabel is still the label given to start, because toggles are refused while
        // m_pending is set.
        setNote(ruledNote(QStringLiteral("Recording %@"), m_currentLabel), false);
        // Read once here so that the meter does not wait a full timer interval for its first
        // value.
        setLevel(m_recorder->level());
        m_levelTimer.start();
    }
    if (finished)
        finished();
}

void SystemAudioCaptureController::recorderStoppedByItself()
{
    // The stream ended without being asked: the recording so far is kept, and
    // the next toggle still transcribes it (or discard drops it).
    if (!m_isRecording || m_pending)
        return;
    // Only the metering ends. m_isRecording stays true, which is what sends the next toggle to
    // stopAndTranscribe and lets discard past its guard.
    endLevelObservation();
    setNote(userFacingErrorMessage(m_recorder->lastFailure(), unexpectedStopFallback), true);
}

void SystemAudioCaptureController::endLevelObservation()
{
    m_levelTimer.stop();
    // No further tick replaces the last reading, so without this reset it would stay on show.
    setLevel(0);
}

void SystemAudioCaptureController::stopAndTranscribe(bool reachedCap, Finished finished)
{
    m_pending = true;
    setNote(ruledNote(QStringLiteral("Stopping %@…"), m_currentLabel), false);
    m_recorder->stop([this, reachedCap, finished = std::move(finished)](std::vector<float> samples) mutable {
        m_pending = false;
        setRecording(false);
        endLevelObservation();
        // Exactly minimumSamples is enough; one sample fewer ends here, and the transcriber is not
        // called.
        if (samples.size() < minimumSamples) {
            setNote(ruledNote(QStringLiteral("Too short to transcribe.")), false);
            if (finished)
                finished();
            return;
        }
        transcribe(std::move(samples), reachedCap, std::move(finished));
    });
}

void SystemAudioCaptureController::transcribe(std::vector<float> samples, bool reachedCap, Finished finished)
{
    // A copy, because a capture started during the transcription may change m_currentLabel before
    // the outcome is reported.
    const QString label = m_currentLabel;
    setNote(ruledNote(QStringLiteral("Transcribing %@…"), label), false);
    if (!m_transcriber) {
        setNote(ruledNote(QStringLiteral("No transcription service."), {},
                          QStringLiteral("Speech processing is not ready. Try again after setup finishes.")),
                true);
        if (finished)
            finished();
        return;
    }
    // The worker owns the samples and has its own copies of the label and the transcriber pointer,
    // so it reads no member of this controller. The transcriber itself must outlive the run.
    m_transcriptions.start(
        this,
        [transcriber = m_transcriber, samples = std::move(samples), label](std::stop_token stop) mutable {
            Transcription outcome;
            try {
                // Saved to the library in the language of the settings, and not marked as live
                // since the recording is finished. A label "Music" gives the source name "Music
                // capture".
                outcome.text = transcriber->transcribe(std::move(samples), label + QStringLiteral(" capture"), true,
                                                       std::nullopt, false, false, std::move(stop));
            } catch (const CancellationError&) {
                // Failures travel back as data: the text stays unset, which is how
                // finishTranscription tells them from a transcript that is merely empty.
                outcome.cancelled = true;
            } catch (const std::exception& error) {
                outcome.failure = QString::fromUtf8(error.what());
            } catch (...) {
                outcome.failure = QStringLiteral("Unknown error");
            }
            return outcome;
        },
        [this, label, reachedCap, finished = std::move(finished)](const Transcription& outcome) {
            finishTranscription(label, reachedCap, outcome.text, outcome.cancelled, outcome.failure);
            if (finished)
                finished();
        });
}

void SystemAudioCaptureController::finishTranscription(const QString& label, bool reachedCap,
                                                       std::optional<QString> text, bool cancelled,
                                                       const QString& failure)
{
    if (!text) {
        // The service's own progress note tells how it ended; this note does
        // not claim a saved transcript.
        if (cancelled) {
            if (m_transcriber)
                m_transcriber->setProgressNote(localized(QStringLiteral("Cancelled")));
        } else {
            QuillmarshLog::transcribe.error(QStringLiteral("Interactive transcription failed: ") + failure);
            if (m_transcriber)
                m_transcriber->setProgressNote(formatPlaceholders(localized(QStringLiteral("Failed: %@")), {failure}));
        }
        // A capture that is recording by now has its own note on show, which must stay. Otherwise
        // the "Transcribing…" note is cleared.
        if (!m_isRecording)
            setNote({}, false);
        return;
    }
    // A transcript of nothing but white space counts as no speech.
    QString note = text->trimmed().isEmpty()
                       ? ruledNote(QStringLiteral("No speech detected — nothing was saved."))
                       : ruledNote(QStringLiteral("%@ transcription saved to the Library."), label);
    // The limit goes in front of the result, as in "Recording reached the 2-hour limit and was
    // stopped. Music transcription saved to the Library."
    if (reachedCap)
        note = ruledNote(QStringLiteral("Recording reached the 2-hour limit and was stopped.")) + QLatin1Char(' ') + note;
    setNote(note, false);
}

void SystemAudioCaptureController::discard(Finished finished)
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_isRecording || m_pending) {
        if (finished)
            finished();
        return;
    }
    m_pending = true;
    // Discarding needs the same stop as transcribing; the samples are simply let go when the
    // callback returns.
    m_recorder->stop([this, finished = std::move(finished)](std::vector<float>) {
        m_pending = false;
        setRecording(false);
        endLevelObservation();
        setNote(ruledNote(QStringLiteral("Recording discarded — nothing was saved.")), false);
        if (finished)
            finished();
    });
}

bool SystemAudioCaptureController::isAnyRunning(const QStringList& appIDs) const
{
    QM_EXPECT_MAIN_THREAD();
    // Answers from the set kept by refreshRunning without asking the source; an empty list gives
    // false.
    return std::any_of(appIDs.begin(), appIDs.end(), [this](const QString& id) { return m_runningBundleIDs.contains(id); });
}

QList<RunningAppEntry> SystemAudioCaptureController::runningApps() const
{
    QM_EXPECT_MAIN_THREAD();
    QList<RunningAppEntry> entries;
    QSet<QString> listed;
    // Asks the source afresh and takes only clients that own playback, whereas refreshRunning
    // counts every client with an id. The first such connection of a program decides its name and
    // icon.
    for (const SystemAudioClient& client : m_source->clients()) {
        // A program may hold several connections; it is listed once.
        if (!client.ownsPlayback || client.appID.isEmpty() || listed.contains(client.appID))
            continue;
        listed.insert(client.appID);
        RunningAppEntry entry;
        entry.bundleID = client.appID;
        entry.name = client.name.isEmpty() ? client.appID : client.name;
        entry.iconName = client.iconName;
        if (!client.iconName.isEmpty())
            entry.icon = QIcon::fromTheme(client.iconName);
        entries.append(entry);
    }
    QCollator collator{QLocale(interfaceLanguageCode())};
    // Names are ordered by the rules of the interface language, and programs with equal names keep
    // the source's order.
    std::stable_sort(entries.begin(), entries.end(), [&collator](const RunningAppEntry& a, const RunningAppEntry& b) {
        return collator.compare(a.name, b.name) < 0;
    });
    return entries;
}

void SystemAudioCaptureController::refreshRunning()
{
    QM_EXPECT_MAIN_THREAD();
    QSet<QString> ids;
    for (const SystemAudioClient& client : m_source->clients())
        if (!client.appID.isEmpty())
            ids.insert(client.appID);
    // A second connection of a program already in the set changes nothing here, so no signal is
    // sent.
    if (ids == m_runningBundleIDs)
        return;
    m_runningBundleIDs = ids;
    emit runningBundleIDsChanged();
}

QStringList SystemAudioCaptureController::runningBundleIDList() const
{
    QM_EXPECT_MAIN_THREAD();
    QStringList ids(m_runningBundleIDs.begin(), m_runningBundleIDs.end());
    // A QSet has no defined order; sorting gives the same list for the same programs.
    ids.sort();
    return ids;
}

QString SystemAudioCaptureController::ruledNote(const QString& english, const QString& label,
                                                const QString& fallback) const
{
    const QString text = formatPlaceholders(localized(english), {label});
    // The fallback replaces the text only when one is given, model names are hidden and the
    // finished text holds technical detail. The check comes after the label is filled in, so a
    // label can trigger it too.
    if (fallback.isEmpty() || SettingsKeys::showModelNames.read() || !containsTechnicalDetail(text))
        return text;
    return localized(fallback);
}

void SystemAudioCaptureController::setNote(const QString& note, bool failure)
{
    // Both parts are compared: the same words turning from a plain note into a failure must still
    // be announced.
    if (m_note == note && m_noteIsFailure == failure)
        return;
    m_note = note;
    m_noteIsFailure = failure;
    emit noteChanged();
}

void SystemAudioCaptureController::setRecording(bool recording)
{
    if (m_isRecording == recording)
        return;
    // Stored before the signal, so listeners that read the state back get the new value.
    m_isRecording = recording;
    emit isRecordingChanged();
}

void SystemAudioCaptureController::setLevel(float level)
{
    // Ticks that bring the same level, such as 0 after 0, send no signal.
    if (m_level == level)
        return;
    m_level = level;
    emit levelChanged();
}

} // namespace qm
