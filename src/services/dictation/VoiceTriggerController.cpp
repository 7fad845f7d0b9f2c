// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/VoiceTriggerController.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "base/SerialWorkQueue.h"
#include "base/WindowEnergies.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/AskBarControl.h"
#include "core/roles/TranscriptionControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/desktop/SystemSounds.h"
#include "services/capture/CapturedFailure.h"
#include "services/dictation/AudioRecorder.h"

#include <QPointer>
#include <QStringList>

namespace qm {

namespace {

// "voiceTrigger.words" split at commas, each piece trimmed of spaces and tabs
// and lower-cased, empty pieces dropped; read afresh for every check.
QStringList voiceTriggerWords(const UserDefaults& defaults)
{
    QStringList words;
    for (QString piece : SettingsKeys::voiceTriggerWordsRaw.read(defaults).split(QLatin1Char(','))) {
        qsizetype begin = 0;
        qsizetype end = piece.size();
        while (begin < end && (piece.at(begin) == u' ' || piece.at(begin) == u'\t'))
            ++begin;
        while (end > begin && (piece.at(end - 1) == u' ' || piece.at(end - 1) == u'\t'))
            --end;
        piece = piece.mid(begin, end - begin).toLower();
        if (!piece.isEmpty())
            words.append(piece);
    }
    return words;
}

bool isLetterOrNumber(QChar c)
{
    return c.isLetterOrNumber();
}

} // namespace

VoiceTriggerController::VoiceTriggerController(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_worker(std::make_shared<SerialWorkQueue>())
{
    m_timer.setInterval(stepInterval);
    connect(&m_timer, &QTimer::timeout, this, &VoiceTriggerController::tick);
}

VoiceTriggerController::~VoiceTriggerController() = default;

bool VoiceTriggerController::containsWakeWord(const QString& text, const QString& word)
{
    if (word.isEmpty())
        return false;
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype after = at + word.size();
        const bool startsClean = at == 0 || !isLetterOrNumber(text.at(at - 1));
        const bool endsClean = after >= text.size() || !isLetterOrNumber(text.at(after));
        if (startsClean && endsClean)
            return true;
    }
    return false;
}

void VoiceTriggerController::start()
{
    if (m_isActive)
        return;
    m_recorder = std::make_unique<AudioRecorder>(m_deps.microphone);
    const std::uint64_t run = ++m_run;
    QPointer<VoiceTriggerController> self(this);
    m_recorder->start(SettingsKeys::microphoneUID.read(*m_deps.defaults), [self, run](std::exception_ptr failure) {
        if (self && self->m_run == run)
            self->microphoneFailed(failure, QStringLiteral("VoiceTrigger: mic start failed: "));
    });
    m_isActive = true;
    m_backlog.clear();
    setStatus(localized(QStringLiteral("Listening for wake word")));
    m_timer.start();
}

void VoiceTriggerController::microphoneFailed(std::exception_ptr error, const QString& logPrefix)
{
    const CausedFailure failure = capturedFailureOf(error);
    QuillmarshLog::listen.error(logPrefix + failure.message);
    stop();
    setStatus(userFacingErrorMessage(failure, QStringLiteral("Chosen microphone — unavailable")));
}

void VoiceTriggerController::stop()
{
    m_timer.stop();
    ++m_run; // a step still running finds its run over
    m_ticking = false;
    if (m_recorder && m_recorder->isRecording())
        m_recorder->stop();
    m_recorder.reset();
    m_isActive = false;
    m_captureCountdown = 0;
    m_questionSamples.clear();
    m_backlog.clear();
    setStatus(QStringLiteral("Off"));
}

void VoiceTriggerController::pauseForDictation()
{
    if (!m_isActive)
        return;
    m_suspendedForDictation = true;
    stop();
    setStatus(localized(QStringLiteral("Paused while you dictate")));
}

void VoiceTriggerController::resumeAfterDictation()
{
    if (!m_suspendedForDictation)
        return;
    m_suspendedForDictation = false;
    if (SettingsKeys::voiceTriggerEnabled.read(*m_deps.defaults))
        start();
    else
        setStatus(QStringLiteral("Off"));
}

bool VoiceTriggerController::engineReady() const
{
    const SpeechEngineReadiness& r = m_deps.readiness;
    if (r.whisperReady())
        return true;
    switch (transcriptionEngineKindFromRaw(SettingsKeys::transcriptionEngineRaw.read(*m_deps.defaults))
                .value_or(TranscriptionEngineKind::whisper)) {
    case TranscriptionEngineKind::whisper:
        return SettingsKeys::autoRouteRussianToGigaAM.read(*m_deps.defaults) && r.nemotronUsable();
    case TranscriptionEngineKind::gigaamV3:
        return r.hasVerifiedInventory() && r.ctcInstalled();
    case TranscriptionEngineKind::nemotron35:
        return r.nemotronUsable();
    case TranscriptionEngineKind::appleSpeech:
        // The system engine ships with the application and needs no load.
        return true;
    case TranscriptionEngineKind::qwen3asr:
        return false;
    }
    return false;
}

void VoiceTriggerController::tick()
{
    if (!m_isActive || m_ticking || !m_recorder || !m_deps.transcription)
        return;
    m_ticking = true;
    const TranscriptionEngineKind engine =
        transcriptionEngineKindFromRaw(SettingsKeys::transcriptionEngineRaw.read(*m_deps.defaults))
            .value_or(TranscriptionEngineKind::whisper);
    const bool autoRoute = SettingsKeys::autoRouteRussianToGigaAM.read(*m_deps.defaults);
    if (SpeechEngineReadiness::needsInventory(engine, autoRoute, LanguageChoice::auto_)
        && !m_deps.readiness.hasVerifiedInventory()) {
        QPointer<VoiceTriggerController> self(this);
        const std::uint64_t run = m_run;
        m_deps.readiness.scanInventory([self, run] {
            if (self && self->m_run == run && self->m_isActive)
                self->continueTick();
        });
        return;
    }
    continueTick();
}

void VoiceTriggerController::continueTick()
{
    // Every step is drained, ready or not; the backlog keeps the last six
    // seconds for the first ready step. An input that went away underneath is
    // started again (the chosen one, else the default).
    std::vector<float> drained;
    if (m_recorder->isCapturing()) {
        drained = m_recorder->drainSamples();
    } else {
        drained = m_recorder->stop();
        const std::uint64_t run = m_run;
        QPointer<VoiceTriggerController> self(this);
        m_recorder->start(SettingsKeys::microphoneUID.read(*m_deps.defaults), [self, run](std::exception_ptr failure) {
            if (self && self->m_run == run)
                self->microphoneFailed(failure, QStringLiteral("VoiceTrigger: mic restart failed: "));
        });
    }
    m_backlog.insert(m_backlog.end(), drained.begin(), drained.end());
    if (m_backlog.size() > backlogLimit)
        m_backlog.erase(m_backlog.begin(), m_backlog.end() - std::ptrdiff_t(backlogLimit));
    if (!engineReady()) {
        endTick();
        return;
    }
    std::vector<float> samples;
    samples.swap(m_backlog);
    if (samples.size() <= minimumStepSamples || windowEnergies(samples, 16'000) < 0.04) {
        endTick();
        return;
    }
    if (m_captureCountdown > 0) {
        collectQuestion(std::move(samples));
        return;
    }
    transcribe(std::move(samples), [this](const QString& transcript) {
        checkWakeWord(transcript);
        endTick();
    });
}

void VoiceTriggerController::transcribe(std::vector<float> samples, std::function<void(QString)> done)
{
    QPointer<VoiceTriggerController> self(this);
    const std::uint64_t run = m_run;
    m_worker->post([self, run, samples = std::move(samples), done = std::move(done),
                    transcription = m_deps.transcription, name = localized(QStringLiteral("Voice trigger"))]() mutable {
        QString text;
        try {
            text = transcription->transcribe(std::move(samples), name, false, LanguageChoice::auto_, true, true, {});
        } catch (const CancellationError&) {
        } catch (const std::exception& error) {
            QuillmarshLog::transcribe.error(QStringLiteral("Interactive transcription failed: ")
                                            + QString::fromUtf8(error.what()));
        }
        postToMainThread([self, run, text, done] {
            if (self && self->m_run == run && self->m_isActive)
                done(text);
        });
    });
}

void VoiceTriggerController::checkWakeWord(const QString& transcript)
{
    const QString lower = transcript.toLower();
    for (const QString& word : voiceTriggerWords(*m_deps.defaults)) {
        if (!containsWakeWord(lower, word))
            continue;
        m_lastTriggerAt = QDateTime::currentDateTimeUtc();
        m_lastHeardWord = word;
        m_captureCountdown = questionSeconds;
        m_questionSamples.clear();
        setStatus(localized(QStringLiteral("Wake word heard — listening for question")));
        if (m_deps.sounds)
            m_deps.sounds->play(SystemSounds::Sound::heard);
        return;
    }
}

void VoiceTriggerController::collectQuestion(std::vector<float> samples)
{
    m_questionSamples.insert(m_questionSamples.end(), samples.begin(), samples.end());
    m_captureCountdown -= 3;
    if (m_captureCountdown > 0) {
        setStatus(localized(QStringLiteral("Capturing question (%d s left)…"))
                      .replace(QStringLiteral("%d"), QString::number(m_captureCountdown)));
        endTick();
        return;
    }
    std::vector<float> question;
    question.swap(m_questionSamples);
    transcribe(std::move(question), [this](const QString& text) {
        handOver(text);
        endTick();
    });
}

void VoiceTriggerController::handOver(const QString& question)
{
    const QString text = question.trimmed();
    if (text.isEmpty() || !m_deps.askBar)
        return;
    if (m_deps.askBar().askQuestion(text))
        setStatus(localized(QStringLiteral("Asked: %@…")).replace(QStringLiteral("%@"), text.left(40)));
}

void VoiceTriggerController::endTick()
{
    m_ticking = false;
}

void VoiceTriggerController::setStatus(const QString& status)
{
    m_status = status;
    emit changed();
}

} // namespace qm
