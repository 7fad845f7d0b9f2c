// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/QuillmarshSpeechSynthesizer.h"
#include "base/RequiredCollaborator.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/MainThread.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "platform/audio/AudioOutput.h"
#include "speech/server/SpeechTelemetry.h"
#include "speech/voice/AudioOutputUnavailableError.h"
#include "speech/voice/ReadAloudHooks.h"
#include "speech/voice/ReadAloudLanguage.h"
#include "speech/voice/ReadAloudLocalVoice.h"
#include "base/text/Graphemes.h"
#include "speech/voice/internal/QwenStreamProducer.h"

#include <QPointer>

#include <cassert>
#include <chrono>

namespace qm {
namespace {

// The pause between a cancelled utterance and the text that waited for it.
constexpr std::chrono::milliseconds pendingTextDelay{50};

// Null until installShared sets it; nothing here clears or deletes it afterwards.
QuillmarshSpeechSynthesizer* sharedInstance = nullptr;

} // namespace

// Takes ownership of both voices and the audio output, while the settings, telemetry, hooks and
// clock are borrowed and must outlive this object. Missing hooks are replaced by
// ReadAloudHooks::none(), so m_hooks can be used without a null check.
QuillmarshSpeechSynthesizer::QuillmarshSpeechSynthesizer(Dependencies dependencies, QObject* parent)
    : SpeechSynthesizerControl(parent), m_synth(std::move(dependencies.systemVoice)),
      m_localVoice(std::move(dependencies.localVoice)), m_output(std::move(dependencies.audioOutput)),
      m_makeServerClient(std::move(dependencies.serverClient)),
      m_defaults(&requiredCollaborator(dependencies.defaults, "QuillmarshSpeechSynthesizer", "defaults")),
      m_telemetry(&requiredCollaborator(dependencies.telemetry, "QuillmarshSpeechSynthesizer", "telemetry")),
      m_hooks(dependencies.hooks ? dependencies.hooks : &ReadAloudHooks::none()),
      m_clock(&requiredCollaborator(dependencies.clock, "QuillmarshSpeechSynthesizer", "clock"))
{
    assert(m_synth && m_localVoice && m_output);
    m_synth->setDelegate(this);
    // The local voice reports from whichever thread changed its state; the
    // states are handled in order on the main thread while this object exists.
    m_localVoice->setStateObserver([self = QPointer(this)](SupertonicState state, const QString& message) {
        postToMainThread([self, state, message] {
            if (self)
                self->handleLocalVoiceState(state, message);
        });
    });
}

void QuillmarshSpeechSynthesizer::setHooks(ReadAloudHooks* hooks)
{
    m_hooks = hooks ? hooks : &ReadAloudHooks::none();
}

// Both voices lose their way back to this object before any member is destroyed, and the current
// and retired producers, which report to it as their sink, are cancelled. Destroying
// m_pendingDelay afterwards requests its stop and joins the thread, so a pause still running ends
// here too.
QuillmarshSpeechSynthesizer::~QuillmarshSpeechSynthesizer()
{
    m_localVoice->setStateObserver({});
    m_synth->setDelegate(nullptr);
    if (m_streamProducer)
        m_streamProducer->cancel();
    for (auto& producer : m_retiredProducers)
        producer->cancel();
}

QuillmarshSpeechSynthesizer& QuillmarshSpeechSynthesizer::shared()
{
    assert(sharedInstance);
    return *sharedInstance;
}

QuillmarshSpeechSynthesizer* QuillmarshSpeechSynthesizer::sharedIfCreated()
{
    // Null before installShared has run, for callers that can do without the instance; shared()
    // asserts instead.
    return sharedInstance;
}

void QuillmarshSpeechSynthesizer::installShared(Dependencies dependencies)
{
    assert(isMainThread() && !sharedInstance);
    // Kept until the process ends, as the views that observe it expect.
    sharedInstance = new QuillmarshSpeechSynthesizer(std::move(dependencies));
}

// ---------------------------------------------------------------- published state

// Stores `value` in the published `field`; when that changes it, tells the
// property's observers, then the role's.
template <typename Value>
void QuillmarshSpeechSynthesizer::publish(Value& field, const Value& value, void (QuillmarshSpeechSynthesizer::*notify)())
{
    if (field == value)
        return;
    // Stored before either signal, so an observer that reads the state back sees the new value.
    field = value;
    emit (this->*notify)();
    emit changed();
}

void QuillmarshSpeechSynthesizer::setIsSpeaking(bool value)
{
    publish(m_state.isSpeaking, value, &QuillmarshSpeechSynthesizer::isSpeakingChanged);
}

void QuillmarshSpeechSynthesizer::setLastError(const std::optional<QString>& value)
{
    publish(m_state.lastError, value, &QuillmarshSpeechSynthesizer::lastErrorChanged);
}

void QuillmarshSpeechSynthesizer::setLastFallback(const std::optional<SpeechFallbackReason>& value)
{
    publish(m_state.lastFallback, value, &QuillmarshSpeechSynthesizer::lastFallbackChanged);
}

void QuillmarshSpeechSynthesizer::setActiveEngine(const std::optional<QString>& value)
{
    publish(m_state.activeEngine, value, &QuillmarshSpeechSynthesizer::activeEngineChanged);
}

void QuillmarshSpeechSynthesizer::setLastRequestUnheard(bool value)
{
    // This flag has no property signal of its own, so it bypasses publish and tells the role's
    // observers alone.
    if (m_state.lastRequestUnheard == value)
        return;
    m_state.lastRequestUnheard = value;
    emit changed();
}

// ---------------------------------------------------------------- requests

void QuillmarshSpeechSynthesizer::speak(const QString& text, const std::optional<QString>& languageHint)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // Clears the outcome of the previous request; a text of only white space has returned already
    // and leaves it as it was.
    setLastRequestUnheard(false);
    // Read anew for each request, so a changed setting applies from the next text on. A value
    // other than the two named below goes to the system voice.
    const QString engine = SettingsKeys::ttsEngineRaw.read(defaults());
    if (engine == u"qwen3tts")
        speakWithQwen(trimmed, languageHint);
    else if (engine == u"supertonic")
        speakLocalRequest(trimmed, languageHint);
    else
        speakSystemRequest(trimmed, languageHint);
}

void QuillmarshSpeechSynthesizer::speakViaRoute(const QString& text, const std::optional<QString>& hint,
                                                const SpeechSynthesisRoute& route)
{
    // A route without a reason gives no message, and publishing that clears an earlier error as
    // well.
    const std::optional<QString> message =
        route.reason ? std::optional(route.reason->message(defaults())) : std::nullopt;
    switch (route.voice) {
    case SpeechSynthesisRoute::Voice::system:
        recordUsage(u"system"_qs, graphemeCount(text), route.reason);
        setLastFallback(route.reason);
        setLastError(message);
        // Speaking becomes true again when the system voice reports its start through didStart.
        setIsSpeaking(false);
        setActiveEngine(u"system"_qs);
        speakWithSystemVoice(text, hint);
        break;
    case SpeechSynthesisRoute::Voice::supertonic:
        recordUsage(u"supertonic"_qs, graphemeCount(text), route.reason);
        setLastFallback(route.reason);
        setLastError(message);
        setActiveEngine(u"supertonic"_qs);
        startLocalVoice(text, hint);
        break;
    case SpeechSynthesisRoute::Voice::qwen:
        break;
    }
}

void QuillmarshSpeechSynthesizer::recordUsage(const QString& engine, int characters,
                                              const std::optional<SpeechFallbackReason>& reason)
{
    // A request that did not fall back carries fellBack "no" and no code tag; with a reason, the
    // tag is "yes" and the reason's usage code is added.
    SpeechTelemetry::Tags tags{{u"engine"_qs, engine}, {u"fellBack"_qs, reason ? u"yes"_qs : u"no"_qs}};
    if (reason)
        tags.insert(u"code"_qs, reason->usageCode());
    const SpeechTelemetry::Numbers numbers{{u"characters"_qs, double(characters)}};
    // Of the fallback reasons, only a failed engine is reported to the hooks as a failed
    // operation; the others show up in the usage event alone.
    if (reason && reason->reasonCase() == SpeechFallbackReason::Case::engineFailed)
        m_hooks->reportOperationFailure(u"engineFailed"_qs);
    // Recorded after the caller has finished its work; nobody waits for it.
    postToMainThread([self = QPointer(this), tags, numbers] {
        if (self)
            self->m_telemetry->record(u"readaloud.used"_qs, numbers, tags);
    });
}

// ---------------------------------------------------------------- stopping

void QuillmarshSpeechSynthesizer::stop()
{
    // The voices are silenced before the state is published. The last error and fallback are left
    // in place, so their message survives a stop.
    stopAllOutput();
    setIsSpeaking(false);
    setActiveEngine(std::nullopt);
    setLastRequestUnheard(false);
}

void QuillmarshSpeechSynthesizer::stopAllOutput()
{
    resetStream();
    stopPlayer();
    m_localVoice->stop();
    m_supertonicRequest.reset();
    // The waiting text goes before the system voice is stopped: that stop can come back as a
    // cancel, and utteranceEnded would start whatever was still waiting.
    m_pendingText.reset();
    m_pendingLang.reset();
    silenceSystemVoice();
}

// ---------------------------------------------------------------- the system voice

void QuillmarshSpeechSynthesizer::speakSystemRequest(const QString& text, const std::optional<QString>& hint)
{
    // A non-empty chunk list means a server stream is in progress, which must be silenced before
    // the system voice takes over.
    if (!m_streamChunks.isEmpty())
        stopAllOutput();
    // Counted when the request is made, so a text that is later replaced while waiting has still
    // been recorded.
    recordUsage(u"system"_qs, graphemeCount(text), std::nullopt);
    // A paused utterance still occupies the synthesizer, so it is treated like a speaking one and
    // the new text has to wait.
    if (!m_synth->isSpeaking() && !m_synth->isPaused()) {
        speakWithSystemVoice(text, hint);
        return;
    }
    // The utterance ends at its next word; its cancel starts this text. A
    // further request meanwhile replaces this one.
    m_pendingText = text;
    m_pendingLang = hint;
    m_synth->stopSpeaking(SystemSpeechSynthesizer::StopBoundary::word);
}

void QuillmarshSpeechSynthesizer::speakWithSystemVoice(const QString& text, const std::optional<QString>& hint)
{
    setActiveEngine(u"system"_qs);
    // The caller's hint wins; the language is worked out from the text only without one.
    const QString language = hint ? *hint : readAloudLanguage(text);
    // The search widens step by step: "de-AT" is tried as given, then as "de", then "en-US" is
    // asked for. If none has a voice, the request goes out without one and the log says "default".
    std::optional<QString> voice = m_synth->voiceForLanguage(language);
    if (!voice)
        voice = m_synth->voiceForLanguage(language.left(2));
    if (!voice)
        voice = m_synth->voiceForLanguage(u"en-US"_qs);
    QuillmarshLog::app.info(u"Speech: speak %1 chars · lang=%2 · voice=%3"_qs.arg(graphemeCount(text))
                                .arg(language, voice.value_or(u"default"_qs)));
    m_synth->speak({text, voice});
}

void QuillmarshSpeechSynthesizer::silenceSystemVoice()
{
    // A text already waiting out the pause after a cancel is dropped too.
    ++m_systemGeneration;
    // Stopping the thread ends a pause still running, while the raised generation catches a start
    // that was already posted to the main thread. Each covers a moment the other misses.
    m_pendingDelay.request_stop();
    if (m_synth->isSpeaking() || m_synth->isPaused())
        m_synth->stopSpeaking(SystemSpeechSynthesizer::StopBoundary::immediate);
}

void QuillmarshSpeechSynthesizer::didStart()
{
    // Posted rather than handled in place, so the published state changes on the main thread, and
    // dropped if this object has gone by then.
    postToMainThread([self = QPointer(this)] {
        if (self)
            self->setIsSpeaking(true);
    });
}

void QuillmarshSpeechSynthesizer::didFinish()
{
    postToMainThread([self = QPointer(this)] {
        if (self)
            self->utteranceEnded();
    });
}

void QuillmarshSpeechSynthesizer::didCancel()
{
    // A cancel is handled like a normal end, because this is how a text waiting for the current
    // utterance gets its turn.
    didFinish();
}

void QuillmarshSpeechSynthesizer::didFailToPlay()
{
    postToMainThread([self = QPointer(this)] {
        if (self)
            self->systemVoiceUnheard();
    });
}

// No audio output would play the system voice: the reader learns why, and
// nothing reads on, since a waiting text would meet the same output.
void QuillmarshSpeechSynthesizer::systemVoiceUnheard()
{
    const QString message = AudioOutputUnavailableError().localizedDescription();
    QuillmarshLog::app.error(u"Speech: the system voice could not play (%1)"_qs.arg(message));
    m_pendingText.reset();
    m_pendingLang.reset();
    setLastError(message);
    setIsSpeaking(false);
    setActiveEngine(std::nullopt);
    // Stays set until the next speak or stop clears it.
    setLastRequestUnheard(true);
}

void QuillmarshSpeechSynthesizer::utteranceEnded()
{
    setIsSpeaking(false);
    // Without a waiting text the utterance simply ends; with one, the pause begins before it is
    // read.
    if (m_pendingText)
        startPendingTextLater();
}

void QuillmarshSpeechSynthesizer::startPendingTextLater()
{
    const QString text = *m_pendingText;
    const std::optional<QString> hint = m_pendingLang;
    // Taken out of the waiting slot now, so another end of utterance cannot start the same text
    // twice.
    m_pendingText.reset();
    m_pendingLang.reset();
    // Remembered to recognise a later stop: if 3 is captured here and silenceSystemVoice raises
    // the counter to 4, the posted start no longer matches and is dropped.
    const int generation = m_systemGeneration;
    // Assigning a new thread first requests a stop of the old one and joins it, so at most one
    // pause runs. The lambda works on copies, and self is followed only once back on the main
    // thread.
    m_pendingDelay = std::jthread([self = QPointer(this), clock = m_clock, text, hint,
                                   generation](std::stop_token token) {
        try {
            // A stop request ends the sleep with CancellationError. It has to be caught inside the
            // thread, since an exception leaving a thread's function terminates the program.
            cancellableSleep(pendingTextDelay, token, *clock);
        } catch (const CancellationError&) {
            return;
        }
        postToMainThread([self, text, hint, generation] {
            // Checked on the main thread, where the generation is also raised, so no stop can slip
            // in between the check and the start.
            if (self && self->m_systemGeneration == generation)
                self->speakWithSystemVoice(text, hint);
        });
    });
}

} // namespace qm
