// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "core/roles/ListeningControl.h"
#include "core/types/LanguageChoice.h"
#include "services/dictation/SpeechEngineReadiness.h"
#include "services/listen/ChordToggle.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

class GlobalChordHotkey;
class ListenMicrophone;
class LiveSpeechSession;
class ListenSystemAudio;
class ProductHealthControl;
class SerialWorkQueue;
class TranscriptionControl;
class UserDefaults;

// Listen mode: keeps a transcript of what the computer plays, what the
// microphone hears, or both, in chunks of about 30 seconds, in memory only,
// for questions about it. One session at a time; the transcript stays after
// `stop` until the next start or `clearTranscript`.
//
// Main thread only. Recognition runs on a worker of its own; a result whose
// transcript epoch is no longer current is thrown away.
class ListeningSessionController final : public ListeningControl {
    Q_OBJECT

public:
    struct Chunk {
        QUuid id;
        QDateTime timestamp; // when its recognition began
        QString text;        // trimmed, never empty
        double durationSec = 0;
        friend bool operator==(const Chunk&, const Chunk&) = default;
    };

    // Recognises one chunk and calls `done` once on the main thread with the
    // text and the detected language.
    using ChunkTranscriber = std::function<void(std::vector<float> samples, LanguageChoice language,
                                                std::function<void(QString text, std::optional<QString> language)> done)>;

    struct Dependencies {
        std::function<std::unique_ptr<ListenSystemAudio>()> makeSystemAudio;
        std::function<std::unique_ptr<ListenMicrophone>()> makeMicrophone;
        UserDefaults* defaults = nullptr;
        // Handed over by `attach`; none until then.
        std::shared_ptr<TranscriptionControl> transcription;
        // The service's detected language after a transcription; main thread.
        std::function<std::optional<QString>()> detectedLanguage = [] { return std::optional<QString>(); };
        SpeechEngineReadiness readiness;
        // Read when an event is recorded: product health is wired later.
        std::function<ProductHealthControl*()> productHealth = [] { return nullptr; };
        // When set, chunks are recognised by it instead of by the service.
        ChunkTranscriber chunkTranscriber;
        std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
        // Called with the session text after each new chunk, and with nothing
        // when the transcript is cleared: the reading position in the active
        // tracked source follows it.
        std::function<void(const std::optional<QString>& sessionText)> readingPosition;
        // Listen mode's chord; none where the platform has no global keys.
        std::unique_ptr<GlobalChordHotkey> hotkey;
        // Whether live speech is waiting for the compute permit while other
        // work (a translation's language model, a file) holds it. Any thread.
        std::function<bool()> liveSpeechWaitsForOtherWork = [] { return false; };
    };

    static constexpr int chunkIntervalSeconds = 30;
    // The first chunk is shorter, so that its text, which takes a few seconds
    // to recognise, appears within the panel's promised ~30 seconds.
    static constexpr int firstChunkSeconds = 20;
    static constexpr std::size_t samplesPerSecond = 16'000;
    // A tick needs more than half a second of audio, `stop` more than 0.05 s.
    static constexpr std::size_t tickMinimumSamples = 8'000;
    static constexpr std::size_t stopMinimumSamples = 800;
    // How often a chunk in recognition looks whether it waits behind other work.
    static constexpr int waitCheckMilliseconds = 1000;

    explicit ListeningSessionController(Dependencies dependencies, QObject* parent = nullptr);
    ~ListeningSessionController() override;

    // ListeningControl
    void attach() override;
    bool registerHotkey() override;
    bool isListening() override { return m_isListening; }
    void toggle() override;
    QString sourceLabel() override { return m_sourceLabel; }
    QString status() override { return m_status; }
    void stop() override;

    void start() override;
    void clearTranscript() override;
    // One capture tick; the timer calls it 20 seconds after the start, then
    // every 30 seconds.
    void tick();
    QString transcriptText() const override;

    bool isStarting() const override { return m_isStarting; }
    bool isWaitingForOtherWork() const override { return m_waitingForOtherWork; }
    // Why the last start was refused, with its cause when one is known.
    std::optional<QString> lastError() const
    {
        return m_lastError ? std::optional(m_lastError->message) : std::nullopt;
    }
    const std::optional<CausedFailure>& lastFailure() const { return m_lastError; }
    // The user dismissed the last error's notice.
    void clearLastError();
    float liveLevel() const { return m_liveLevel; }
    std::optional<QDateTime> lastTranscriptionAt() const { return m_lastTranscriptionAt; }
    const QList<Chunk>& chunks() const { return m_chunks; }
    int totalChunksTranscribed() const { return m_totalChunksTranscribed; }
    double totalSecondsCaptured() const { return m_totalSecondsCaptured; }
    double lastChunkLatencySec() const { return m_lastChunkLatencySec; }
    std::optional<QString> pinnedLanguage() const { return m_pinnedLanguage; }
    bool isTimerRunning() const { return m_timer.isActive(); }
    int tickIntervalSeconds() const { return m_timer.interval() / 1000; }

    // While the microphone is lent to chat dictation its audio is dropped.
    void setMicSuspendedForDictation(bool suspended) { m_micSuspendedForDictation = suspended; }
    bool micSuspendedForDictation() const { return m_micSuspendedForDictation; }
    void setSessionQuestionAsked(bool asked) { m_sessionQuestionAsked = asked; }

private:
    using Done = std::function<void()>;

    void refuseStart(const QString& status, CausedFailure lastError);
    void refuseNotReady();
    void startSources();
    void startMicrophoneAlone();
    std::optional<CausedFailure> startMicrophone();
    std::optional<CausedFailure> startCapture(ListenMicrophone& recorder);
    void beginSession(const std::optional<QString>& micFailure);
    void micFailedLater(ListenMicrophone* recorder, const QString& description);
    void tickSystem(Done next);
    void systemRestarted(const std::shared_ptr<ListenSystemAudio>& fresh, std::exception_ptr failure, Done next);
    bool tickMicrophone();
    void finishTick();
    void micLost(const QString& description);
    void endSessionWith(const QString& message);
    void transcribeChunk(std::vector<float> samples, QUuid epoch, Done done);
    void recogniseWithService(std::vector<float> samples, LanguageChoice language, QUuid epoch, QDateTime startedAt,
                              Done done);
    void appendChunk(const QString& text, const std::optional<QString>& detected, qsizetype sampleCount, QUuid epoch,
                     const QDateTime& startedAt);
    std::vector<float> takeMicrophone(bool stopping);
    void finishStop(std::vector<float> last, QUuid epoch);
    void endStoppedSession();
    void leaveNoListeningNote();
    void recognitionBegan();
    void recognitionEnded();
    void checkWaiting();
    void recordSessionTelemetry();
    void recordEvent(const QString& name, const QMap<QString, double>& numbers, const QMap<QString, QString>& tags);
    void updateSources();
    void setStatus(const QString& status);
    void publish();

    Dependencies m_deps;
    ChordToggle m_chord;
    std::shared_ptr<TranscriptionControl> m_transcription;
    std::shared_ptr<SerialWorkQueue> m_worker;
    std::shared_ptr<ListenSystemAudio> m_system;
    std::shared_ptr<ListenMicrophone> m_mic;
    QTimer m_timer;
    // Looks, while a chunk is in recognition, whether it waits behind other work.
    QTimer m_waitWatch;

    bool m_isListening = false;
    bool m_isStarting = false;
    bool m_isStopping = false;
    bool m_isTicking = false;
    bool m_startingMic = false;
    std::optional<CausedFailure> m_micStartFailure;
    std::optional<CausedFailure> m_lastError;
    std::optional<QString> m_statusAfterStop;
    QString m_sourceLabel;
    float m_liveLevel = 0;
    std::optional<QDateTime> m_lastTranscriptionAt;
    QString m_status = QStringLiteral("Idle");
    QList<Chunk> m_chunks;
    bool m_micSuspendedForDictation = false;
    std::optional<QString> m_pinnedLanguage;
    std::optional<QDateTime> m_sessionStartedAt;
    QString m_sessionSourceTag = QStringLiteral("system");
    bool m_sessionQuestionAsked = false;
    // A stopped session's usage event waits for its last chunk's recognition.
    bool m_sessionReportPending = false;
    int m_chunksInRecognition = 0;
    bool m_waitingForOtherWork = false;
    QUuid m_transcriptEpoch = QUuid::createUuid();
    int m_totalChunksTranscribed = 0;
    double m_totalSecondsCaptured = 0;
    double m_lastChunkLatencySec = 0;
    std::vector<float> m_tickSamples;
    // The engines' carried state of the running session's chunks: made when
    // a session begins, let go when it stops (chunks still in recognition
    // hold it until they end).
    std::shared_ptr<LiveSpeechSession> m_liveSession;
    QUuid m_tickEpoch;
};

} // namespace qm
