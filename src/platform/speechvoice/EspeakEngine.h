// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/SerialWorkQueue.h"
#include "platform/speechvoice/EspeakVoice.h"
#include "platform/speechvoice/SynthesizedSpeech.h"

#include <QString>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

// espeak-ng in this process. Its state is global and not thread-safe, so every
// call into it runs on the one thread this engine owns, one job at a time;
// callers get their results through callbacks or futures.
class EspeakEngine {
public:
    // Runs on the engine's thread with each stretch of sound as it is made.
    using SpeechSink = std::function<void(SynthesizedSpeech speech)>;
    // Runs on the engine's thread once a synthesis ends; false when espeak-ng
    // could not start or refused the text.
    using SynthesisEnd = std::function<void(bool succeeded)>;

    // The voice espeak-ng reads with when none is asked for.
    static constexpr const char* defaultVoice = "en";

    // The one engine of the process.
    static EspeakEngine& shared();

    EspeakEngine(const EspeakEngine&) = delete;
    EspeakEngine& operator=(const EspeakEngine&) = delete;
    ~EspeakEngine();

    // espeak-ng's voice list (empty when espeak-ng cannot start).
    std::shared_future<std::vector<EspeakVoice>> voices();
    // Synthesizes `text` with the voice (or the default one) and returns at
    // once. Setting `cancelled` ends the synthesis after the stretch in hand.
    void synthesize(const QString& text, const std::optional<QString>& voice,
                    std::shared_ptr<std::atomic<bool>> cancelled, SpeechSink sink, SynthesisEnd end);
    // The whole text as one stretch, waiting for it. Not for the main thread.
    SynthesizedSpeech synthesizeToMemory(const QString& text, const std::optional<QString>& voice);
    // Waits until every synthesis asked for so far has ended. With their
    // cancel flags set that is at most one stretch of sound.
    void waitUntilIdle();

private:
    // A second engine would share espeak-ng's global state from another
    // thread, so there is only the shared one.
    EspeakEngine();

    // On the engine's thread: starts espeak-ng once; false when it cannot.
    bool ensureStarted();

    SerialWorkQueue m_queue;
    int m_sampleRate = 0;
    bool m_startAttempted = false;
};

} // namespace qm
