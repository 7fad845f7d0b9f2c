// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "platform/SystemAudioSource.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

class SerialWorkQueue;

// Records what the computer plays, the whole system or chosen programs, and
// hands it over as 16 kHz mono float samples. It publishes whether it records,
// its last failure text and the peak of the latest buffer. It shows nothing.
//
// On Linux the whole system is the default output's monitor, which also
// carries this application's own playback (read-aloud, for instance): the
// server offers no way to leave one client out of a monitor.
//
// The recording is bounded by `sampleCap`: beyond it the oldest samples are
// dropped, and `sampleCapReached` tells the owner once per capture so that a
// caller who must not lose the start can stop there.
//
// Main thread: every call and every published change. The source's blocking
// calls run on the recorder's own worker; buffers are converted on the
// source's thread.
class SystemAudioRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)
    Q_PROPERTY(float level READ level NOTIFY levelChanged)

public:
    static constexpr std::size_t samplesPerSecond = 16'000;
    // Listen mode keeps the last five minutes.
    static constexpr std::size_t listenModeSampleCap = 300 * samplesPerSecond;

    using StartDone = std::function<void(std::exception_ptr failure)>;
    using StopDone = std::function<void(std::vector<float> samples)>;

    explicit SystemAudioRecorder(std::shared_ptr<SystemAudioSource> source,
                                 std::size_t sampleCap = listenModeSampleCap, QObject* parent = nullptr);
    ~SystemAudioRecorder() override;

    // Starts capturing the whole system (absent `appIDs`) or the programs whose
    // id is in the list (an empty list fails with "Target app is not running").
    // `done` runs on the main thread with nothing once capture runs, or with the
    // failure (a `SystemAudioError`). Clears `lastError` first; only an
    // unreachable sound server sets it. Not while a start or capture runs.
    void start(const std::optional<QStringList>& appIDs, StartDone done);
    // Ends the capture (a failing end is ignored) and hands `done` every sample
    // collected, each once. Works without a capture too.
    void stop(StopDone done);
    // Takes what was collected so far while capture goes on. Any thread.
    std::vector<float> takeSamples();

    bool isRecording() const { return m_isRecording; }
    // Empty when there is none.
    QString lastError() const { return m_lastFailure.message; }
    // The same with its cause: an unreachable sound server's, or the one the
    // source's words name, read as they arrive.
    CausedFailure lastFailure() const { return m_lastFailure; }
    float level() const { return m_level; }

signals:
    void isRecordingChanged();
    void lastErrorChanged();
    void levelChanged();
    void sampleCapReached();

private:
    struct Capture;

    SystemAudioSource::Callbacks makeCallbacks();
    void finishStart(std::exception_ptr failure, const StartDone& done);
    void setRecording(bool recording);
    void setLastError(const CausedFailure& failure);
    void setLevel(float level);

    std::shared_ptr<SystemAudioSource> m_source;
    std::shared_ptr<Capture> m_capture;
    std::shared_ptr<SerialWorkQueue> m_worker;
    bool m_isRecording = false;
    CausedFailure m_lastFailure;
    float m_level = 0;
};

} // namespace qm
