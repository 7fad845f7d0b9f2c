// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/ListeningSessionController.h"

#include "base/SerialWorkQueue.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/roles/ProductHealthControl.h"
#include "core/roles/TranscriptionControl.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/LiveSpeechSession.h"
#include "platform/desktop/GlobalChordHotkey.h"
#include "services/capture/CapturedFailure.h"
#include "services/capture/FailureDescription.h"
#include "services/listen/ChunkRecognition.h"
#include "services/listen/ListenEngineCheck.h"
#include "services/listen/ListenMicrophone.h"
#include "services/listen/ListenSystemAudio.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace qm {

namespace {

// Captures the system's sound, the microphone or both, and sends the mixed audio to recognition
// chunk by chunk. A start runs from the engine check through `startSources` to `beginSession`, or
// leaves by `refuseStart`. A tick gathers the system's audio, adds the microphone's and ends in
// `finishTick`; a stop closes the recorders before `finishStop` sends the last chunk. These steps
// may wait for callbacks, so the starting, listening, stopping and ticking flags keep them apart,
// and callbacks hold a `QPointer` in case the controller has gone. `attach` must come before
// `start`, which is refused without a transcription service.
const QString notLoadedText = QStringLiteral("Speech engine is not loaded — open Settings → Models & Quality.");

// The text is translated while it still holds its placeholder, so the lookup sees a fixed key
// whatever `detail` says.
QString filled(const QString& key, const QString& detail)
{
    QString text = localized(key);
    return text.replace(QStringLiteral("%@"), detail);
}

// Two sources of one tick play at the same time: their samples are summed
// sample by sample (the shorter counts as silence beyond its end) and kept
// within the float range, so the chunk lasts as long as the longer source.
std::vector<float> mixed(std::vector<float> system, const std::vector<float>& mic)
{
    // Example: system {0.75, 0.5} and microphone {0.5} give {1.0, 0.5}, the first sum of 1.25
    // being clamped. With an empty system buffer the result is the microphone's audio alone.
    if (system.size() < mic.size())
        system.resize(mic.size(), 0.0f);
    for (std::size_t i = 0; i < mic.size(); ++i)
        system[i] = std::clamp(system[i] + mic[i], -1.0f, 1.0f);
    return system;
}

// Rounds to one decimal for the usage event: 12.34 becomes 12.3. A negative value, as a clock set
// back would give, becomes 0.
double oneDecimal(double value)
{
    return std::round(std::max(0.0, value) * 10.0) / 10.0;
}

} // namespace

// The chord takes the hotkey out of `m_deps`, so `m_deps` has to be initialised before `m_chord`;
// afterwards `m_deps.hotkey` holds nothing to use.
ListeningSessionController::ListeningSessionController(Dependencies dependencies, QObject* parent)
    : m_deps(std::move(dependencies)), m_chord(std::move(m_deps.hotkey)), m_worker(std::make_shared<SerialWorkQueue>())
{
    setParent(parent);
    connect(&m_timer, &QTimer::timeout, this, &ListeningSessionController::tick);
    m_waitWatch.setInterval(waitCheckMilliseconds);
    connect(&m_waitWatch, &QTimer::timeout, this, &ListeningSessionController::checkWaiting);
}

ListeningSessionController::~ListeningSessionController() = default;

void ListeningSessionController::attach()
{
    m_transcription = m_deps.transcription;
}

// The key and modifiers are read from the settings at this call, so a changed chord takes effect
// when this is called again.
bool ListeningSessionController::registerHotkey()
{
    QPointer<ListeningSessionController> self(this);
    return m_chord.bind(SettingsKeys::listenHotkeyKey.read(*m_deps.defaults), SettingsKeys::listenHotkeyMods.read(*m_deps.defaults),
                        [self] {
                            if (self)
                                self->toggle();
                        });
}

void ListeningSessionController::toggle()
{
    // During either transition `m_isListening` still tells the old state, so a press is dropped
    // rather than queued.
    if (m_isStarting || m_isStopping)
        return;
    if (m_isListening)
        stop();
    else
        start();
}

void ListeningSessionController::start()
{
    if (m_isListening || m_isStarting)
        return;
    // Set before the engine check, whose answer may come later, so a second `start` in between is
    // turned away. `refuseStart` and `beginSession` are the two ways out, and both clear it.
    m_isStarting = true;
    publish();
    if (!m_transcription) {
        refuseStart(localized(notLoadedText), {localized(notLoadedText)});
        return;
    }
    QPointer<ListeningSessionController> self(this);
    checkListenEngine(m_deps.readiness, *m_deps.defaults, *m_worker, [self](bool ready) {
        if (!self)
            return;
        if (!ready) {
            self->refuseNotReady();
            return;
        }
        // The old error goes once the engine is known to be ready; a refusal replaces it with its
        // own.
        self->m_lastError.reset();
        self->setStatus(localized(QStringLiteral("Starting…")));
        self->startSources();
    });
}

void ListeningSessionController::refuseStart(const QString& status, CausedFailure lastError)
{
    m_status = status;
    m_lastError = std::move(lastError);
    m_isStarting = false;
    publish();
}

// Tells an engine that is still loading, where trying again helps, from one that is not loaded,
// where the user has to open the settings.
void ListeningSessionController::refuseNotReady()
{
    const bool loading = m_deps.readiness.isLoadingModel();
    recordEvent(QStringLiteral("feature.blocked"), {},
                {{QStringLiteral("feature"), QStringLiteral("listenMode")},
                 {QStringLiteral("reason"), loading ? QStringLiteral("model.stillLoading") : QStringLiteral("model.notLoaded")}});
    if (loading) {
        refuseStart(localized(QStringLiteral("Speech engine still loading…")),
                    {localized(QStringLiteral("Speech engine is still loading — try again in a moment."))});
        return;
    }
    const QString text = localized(notLoadedText);
    // The engine's note is its own status words: read once here for a cause.
    const CausedFailure note = causedFailureOfWords(m_deps.readiness.engineNote());
    // The status stays short while the last error adds the engine's note in brackets: a note "Disk
    // full" gives the text followed by " (Disk full)". An empty note adds no brackets.
    refuseStart(text, {note.message.isEmpty() ? text : text + QStringLiteral(" (") + note.message + QStringLiteral(")"),
                       note.cause});
}

void ListeningSessionController::startSources()
{
    const bool captureMic = SettingsKeys::listenCaptureMic.read(*m_deps.defaults);
    // With both switches off Listen mode still hears the system.
    const bool captureSystem = SettingsKeys::listenCaptureSystem.read(*m_deps.defaults) || !captureMic;
    // Reached with false just when the microphone is switched on and the system's sound off.
    if (!captureSystem) {
        startMicrophoneAlone();
        return;
    }
    std::shared_ptr<ListenSystemAudio> recorder(m_deps.makeSystemAudio());
    QPointer<ListeningSessionController> self(this);
    // The callback holds the recorder, so it stays alive until the answer comes. It becomes
    // `m_system` only after it has started; a failed one never does.
    recorder->start([self, recorder, captureMic](std::exception_ptr failure) {
        if (!self)
            return;
        if (failure) {
            self->recordEvent(QStringLiteral("job.transcribe.failed"), {},
                              {{QStringLiteral("source"), QStringLiteral("system")},
                               {QStringLiteral("code"), QStringLiteral("capture.systemAudioFailed")}});
            const CausedFailure captured = capturedFailureOf(failure);
            // The recorder's own error text is preferred, and the exception's message stands in
            // when that is empty.
            const QString detail = recorder->lastError().isEmpty() ? captured.message : recorder->lastError();
            const QString text = filled(QStringLiteral("System audio capture failed: %@"), detail);
            self->refuseStart(text, {text, captured.cause});
            return;
        }
        self->m_system = recorder;
        std::optional<CausedFailure> micFailure;
        if (captureMic)
            micFailure = self->startMicrophone();
        // A microphone failure does not refuse the start here, because the system's sound is
        // already running. Its message goes into the status instead.
        self->beginSession(micFailure ? std::optional(micFailure->message) : std::nullopt);
    });
}

std::optional<CausedFailure> ListeningSessionController::startMicrophone()
{
    // `m_mic` is set only after a start that reported no failure, so code that finds it set can
    // rely on a capture having been asked for.
    std::shared_ptr<ListenMicrophone> recorder(m_deps.makeMicrophone());
    if (std::optional<CausedFailure> failure = startCapture(*recorder))
        return failure;
    m_mic = std::move(recorder);
    return std::nullopt;
}

// Starts `recorder` on the chosen microphone; the failure's description when
// it reported one before returning. A later failure loses the microphone.
std::optional<CausedFailure> ListeningSessionController::startCapture(ListenMicrophone& recorder)
{
    ListenMicrophone* raw = &recorder;
    m_micStartFailure.reset();
    // Separates the two times at which the callback may run. While this is true, a failure
    // reported from inside `start` becomes the return value; after that the same callback goes to
    // `micFailedLater`. The raw pointer it carries is only compared there, never dereferenced.
    m_startingMic = true;
    QPointer<ListeningSessionController> self(this);
    recorder.start(SettingsKeys::microphoneUID.read(*m_deps.defaults), [self, raw](std::exception_ptr failure) {
        if (!self)
            return;
        if (self->m_startingMic)
            self->m_micStartFailure = capturedFailureOf(failure);
        else
            self->micFailedLater(raw, failureDescription(failure));
    });
    m_startingMic = false;
    // Takes the failure out of the member, so it is handed over once.
    return std::exchange(m_micStartFailure, std::nullopt);
}

void ListeningSessionController::startMicrophoneAlone()
{
    // With no other source to fall back on, a failed microphone refuses the whole start.
    if (const std::optional<CausedFailure> failure = startMicrophone()) {
        recordEvent(QStringLiteral("job.transcribe.failed"), {},
                    {{QStringLiteral("source"), QStringLiteral("mic")}, {QStringLiteral("code"), QStringLiteral("mic.unavailable")}});
        const QString text = filled(QStringLiteral("Microphone failed: %@"), failure->message);
        refuseStart(text, {text, failure->cause});
        return;
    }
    beginSession(std::nullopt);
}

void ListeningSessionController::beginSession(const std::optional<QString>& micFailure)
{
    // The previous session's report, still waiting for its last chunk, goes
    // before its counters are reset.
    if (m_sessionReportPending)
        endStoppedSession();
    // The caller has already set `m_system` and `m_mic`; the label and tag are worked out from
    // them.
    updateSources();
    // Chunks of an earlier session that are still being recognised were given the old id, so the
    // new one sets this transcript apart from them.
    m_transcriptEpoch = QUuid::createUuid();
    m_liveSession = std::make_shared<LiveSpeechSession>();
    m_chunks.clear();
    m_totalChunksTranscribed = 0;
    m_totalSecondsCaptured = 0;
    m_pinnedLanguage.reset();
    m_sessionStartedAt = m_deps.clock();
    m_sessionQuestionAsked = false;
    m_isListening = true;
    m_status = micFailure ? filled(QStringLiteral("Listening (mic failed: %@ — system audio only)"), *micFailure)
                          : localized(QStringLiteral("Listening"));
    // The timer begins with the first chunk's interval, and `tick` then changes it to the regular
    // one.
    m_timer.start(firstChunkSeconds * 1000);
    m_isStarting = false;
    // Signalled last, so listeners see the new session with its fields already set.
    publish();
}

// The label and the usage tag follow the recorders that run.
void ListeningSessionController::updateSources()
{
    // Has to run after a recorder is set or dropped during a session. `finishStop` clears the
    // label but leaves the tag, because the usage event is recorded later and still needs it.
    if (m_system && m_mic) {
        m_sourceLabel = localized(QStringLiteral("System + Mic"));
        m_sessionSourceTag = QStringLiteral("both");
    } else if (m_mic) {
        m_sourceLabel = localized(QStringLiteral("Microphone"));
        m_sessionSourceTag = QStringLiteral("mic");
    } else if (m_system) {
        m_sourceLabel = localized(QStringLiteral("System audio"));
        m_sessionSourceTag = QStringLiteral("system");
    } else {
        m_sourceLabel = QStringLiteral("—");
        m_sessionSourceTag = QStringLiteral("none");
    }
}

// A microphone whose capture could not begin after its start returned is lost
// the same way as one that went away during the session.
void ListeningSessionController::micFailedLater(ListenMicrophone* recorder, const QString& description)
{
    // The pointer test ignores a report from a recorder that has been replaced or dropped since.
    // The flags ignore one that arrives outside a running session.
    if (!m_isListening || m_isStopping || m_mic.get() != recorder)
        return;
    micLost(description);
}

void ListeningSessionController::micLost(const QString& description)
{
    m_mic.reset();
    updateSources();
    // With the system's sound still running the session goes on without the microphone; otherwise
    // it has no source left and ends.
    if (m_system) {
        setStatus(filled(QStringLiteral("Listening (mic lost: %@ — system audio only)"), description));
        return;
    }
    // Joined as it stands: the error's description sits between two fixed pieces.
    const QString message = QStringLiteral("⚠️ Mic lost: ") + description + QStringLiteral(". Listen Mode stopped.");
    recordEvent(QStringLiteral("job.transcribe.failed"), {},
                {{QStringLiteral("source"), QStringLiteral("mic")}, {QStringLiteral("code"), QStringLiteral("capture.micLost")}});
    m_tickSamples.clear();
    endSessionWith(message);
}

// Ends the session because its last source is gone; `message` replaces
// "Stopped" once the stop has ended.
void ListeningSessionController::endSessionWith(const QString& message)
{
    // Has to be set before `stop`: without a system recorder `stop` runs `finishStop` before it
    // returns, and that is where the message is read.
    m_statusAfterStop = message;
    // The tick that found the loss does not go on to `finishTick`, so its flag is cleared here.
    m_isTicking = false;
    stop();
}

void ListeningSessionController::tick()
{
    // After the shorter first chunk, the timer keeps the full interval.
    if (m_timer.isActive() && m_timer.interval() != chunkIntervalSeconds * 1000)
        m_timer.start(chunkIntervalSeconds * 1000);
    // A tick that comes while the previous one is still waiting or being recognised does nothing.
    // The audio stays in the recorders, and a later tick takes it as one longer chunk.
    if (!m_isListening || m_isTicking || m_isStopping)
        return;
    // Kept from the start of the tick: if the transcript is cleared while the system recorder
    // restarts, this audio still carries the id it was gathered under.
    m_tickEpoch = m_transcriptEpoch;
    m_isTicking = true;
    m_tickSamples.clear();
    QPointer<ListeningSessionController> self(this);
    tickSystem([self] {
        if (!self || !self->m_isTicking)
            return;
        if (!self->tickMicrophone())
            return;
        self->finishTick();
    });
}

// Calls `next` at once when there is no system recorder or it is still running. A recorder that
// stopped by itself is replaced first, and `next` waits for that.
void ListeningSessionController::tickSystem(Done next)
{
    if (!m_system)
        return next();
    if (m_system->isRecording()) {
        m_liveLevel = m_system->level();
        m_tickSamples = m_system->takeSamples();
        return next();
    }
    const QString error = m_system->lastError().isEmpty() ? localized(QStringLiteral("the system audio stream stopped"))
                                                          : m_system->lastError();
    setStatus(filled(QStringLiteral("⚠️ System audio died: %@ — restarting…"), error));
    std::shared_ptr<ListenSystemAudio> fresh(m_deps.makeSystemAudio());
    QPointer<ListeningSessionController> self(this);
    // `m_isTicking` stays true until the fresh recorder answers, so timer ticks in the meantime
    // cannot start a second restart.
    fresh->start([self, fresh, next](std::exception_ptr failure) {
        if (self)
            self->systemRestarted(fresh, failure, next);
    });
}

void ListeningSessionController::systemRestarted(const std::shared_ptr<ListenSystemAudio>& fresh,
                                                 std::exception_ptr failure, Done next)
{
    // The session was stopped while the fresh recorder was starting. It never became `m_system`,
    // so `finishStop` could not release it and it has to be stopped here.
    if (!m_isListening || m_isStopping) {
        m_isTicking = false;
        fresh->stop([] {});
        return;
    }
    if (!failure) {
        // What the stopped recorder still held is dropped with it.
        m_system = fresh;
        setStatus(localized(QStringLiteral("Listening")));
        return next();
    }
    const QString detail = fresh->lastError().isEmpty() ? failureDescription(failure) : fresh->lastError();
    const QString lost =
        filled(QStringLiteral("⚠️ System audio capture lost: %@ Stop and start Listen Mode to retry."), detail);
    m_system.reset();
    updateSources();
    setStatus(lost);
    // The microphone can carry the session alone, so the tick goes on with it.
    if (m_mic)
        return next();
    recordEvent(QStringLiteral("job.transcribe.failed"), {},
                {{QStringLiteral("source"), QStringLiteral("system")},
                 {QStringLiteral("code"), QStringLiteral("capture.systemAudioLost")}});
    m_tickSamples.clear();
    // Passed on again because `finishStop` would otherwise replace the status just set with
    // "Stopped".
    endSessionWith(lost);
}

// Adds the microphone's audio to the tick; false when losing it ended the session.
bool ListeningSessionController::tickMicrophone()
{
    if (!m_mic)
        return true;
    std::vector<float> heard;
    if (m_mic->isCapturing()) {
        heard = m_mic->drainSamples();
    } else {
        // The input no longer delivers: what it still held is kept in `heard`, and the same
        // recorder is started again. If that fails while the system's sound runs, `heard` still
        // goes into this tick.
        heard = m_mic->stop();
        if (const std::optional<CausedFailure> failure = startCapture(*m_mic)) {
            const bool sessionEnds = !m_system;
            micLost(failure->message);
            if (sessionEnds)
                return false;
        }
    }
    // Audio heard while chat dictation borrows the microphone is the user's
    // dictation, not what Listen mode keeps: dropped on every path.
    if (!m_micSuspendedForDictation)
        m_tickSamples = mixed(std::move(m_tickSamples), heard);
    return true;
}

void ListeningSessionController::finishTick()
{
    std::vector<float> samples = std::move(m_tickSamples);
    m_tickSamples.clear();
    publish(); // the level
    // Audio of exactly the minimum length is dropped too. It is not carried over, as the
    // recorders' buffers have already been emptied.
    if (samples.size() <= tickMinimumSamples) {
        m_isTicking = false;
        return;
    }
    QPointer<ListeningSessionController> self(this);
    transcribeChunk(std::move(samples), m_tickEpoch, [self] {
        if (!self)
            return;
        // The flag is held until recognition is done, so a session's ticks never have two chunks
        // in recognition at once.
        self->m_isTicking = false;
        self->leaveNoListeningNote();
    });
}

std::vector<float> ListeningSessionController::takeMicrophone(bool stopping)
{
    if (!m_mic)
        return {};
    // The recorder is emptied even when the audio is then thrown away; otherwise the dictated
    // words would turn up in a later chunk.
    std::vector<float> heard = stopping ? m_mic->stop() : m_mic->drainSamples();
    if (m_micSuspendedForDictation)
        heard.clear();
    return heard;
}

// Closes the capture first and only then recognises the last audio: the
// recorders never wait on a recogniser or on other work ahead of it in the
// compute queue. The last chunk is appended when its text comes, as a tick's
// chunk that was in flight at the stop is.
void ListeningSessionController::stop()
{
    if (!m_isListening || m_isStopping)
        return;
    m_isStopping = true;
    // Taken now because the capture may close later, and the last chunk belongs to the transcript
    // as it stands at the stop.
    const QUuid epoch = m_transcriptEpoch;
    m_timer.stop();
    // The system's samples are taken before its recorder is stopped, since its `stop` hands none
    // back. The microphone's `stop` does, so that one ends in the same step.
    std::vector<float> system = m_system ? m_system->takeSamples() : std::vector<float>();
    std::vector<float> last = mixed(std::move(system), takeMicrophone(true));
    if (last.size() <= stopMinimumSamples)
        last.clear();
    QPointer<ListeningSessionController> self(this);
    auto closed = [self, last = std::move(last), epoch]() mutable {
        if (self)
            self->finishStop(std::move(last), epoch);
    };
    // Without a system recorder there is nothing to wait for, and the whole stop ends inside this
    // call. Otherwise `m_isStopping` stays true until the callback, which keeps ticks and a second
    // stop out.
    if (!m_system)
        return closed();
    m_system->stop(std::move(closed));
}

void ListeningSessionController::finishStop(std::vector<float> last, QUuid epoch)
{
    QuillmarshLog::listen.debug(QStringLiteral("Listen capture closed"));
    m_system.reset();
    m_mic.reset();
    m_isListening = false;
    m_isStopping = false;
    m_liveLevel = 0;
    m_sourceLabel.clear();
    m_status = m_statusAfterStop.value_or(localized(QStringLiteral("Stopped")));
    m_statusAfterStop.reset();
    publish();
    // Too little audio was left for a last chunk, so the session can be reported at once.
    if (last.empty()) {
        m_liveSession.reset();
        return endStoppedSession();
    }
    // The session's usage event counts the last chunk: it waits for it.
    m_sessionReportPending = true;
    QPointer<ListeningSessionController> self(this);
    transcribeChunk(std::move(last), epoch, [self] {
        if (!self)
            return;
        self->leaveNoListeningNote();
        // A new session or a cleared transcript may have sent the report already. Whichever comes
        // first clears the flag, so this late answer does not end the session again.
        if (self->m_sessionReportPending)
            self->endStoppedSession();
    });
    // The last chunk holds the session until it is heard; no other will.
    m_liveSession.reset();
}

// The stopped session's usage event, once its last chunk (if any) is done.
void ListeningSessionController::endStoppedSession()
{
    m_sessionReportPending = false;
    leaveNoListeningNote();
    recordSessionTelemetry();
}

// Each recognised chunk leaves the service's note at "Listening…"; one that
// ends after the session stopped must not leave a job that looks alive.
void ListeningSessionController::leaveNoListeningNote()
{
    // While a session is listening the note is its own and stays.
    if (!m_isListening && m_transcription)
        ChunkRecognition::endSession(*m_transcription);
}

void ListeningSessionController::recordSessionTelemetry()
{
    if (!m_sessionStartedAt)
        return;
    const QDateTime startedAt = *m_sessionStartedAt;
    // The start time is taken out before the event is recorded, so another call for the same
    // session reports nothing.
    m_sessionStartedAt.reset();
    // Measured up to this report, so it includes the wait for the last chunk. Example: 90,250 ms
    // gives 90.25 s, reported as 90.3.
    const double seconds = double(startedAt.msecsTo(m_deps.clock())) / 1000.0;
    recordEvent(QStringLiteral("listen.session"),
                {{QStringLiteral("seconds"), oneDecimal(seconds)},
                 {QStringLiteral("capturedSeconds"), oneDecimal(m_totalSecondsCaptured)},
                 {QStringLiteral("chunks"), double(m_totalChunksTranscribed)}},
                {{QStringLiteral("source"), m_sessionSourceTag},
                 {QStringLiteral("asked"), m_sessionQuestionAsked ? QStringLiteral("yes") : QStringLiteral("no")}});
    m_sessionQuestionAsked = false;
}

void ListeningSessionController::recordEvent(const QString& name, const QMap<QString, double>& numbers,
                                             const QMap<QString, QString>& tags)
{
    // The receiver is looked up at each event; when there is none the event is dropped.
    if (ProductHealthControl* health = m_deps.productHealth())
        health->recordTelemetryEvent(name, numbers, tags);
}

void ListeningSessionController::clearTranscript()
{
    // A waiting report reads the counters, so it goes out before they are set to zero.
    if (m_sessionReportPending)
        endStoppedSession();
    m_transcriptEpoch = QUuid::createUuid();
    // What the recorders hold was heard before the clearing, so it is thrown away. Capture itself
    // goes on.
    if (m_system)
        m_system->takeSamples();
    if (m_mic)
        m_mic->drainSamples();
    m_chunks.clear();
    m_totalChunksTranscribed = 0;
    m_totalSecondsCaptured = 0;
    m_lastTranscriptionAt.reset();
    m_lastChunkLatencySec = 0;
    m_pinnedLanguage.reset();
    if (m_deps.readingPosition)
        m_deps.readingPosition(std::nullopt);
    publish();
}

QString ListeningSessionController::transcriptText() const
{
    QStringList texts;
    for (const Chunk& chunk : m_chunks)
        texts.append(chunk.text);
    QString text = texts.join(QLatin1Char(' '));
    // A chunk's own space at its edge meets the joining one: "one " and "two" give "one  two",
    // which becomes "one two". An empty chunk between two others leaves such a pair as well.
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text.trimmed();
}

void ListeningSessionController::setStatus(const QString& status)
{
    m_status = status;
    publish();
}

void ListeningSessionController::clearLastError()
{
    // With nothing to clear, listeners are not signalled.
    if (!m_lastError)
        return;
    m_lastError.reset();
    publish();
}

// One signal stands for all the published fields, so callers set everything that belongs together
// before calling this.
void ListeningSessionController::publish()
{
    emit changed();
}

} // namespace qm
