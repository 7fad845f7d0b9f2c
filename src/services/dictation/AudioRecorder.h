// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace qm {

class MicrophoneSource;
class SerialWorkQueue;

// Records the microphone as 16 kHz mono float samples, the form the
// transcription service's sample entry takes. Every owner makes its own.
//
// `start` returns at once and the recording counts from then: the sound
// server is asked on the recorder's own worker, so the main thread never waits
// for it; a start that fails ends the recording and reports once through its
// failure callback. Blocks are converted on the server's thread, and each
// block's peak reaches `onLevel` on the main thread.
//
// Main thread: `start`, `stop`, `drainSamples`, `setOnLevel`, `isRecording`.
class AudioRecorder {
public:
    using StartFailed = std::function<void(std::exception_ptr failure)>;

    explicit AudioRecorder(std::shared_ptr<MicrophoneSource> source);
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    // Begins a fresh capture (earlier samples are dropped) from the microphone
    // whose uid is `uid`, or from the server's current default input when
    // `uid` is empty or names no microphone. Nothing while recording. `failed`
    // runs on the main thread with the source's error when the capture cannot
    // start, unless a stop came first.
    void start(const QString& uid, StartFailed failed = {});
    // Ends the capture and hands over every sample since the start or the last
    // drain; empty when not recording. The samples stay until the next start
    // or drain.
    std::vector<float> stop();
    // Hands over the samples so far and empties the buffer; the capture goes on.
    std::vector<float> drainSamples();
    bool isRecording() const;
    // Recording, and the source still delivers: false once the input went
    // away underneath (the owner may stop and start again).
    bool isCapturing() const;
    // Called on the main thread with each block's peak (0...1); level calls
    // may still arrive shortly after a stop.
    void setOnLevel(std::function<void(float)> onLevel);

private:
    struct Shared;

    std::shared_ptr<MicrophoneSource> m_source;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<SerialWorkQueue> m_worker;
};

} // namespace qm
