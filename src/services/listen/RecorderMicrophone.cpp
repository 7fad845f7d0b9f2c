// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/RecorderMicrophone.h"

#include "services/dictation/AudioRecorder.h"

namespace qm {

// Passes each call to the one dictation recorder it owns, built over the given source, so all
// capture state lives there and none is kept here.
RecorderMicrophone::RecorderMicrophone(std::shared_ptr<MicrophoneSource> source)
    : m_recorder(std::make_unique<AudioRecorder>(std::move(source)))
{
}

// Defined here because destroying the unique_ptr needs the complete AudioRecorder, which the
// header only forward-declares.
RecorderMicrophone::~RecorderMicrophone() = default;

void RecorderMicrophone::start(const QString& uid, std::function<void(std::exception_ptr failure)> failed)
{
    m_recorder->start(uid, std::move(failed));
}

std::vector<float> RecorderMicrophone::stop()
{
    return m_recorder->stop();
}

std::vector<float> RecorderMicrophone::drainSamples()
{
    return m_recorder->drainSamples();
}

bool RecorderMicrophone::isCapturing() const
{
    return m_recorder->isCapturing();
}

} // namespace qm
