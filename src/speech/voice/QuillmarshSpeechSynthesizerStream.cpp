// SPDX-License-Identifier: GPL-3.0-or-later
// The speech server's voice: the text is cut into chunks, a producer
// synthesizes them a few ahead of playback, and the chunks play strictly in
// order; a failure hands the rest of the text to a fallback voice.
#include "speech/voice/QuillmarshSpeechSynthesizer.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "platform/audio/AudioOutput.h"
#include "speech/server/MLXAudioClientError.h"
#include "platform/media/DecodedWAV.h"
#include "speech/voice/QwenLanguageName.h"
#include "speech/voice/QwenSpeakerName.h"
#include "speech/voice/ReadAloudHooks.h"
#include "speech/voice/ReadAloudLanguage.h"
#include "speech/voice/ReadAloudLocalVoice.h"
#include "speech/voice/StreamingTextChunks.h"
#include "base/text/Graphemes.h"
#include "speech/voice/internal/QwenStreamProducer.h"

#include <QPointer>

#include <utility>
#include <variant>

namespace qm {
namespace {

// The request the settings and the stored reference ask for, or the error
// that refuses it.
std::variant<QwenTTSSynthesisRequest, MLXAudioClientError>
synthesisRequest(const UserDefaults& defaults, ReadAloudHooks& hooks)
{
    // Any stored value but "studio" means the fast mode. The mode matters only without a
    // reference, since the cloning purpose takes none.
    const QwenTTSMode mode =
        SettingsKeys::qwenTTSModeRaw.read(defaults) == u"studio" ? QwenTTSMode::studio : QwenTTSMode::fast;
    const QString voice = canonicalQwenSpeakerName(SettingsKeys::qwenTTSVoiceRaw.read(defaults));
    const bool consent = SettingsKeys::qwenVoiceCloneConsent.read(defaults);
    const std::optional<ReadAloudHooks::SynthesisReference> reference = hooks.synthesisReference(consent);
    std::optional<QString> referenceText;
    // A blank reference text counts as absent, and cloning then goes ahead with the recording
    // alone.
    if (reference && reference->text && !reference->text->trimmed().isEmpty())
        referenceText = reference->text->trimmed();

    // A reference always carries its recording, so a reference text never comes alone.
    if (!reference)
        return QwenTTSSynthesisRequest{QwenTTSSynthesisRequest::Purpose::customVoice(mode), voice, std::nullopt,
                                       std::nullopt};
    // Reached only when a hook returns a reference although it was told that consent is missing.
    if (!consent)
        return MLXAudioClientError::voiceCloneConsentRequired();
    return QwenTTSSynthesisRequest{QwenTTSSynthesisRequest::Purpose::voiceClone(), std::nullopt,
                                   reference->audioPath, referenceText};
}

} // namespace

// Starts a new chunked reading: it ends the current output, resolves the request, fills the stream
// state and parks a job for the producer. The producer starts at once, or from the scan callback
// when a hardware scan is needed first.
void QuillmarshSpeechSynthesizer::speakWithQwen(const QString& text, const std::optional<QString>& hint)
{
    stopAllOutput();
    // The scan callback and the producer's results carry this number, so those of an older reading
    // can be recognised and dropped.
    const int run = ++m_streamRun;
    setLastError(std::nullopt);
    setLastFallback(std::nullopt);
    setIsSpeaking(true);
    setActiveEngine(u"qwen3tts"_qs);

    const auto request = synthesisRequest(defaults(), *m_hooks);
    if (const auto* refusal = std::get_if<MLXAudioClientError>(&request)) {
        // A refused request is still read aloud, by the system voice, with the refusal as the
        // reason.
        speakViaRoute(text, hint, SpeechSynthesisRoute::system(SpeechFallbackReason::engineFailed(refusal->message())));
        return;
    }
    const QString language = hint ? *hint : readAloudLanguage(text);
    m_streamChunks = chunkForStreaming(text, firstChunkLimit, laterChunkLimit);
    m_streamAudio.clear();
    m_streamPlayIndex = 0;
    m_streamPlaying = false;
    m_streamText = text;
    m_streamHint = hint;
    QuillmarshLog::app.info(u"Speech: streaming %1 chars in %2 chunk(s)"_qs.arg(graphemeCount(text))
                                .arg(m_streamChunks.size()));

    // The exchange empties the factory before calling it, so it runs at most once; the client is
    // kept for later readings.
    if (!m_serverClient && m_makeServerClient)
        m_serverClient = std::exchange(m_makeServerClient, {})();
    m_streamJob = QwenStreamProducer::Job{m_serverClient,
                                          m_defaults,
                                          std::get<QwenTTSSynthesisRequest>(request),
                                          SettingsKeys::qwenSpeechPackEnabled.read(defaults()),
                                          m_streamChunks,
                                          qwenLanguageName(language),
                                          run,
                                          streamPrefetch};
    // The fallback voice depends on what the adaptive setup knows of the
    // local voice, so its first hardware scan runs before (once per process).
    if (!m_hooks->hasHardwareSnapshot() && !m_requestedSupertonicInventoryScan) {
        // Set before the call because scanHardware may run its callback at once, as the default
        // hook does. A reading started while the scan is still running does not wait for it.
        m_requestedSupertonicInventoryScan = true;
        // The scan may outlive this object, so the callback holds a QPointer and checks it.
        m_hooks->scanHardware([self = QPointer(this), run] {
            if (self)
                self->startProducer(run);
        });
        return;
    }
    startProducer(run);
}

// Consumes the parked job. A late scan callback does nothing if a newer reading has begun (run 3
// while m_streamRun is 4), or if the job or the chunks are gone.
void QuillmarshSpeechSynthesizer::startProducer(int run)
{
    if (run != m_streamRun || !m_streamJob || m_streamChunks.isEmpty())
        return;
    // Chosen once per stream, after any scan; voiceModelChecked and chunkFailed later only add
    // their reason to it.
    m_streamFallback = isLocalVoiceUsable() ? SpeechSynthesisRoute::supertonic() : SpeechSynthesisRoute::system();
    m_streamProducer = std::make_unique<QwenStreamProducer>(std::move(*m_streamJob), QPointer<QObject>(this),
                                                            static_cast<QwenStreamSink*>(this));
    // Moving the job out leaves the optional engaged, so it must be reset for the check above to
    // reject a second start.
    m_streamJob.reset();
}

// A ready or speaking voice is usable whatever the scan said; in any other state, such as idle or
// error, the last scan decides.
bool QuillmarshSpeechSynthesizer::isLocalVoiceUsable() const
{
    const SupertonicState state = m_localVoice->state();
    if (state == SupertonicState::ready || state == SupertonicState::speaking)
        return true;
    return m_hooks->localVoiceInstalledAtLastScan();
}

// Guards the producer's callbacks. The run number alone is not enough, because resetStream drops
// the producer and the chunks without changing m_streamRun.
bool QuillmarshSpeechSynthesizer::isCurrentStream(int run) const
{
    return run == m_streamRun && m_streamProducer && !m_streamChunks.isEmpty();
}

// Decides whether the stream may go on once the model lookup has answered. Without a model, or
// with the pack off, the whole text goes to the fallback voice; otherwise the usage is recorded
// here, not at the start.
void QuillmarshSpeechSynthesizer::voiceModelChecked(int run, const std::optional<MLXAudioModelHandle>& model)
{
    if (!isCurrentStream(run))
        return;
    // Read again rather than taken from the job, so a pack switched off since the start is
    // noticed.
    const bool packEnabled = SettingsKeys::qwenSpeechPackEnabled.read(defaults());
    std::optional<SpeechFallbackReason> reason;
    if (!model)
        reason = packEnabled ? SpeechFallbackReason::qwenVoiceNotReady() : SpeechFallbackReason::qwenPackOff();
    else if (!packEnabled)
        reason = SpeechFallbackReason::qwenPackOff();
    if (reason) {
        // Local copies, because the reading started below may overwrite the stream members.
        const QString text = m_streamText;
        const std::optional<QString> hint = m_streamHint;
        const SpeechSynthesisRoute route = m_streamFallback.because(*reason);
        resetStream();
        speakViaRoute(text, hint, route);
        return;
    }
    recordUsage(u"qwen3tts"_qs, graphemeCount(m_streamText), std::nullopt);
}

void QuillmarshSpeechSynthesizer::chunkSynthesized(int run, int index, const QByteArray& wav)
{
    if (!isCurrentStream(run))
        return;
    // Stored by index; playNextChunk does nothing while another chunk plays or the next one in
    // order is absent.
    m_streamAudio[index] = wav;
    playNextChunk();
}

// Hands over what cannot be played from the stream: later if a chunk is sounding, so that it is
// not cut off, otherwise at once.
void QuillmarshSpeechSynthesizer::chunkFailed(int run, int index, const QString& description)
{
    if (!isCurrentStream(run))
        return;
    const int count = int(m_streamChunks.size());
    QuillmarshLog::app.error(
        u"Speech: Qwen3-TTS chunk %1/%2 failed (%3)"_qs.arg(index + 1).arg(count).arg(description));
    // The chunk now playing stays in m_streamAudio until it finishes, so it counts as present.
    // With 5 chunks, playback at 1 and audio for 1 and 2, firstMissing becomes 3, and chunks 3 and
    // 4 go to the fallback.
    int firstMissing = m_streamPlayIndex;
    while (firstMissing < count && m_streamAudio.contains(firstMissing))
        ++firstMissing;
    const QString remaining = m_streamChunks.mid(firstMissing).join(u' ');
    const SpeechSynthesisRoute route = m_streamFallback.because(SpeechFallbackReason::engineFailed(description));

    if (firstMissing > 0 && m_streamPlaying) {
        // What was synthesized still plays; the rest follows when playback reaches it.
        if (!remaining.isEmpty()) {
            m_pendingFallback = PendingFallback{remaining, m_streamHint, route};
        } else {
            // Every chunk is already synthesized, so there is nothing to hand over; the error and
            // reason are published and playback continues.
            setLastError(description);
            setLastFallback(route.reason);
        }
        return;
    }
    // Text and hint are copied before stopAllOutput. With nothing missing, the whole text is read
    // again.
    const QString text = remaining.isEmpty() ? m_streamText : remaining;
    const std::optional<QString> hint = m_streamHint;
    stopAllOutput();
    speakViaRoute(text, hint, route);
}

// Starts the chunk at m_streamPlayIndex if nothing is playing. Both chunkSynthesized and
// chunkFinished call it, so it must tolerate calls that come too early.
void QuillmarshSpeechSynthesizer::playNextChunk()
{
    if (m_streamPlaying || m_streamChunks.isEmpty())
        return;
    if (m_streamPlayIndex >= m_streamChunks.size()) {
        finishStream();
        return;
    }
    const auto audio = m_streamAudio.find(m_streamPlayIndex);
    // Not synthesized yet: playback pauses here, and chunkSynthesized calls again when audio
    // arrives.
    if (audio == m_streamAudio.end())
        return;
    std::optional<DecodedWAV> decoded = DecodedWAV::decode(audio->second);
    // The output keeps running between chunks of the same sample rate and restarts only when
    // stopped or when the rate changes. A rate of 0 marks a failed start, which the next check
    // catches.
    if (decoded && (!m_output->isRunning() || m_outputSampleRate != decoded->sampleRate)) {
        m_output->stop();
        m_outputSampleRate = m_output->start(decoded->sampleRate) ? decoded->sampleRate : 0;
    }
    if (!decoded || m_outputSampleRate == 0) {
        failPlayback(
            MLXAudioClientError::server(localizedFromDefaults(u"The generated audio could not be played."_qs)).message());
        return;
    }
    // The completion callback carries this serial, so chunkPlayed can ignore one that belongs to
    // an earlier sample.
    const int player = ++m_playerSerial;
    m_player = player;
    m_output->enqueue(std::move(decoded->samples), [self = QPointer(this), player] {
        if (self)
            self->chunkPlayed(player);
    });
    m_streamPlaying = true;
    setIsSpeaking(true);
    setActiveEngine(u"qwen3tts"_qs);
}

// Unlike chunkFailed, this ends the stream without a fallback voice: the chunks not yet played are
// dropped and the error is published.
void QuillmarshSpeechSynthesizer::failPlayback(const QString& description)
{
    setLastError(formatPlaceholders(localizedFromDefaults(u"Could not play the voice: %@"_qs), {description}));
    m_hooks->reportOperationFailure(u"engineFailed"_qs);
    finishStream();
}

void QuillmarshSpeechSynthesizer::chunkPlayed(int player)
{
    // stopPlayer clears m_player, so a completion that arrives after a stop ends here.
    if (m_player != player)
        return;
    // The stream was reset while its sample was still sounding, so there is no next chunk to move
    // to.
    if (m_streamChunks.isEmpty()) {
        m_player.reset();
        setIsSpeaking(false);
        return;
    }
    chunkFinished();
}

// Moves playback one chunk on, then plays the next chunk, ends the stream or starts the pending
// fallback.
void QuillmarshSpeechSynthesizer::chunkFinished()
{
    m_streamAudio.erase(m_streamPlayIndex);
    ++m_streamPlayIndex;
    // Synthesis is paced by playback, so the producer must learn the new position.
    if (m_streamProducer)
        m_streamProducer->setPlayIndex(m_streamPlayIndex);
    m_streamPlaying = false;
    m_player.reset();
    // A pending fallback waits for the chunks already held. With audio for 1 and 2 and a failure
    // at 3, finishing 1 plays 2, and finishing 2 hands over.
    if (!m_pendingFallback || m_streamAudio.contains(m_streamPlayIndex)) {
        if (m_streamPlayIndex < m_streamChunks.size())
            playNextChunk();
        else
            finishStream();
        return;
    }
    // Copied first, because both this reset and resetStream clear the member.
    const PendingFallback fallback = *m_pendingFallback;
    m_pendingFallback.reset();
    resetStream();
    speakViaRoute(fallback.text, fallback.hint, fallback.route);
}

// Clears the stream's state but not m_player or the output, so a sounding sample is not silenced;
// stopPlayer does that.
void QuillmarshSpeechSynthesizer::resetStream()
{
    m_pendingFallback.reset();
    m_streamJob.reset();
    retireProducer();
    m_streamChunks.clear();
    m_streamAudio.clear();
    m_streamPlayIndex = 0;
    m_streamPlaying = false;
}

void QuillmarshSpeechSynthesizer::finishStream()
{
    resetStream();
    m_player.reset();
    // The speaking flag stays up if the local or system voice has a reading of its own.
    if (!m_supertonicRequest && !m_synth->isSpeaking()) {
        setIsSpeaking(false);
        setActiveEngine(std::nullopt);
    }
}

void QuillmarshSpeechSynthesizer::stopPlayer()
{
    if (!m_player)
        return;
    m_output->stop();
    // A rate of 0 makes the next chunk start the output again.
    m_outputSampleRate = 0;
    m_player.reset();
}

void QuillmarshSpeechSynthesizer::retireProducer()
{
    // A cancelled producer may still be inside a request: it is kept, without
    // waiting for it, until it has ended.
    std::erase_if(m_retiredProducers, [](const auto& producer) { return producer->hasEnded(); });
    // cancel() comes before the move, which leaves m_streamProducer null; isCurrentStream then
    // rejects whatever the cancelled producer still delivers.
    if (m_streamProducer) {
        m_streamProducer->cancel();
        m_retiredProducers.push_back(std::move(m_streamProducer));
    }
}

} // namespace qm
