// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/speechvoice/EspeakEngine.h"
#include "platform/speechvoice/EspeakVoiceTable.h"
#include "platform/speechvoice/SpeechPlaybackFeed.h"
#include "platform/speechvoice/SystemSpeechSynthesizer.h"

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace qm {

class AudioOutput;

// The system voice on Linux: espeak-ng synthesizes on its own thread and the
// sound plays through the audio output as it is made. Utterances spoken while
// another is under way wait their turn; a stop drops the waiting ones too.
// Main thread only; the delegate hears of each utterance on the main thread,
// always after the call that caused it has returned.
class EspeakSpeechSynthesizer final : public SystemSpeechSynthesizer {
public:
    // How many buffers the output holds at once: enough to play without gaps,
    // few enough that a stop at a word boundary ends soon.
    static constexpr int buffersAhead = 2;
    static constexpr int buffersPerSecond = 10;
    // How long the output stays open after the last utterance: the sound last
    // handed to the device must play out, and a device left open plays
    // silence for nothing.
    static constexpr int outputReleaseMilliseconds = 1000;

    // Reads through `engine`, the process's one espeak-ng.
    EspeakSpeechSynthesizer(AudioOutput& output, EspeakEngine& engine);
    ~EspeakSpeechSynthesizer() override;
    EspeakSpeechSynthesizer(const EspeakSpeechSynthesizer&) = delete;
    EspeakSpeechSynthesizer& operator=(const EspeakSpeechSynthesizer&) = delete;

    void setDelegate(Delegate* delegate) override { m_delegate = delegate; }
    bool isSpeaking() const override { return m_current != nullptr || !m_waiting.empty(); }
    bool isPaused() const override { return false; }
    // Waits for espeak-ng's voice list the first time, if it is not read yet.
    std::optional<QString> voiceForLanguage(const QString& language) const override;
    void speak(const SystemUtterance& utterance) override;
    void stopSpeaking(StopBoundary boundary) override;

private:
    struct Utterance;
    enum class Ending { finished, cancelled, unplayable };
    using MainThreadPoster = std::function<void(std::function<void()>)>;

    MainThreadPoster posterFor(int generation);
    void begin(const SystemUtterance& utterance);
    void receive(const SynthesizedSpeech& speech);
    void synthesisEnded();
    void bufferPlayed();
    void feedOutput();
    void endOrContinue();
    void end(Ending ending);
    void releaseOutputLater();
    void notify(void (Delegate::*call)());

    AudioOutput& m_output;
    EspeakEngine& m_engine;
    Delegate* m_delegate = nullptr;
    std::shared_future<std::vector<EspeakVoice>> m_voiceList;
    mutable std::optional<EspeakVoiceTable> m_voices;
    std::deque<SystemUtterance> m_waiting;
    std::unique_ptr<Utterance> m_current;
    // Each utterance gets the next number, so sound and completions of an
    // utterance that is over are recognised and dropped.
    int m_generation = 0;
    // Posted work holds this weakly and does nothing once the synthesizer is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace qm
