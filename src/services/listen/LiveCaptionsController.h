// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "core/roles/LiveCaptionsControl.h"
#include "services/listen/ChordToggle.h"
#include "speech/nemotron/NemotronSessionToken.h"

#include <QTimer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace qm {

class CaptionStreaming;
class GlobalChordHotkey;
class ListenMicrophone;
class LiveSpeechSession;
class SerialWorkQueue;
class TranscriptionControl;
class UserDefaults;

// Live captions: the words spoken at the microphone, for the caption bar.
// When the streaming engine has its models and begins a session in the
// user's language, the live session's running text is shown; otherwise the
// microphone is cut into 5-second chunks, each transcribed in memory (never
// saved to the library), and the newest chunk's text is the caption. The
// chunks of a run are one live session for the engines: each is heard after
// the ones before it, with their text as its prompt where the engine takes
// one, until the run stops or its language changes.
//
// A revision number guards every asynchronous step: start and stop advance
// it, and work begun under an older one does nothing when it resumes.
// Main thread only.
class LiveCaptionsController final : public LiveCaptionsControl {
    Q_OBJECT

public:
    struct Dependencies {
        std::function<std::unique_ptr<ListenMicrophone>()> makeMicrophone;
        std::shared_ptr<CaptionStreaming> streaming;
        UserDefaults* defaults = nullptr;
        // Handed over by `attach`.
        std::shared_ptr<TranscriptionControl> transcription;
        std::unique_ptr<GlobalChordHotkey> hotkey;
        // Shows or hides the caption bar; none until the bar exists.
        std::function<void(bool visible)> showWindow;
    };

    static constexpr int chunkMilliseconds = 5'000;
    static constexpr int feedMilliseconds = 250;
    // A chunk needs more than one second of audio.
    static constexpr std::size_t minimumChunkSamples = 16'000;
    static constexpr qsizetype captionCharacters = 160;
    static constexpr std::size_t maximumWaitingChunks = 2;

    explicit LiveCaptionsController(Dependencies dependencies, QObject* parent = nullptr);
    ~LiveCaptionsController() override;

    // LiveCaptionsControl
    void attach() override;
    bool registerHotkey() override;
    bool isRunning() override { return m_isRunning; }
    // A notice or failure of ours is read in the interface language of the
    // moment, so the bar follows a change of language while it shows one.
    QString currentCaption() override { return m_captionText ? m_captionText() : m_currentCaption; }
    std::optional<QString> lastError() override;
    void startCaptions() override;
    void stopCaptions() override;

    // The caption bar's show and hide, once the bar exists.
    void setShowWindow(std::function<void(bool visible)> showWindow) { m_deps.showWindow = std::move(showWindow); }

    void toggle();
    // The timers' work, also called by tests.
    void chunkTick();
    void feedStream();

    bool isChunkTimerRunning() const { return m_chunkTimer.isActive(); }
    bool isStreaming() const { return m_streamToken.has_value(); }
    // The language hint of a "language.choice" value: "ru" becomes "ru-RU".
    static std::optional<QString> languageHint(const QString& choice);

private:
    bool isCurrent(int revision) const { return m_isRunning && m_revision == revision; }
    void beginCaptioning(int revision);
    void startStreaming(int revision);
    void streamingBegan(int revision, std::optional<NemotronSessionToken> token);
    void applyStreamingText(int revision, const NemotronSessionToken& token, const QString& text);
    void startChunkMode(int revision);
    bool startMicrophone(int revision);
    void reportMicrophoneFailure(const CausedFailure& failure);
    void microphoneFailedLater(int revision, ListenMicrophone* recorder, const CausedFailure& failure);
    void startChunkPump(int revision);
    void pumpNext(int revision, QUuid pump);
    void chunkTranscribed(int revision, QUuid pump, int sequence, const QString& text,
                          const std::shared_ptr<LiveSpeechSession>& session);
    // The run's session for the language now chosen: a new one when there is
    // none yet or the language changed since it was made.
    std::shared_ptr<LiveSpeechSession> chunkSession();
    // The recognised words, shown as they are.
    void setCaption(const QString& caption);
    // A text of ours, looked up again whenever the caption is read.
    void setLocalizedCaption(std::function<QString()> text);
    QString microphoneFailureMessage() const;

    Dependencies m_deps;
    ChordToggle m_chord;
    std::shared_ptr<TranscriptionControl> m_transcription;
    std::shared_ptr<SerialWorkQueue> m_worker;
    std::unique_ptr<ListenMicrophone> m_recorder;
    QTimer m_chunkTimer;
    QTimer m_streamTimer;

    bool m_isRunning = false;
    QString m_currentCaption;
    std::function<QString()> m_captionText;
    // What the system said when the microphone failed in this run, with the
    // cause when one is known.
    std::optional<CausedFailure> m_microphoneFailure;
    int m_revision = 0;
    int m_chunkSeq = 0;
    int m_lastAppliedSeq = -1;
    std::vector<std::pair<int, std::vector<float>>> m_pendingChunks;
    std::optional<QUuid> m_chunkPumpID;
    std::stop_source m_pumpStop;
    std::shared_ptr<LiveSpeechSession> m_chunkSession;
    // The "language.choice" value the session was made under.
    QString m_chunkSessionLanguage;
    std::optional<NemotronSessionToken> m_streamToken;
    // The session's first words were logged.
    bool m_streamShowedWords = false;
    bool m_startingMic = false;
    std::optional<CausedFailure> m_micStartFailure;
};

} // namespace qm
