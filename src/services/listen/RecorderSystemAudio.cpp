// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/RecorderSystemAudio.h"

#include "services/capture/SystemAudioRecorder.h"

namespace qm {

// Forwards to the system-audio recorder it owns, built with the listen-mode sample cap; only start
// and stop adapt their arguments.
RecorderSystemAudio::RecorderSystemAudio(std::shared_ptr<SystemAudioSource> source)
    : m_recorder(std::make_unique<SystemAudioRecorder>(std::move(source), SystemAudioRecorder::listenModeSampleCap))
{
}

RecorderSystemAudio::~RecorderSystemAudio() = default;

void RecorderSystemAudio::start(std::function<void(std::exception_ptr failure)> done)
{
    m_recorder->start(std::nullopt, std::move(done));
}

void RecorderSystemAudio::stop(std::function<void()> done)
{
    // The samples the recorder hands over on stopping are dropped, so a caller that wants the tail
    // takes it with takeSamples first. `done` is called unchecked and must not be empty.
    m_recorder->stop([done = std::move(done)](std::vector<float>) { done(); });
}

std::vector<float> RecorderSystemAudio::takeSamples()
{
    return m_recorder->takeSamples();
}

bool RecorderSystemAudio::isRecording() const
{
    return m_recorder->isRecording();
}

QString RecorderSystemAudio::lastError() const
{
    return m_recorder->lastError();
}

float RecorderSystemAudio::level() const
{
    return m_recorder->level();
}

} // namespace qm
