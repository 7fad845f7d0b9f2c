// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SpeechSynthesizerControl.h"
#include "platform/audio/AudioOutput.h"
#include "platform/speechvoice/SystemSpeechSynthesizer.h"
#include "speech/voice/ReadAloudLocalVoice.h"
#include "speech/voice/SpeechSynthesisRoute.h"
#include "speech/voice/SupertonicState.h"
#include "speech/voice/internal/QwenStreamProducer.h"
#include "speech/voice/internal/QwenStreamSink.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace qm {

class Clock;
class MLXAudioClient;
class ReadAloudHooks;
class SpeechTelemetry;
class UserDefaults;

// Reads any text aloud: routes each request by "tts.engine" to the system
// voice, the local neural voice ("supertonic") or the speech server's voice
// ("qwen3tts", streamed chunk by chunk), falls back to another voice when the
// chosen one fails, and records one "readaloud.used" event per request.
// Callers learn of problems only through the published state; other areas
// reach it as its role. Each published property has its own notification,
// and the role's `changed` follows every one of them. Main thread.
class QuillmarshSpeechSynthesizer final : public SpeechSynthesizerControl,
                                          private SystemSpeechSynthesizer::Delegate,
                                          private QwenStreamSink {
    Q_OBJECT
    Q_PROPERTY(bool isSpeaking READ isSpeaking NOTIFY isSpeakingChanged)
    // The last problem shown to the user; empty when there is none.
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    // The usage code of the last fallback's reason; empty when there is none.
    Q_PROPERTY(QString lastFallback READ lastFallbackCode NOTIFY lastFallbackChanged)
    // "system", "supertonic", "qwen3tts", or empty when silent.
    Q_PROPERTY(QString activeEngine READ activeEngineText NOTIFY activeEngineChanged)

public:
    struct Dependencies {
        std::unique_ptr<SystemSpeechSynthesizer> systemVoice;
        std::unique_ptr<ReadAloudLocalVoice> localVoice;
        // Plays the streamed voice's chunks.
        std::unique_ptr<AudioOutput> audioOutput;
        // Makes the speech server's client, on the main thread, the first time
        // the server's voice is asked for. Unset or giving null: never ready.
        std::function<std::shared_ptr<const MLXAudioClient>()> serverClient;
        UserDefaults* defaults = nullptr;    // the read-aloud settings; required
        SpeechTelemetry* telemetry = nullptr; // unset: the shared speech telemetry
        ReadAloudHooks* hooks = nullptr;      // unset: hooks that answer as if nothing were there
        Clock* clock = nullptr;               // the pause before a waiting text; required
    };

    static constexpr int firstChunkLimit = 160;
    static constexpr int laterChunkLimit = 380;
    static constexpr int streamPrefetch = 3;

    explicit QuillmarshSpeechSynthesizer(Dependencies dependencies, QObject* parent = nullptr);
    ~QuillmarshSpeechSynthesizer() override;

    // The process-wide instance; installShared must have run first (start-up
    // does it on the main thread).
    static QuillmarshSpeechSynthesizer& shared();
    static QuillmarshSpeechSynthesizer* sharedIfCreated();
    static void installShared(Dependencies dependencies);
    // Areas wired after the speech area hand in their hooks here; null puts
    // back the hooks that answer as if nothing were there. Main thread.
    void setHooks(ReadAloudHooks* hooks);

    // Reads `text` with the voice the settings choose; `languageHint` is a
    // locale or language code ("en-US", "ru") when the caller knows it. Text of
    // only white space does nothing.
    void speak(const QString& text, const std::optional<QString>& languageHint = std::nullopt) override;
    // Silences every voice at once and forgets what was waiting.
    void stop() override;

    State state() const override { return m_state; }
    bool isSpeaking() const { return m_state.isSpeaking; }
    const std::optional<QString>& lastError() const { return m_state.lastError; }
    const std::optional<SpeechFallbackReason>& lastFallback() const { return m_state.lastFallback; }
    const std::optional<QString>& activeEngine() const { return m_state.activeEngine; }
    QString lastErrorText() const { return m_state.lastError.value_or(QString()); }
    QString lastFallbackCode() const { return m_state.lastFallback ? m_state.lastFallback->usageCode() : QString(); }
    QString activeEngineText() const { return m_state.activeEngine.value_or(QString()); }

    // Reads `text` with `route`'s voice as a fallback carrying its reason
    // (the speech server route does nothing here).
    void speakViaRoute(const QString& text, const std::optional<QString>& hint, const SpeechSynthesisRoute& route);
    // Silences every voice without touching the published state.
    void stopAllOutput();
    // Records one "readaloud.used" event; a failed engine is also reported
    // as a failed operation.
    void recordUsage(const QString& engine, int characters, const std::optional<SpeechFallbackReason>& reason);
    void speakWithSystemVoice(const QString& text, const std::optional<QString>& hint);

signals:
    void isSpeakingChanged();
    void lastErrorChanged();
    void lastFallbackChanged();
    void activeEngineChanged();

private:
    struct LocalVoiceRequest {
        QString text;
        std::optional<QString> hint;
    };
    struct PendingFallback {
        QString text;
        std::optional<QString> hint;
        SpeechSynthesisRoute route;
    };

    template <typename Value>
    void publish(Value& field, const Value& value, void (QuillmarshSpeechSynthesizer::*notify)());
    void setIsSpeaking(bool value);
    void setLastError(const std::optional<QString>& value);
    void setLastFallback(const std::optional<SpeechFallbackReason>& value);
    void setActiveEngine(const std::optional<QString>& value);
    void setLastRequestUnheard(bool value);

    // The system voice.
    void speakSystemRequest(const QString& text, const std::optional<QString>& hint);
    void didStart() override;
    void didFinish() override;
    void didCancel() override;
    void didFailToPlay() override;
    void systemVoiceUnheard();
    void utteranceEnded();
    void startPendingTextLater();
    void silenceSystemVoice();

    // The local voice.
    void speakLocalRequest(const QString& text, const std::optional<QString>& hint);
    QString localVoiceLanguage(const QString& text, const std::optional<QString>& hint) const;
    void startLocalVoice(const QString& text, const std::optional<QString>& hint);
    void handleLocalVoiceState(SupertonicState state, const QString& errorMessage);
    void fallBackFromLocalVoice(const QString& errorMessage);

    // The speech server's streamed voice.
    void speakWithQwen(const QString& text, const std::optional<QString>& hint);
    void startProducer(int run);
    bool isLocalVoiceUsable() const;
    bool isCurrentStream(int run) const;
    void voiceModelChecked(int run, const std::optional<MLXAudioModelHandle>& model) override;
    void chunkSynthesized(int run, int index, const QByteArray& wav) override;
    void chunkFailed(int run, int index, const QString& description) override;
    void playNextChunk();
    void failPlayback(const QString& description);
    void chunkPlayed(int player);
    void chunkFinished();
    void resetStream();
    void finishStream();
    void stopPlayer();
    void retireProducer();

    UserDefaults& defaults() const { return *m_defaults; }

    std::unique_ptr<SystemSpeechSynthesizer> m_synth;
    std::unique_ptr<ReadAloudLocalVoice> m_localVoice;
    std::unique_ptr<AudioOutput> m_output;
    std::function<std::shared_ptr<const MLXAudioClient>()> m_makeServerClient;
    std::shared_ptr<const MLXAudioClient> m_serverClient;
    UserDefaults* m_defaults;
    SpeechTelemetry* m_telemetry;
    ReadAloudHooks* m_hooks;
    Clock* m_clock;

    State m_state;

    std::optional<QString> m_pendingText;
    std::optional<QString> m_pendingLang;
    // Counts stops, so a waiting text started after a cancel is dropped by a later stop.
    int m_systemGeneration = 0;
    std::jthread m_pendingDelay;

    std::optional<LocalVoiceRequest> m_supertonicRequest;
    bool m_previousSupertonicWasSpeaking = false;

    QStringList m_streamChunks;
    std::map<int, QByteArray> m_streamAudio;
    int m_streamPlayIndex = 0;
    bool m_streamPlaying = false;
    std::unique_ptr<QwenStreamProducer> m_streamProducer;
    std::vector<std::unique_ptr<QwenStreamProducer>> m_retiredProducers;
    int m_streamRun = 0;
    bool m_requestedSupertonicInventoryScan = false;
    std::optional<PendingFallback> m_pendingFallback;
    // The stream's text, hint and fallback voice.
    QString m_streamText;
    std::optional<QString> m_streamHint;
    SpeechSynthesisRoute m_streamFallback;
    // The stream's job while the hardware scan runs before its producer starts.
    std::optional<QwenStreamProducer::Job> m_streamJob;
    // The playback of one chunk (the player), by a serial number; none when idle.
    std::optional<int> m_player;
    int m_playerSerial = 0;
    int m_outputSampleRate = 0;
};

} // namespace qm
