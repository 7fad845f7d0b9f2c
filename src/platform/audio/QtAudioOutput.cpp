// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/QtAudioOutput.h"

#include "platform/audio/SampleQueueDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace qm {

QtAudioOutput::QtAudioOutput() : m_queue(std::make_unique<SampleQueueDevice>()) {}

QtAudioOutput::~QtAudioOutput()
{
    stop();
}

bool QtAudioOutput::start(int sampleRate)
{
    stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    if (device.isNull() || sampleRate <= 0 || !device.isFormatSupported(format))
        return false;
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_sink->start(m_queue.get());
    return m_sink->error() == QAudio::NoError;
}

void QtAudioOutput::stop()
{
    m_queue->clear();
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
}

bool QtAudioOutput::isRunning() const
{
    return m_sink && m_sink->state() == QAudio::ActiveState;
}

void QtAudioOutput::enqueue(std::vector<float> samples, Completion completion)
{
    m_queue->enqueue(std::move(samples), std::move(completion));
}

} // namespace qm
