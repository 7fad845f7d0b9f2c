// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/ServiceSpeechModelDownload.h"

#include "base/MainThread.h"
#include "core/roles/TranscriptionControl.h"
#include "services/transcription/TranscriptionStatus.h"

#include <QPointer>

namespace qm {

ServiceSpeechModelDownload::ServiceSpeechModelDownload(std::shared_ptr<TranscriptionControl> transcriber,
                                                       TranscriptionStatus& status, QObject* parent)
    : SpeechModelDownload(parent), m_transcriber(std::move(transcriber)), m_status(status)
{
    // The service's engine note carries the download's progress and, after a
    // failure, its reason.
    connect(&m_status, &TranscriptionStatus::stateChanged, this, [this] {
        if (m_downloading || m_failed)
            emit changed();
    });
}

ServiceSpeechModelDownload::~ServiceSpeechModelDownload()
{
    m_stop.requestStop();
}

void ServiceSpeechModelDownload::download(const QString& modelName)
{
    if (m_downloading || !m_transcriber)
        return;
    if (m_worker.joinable())
        m_worker.join(); // the last download's thread, which has ended
    m_downloading = true;
    m_failed = false;
    emit changed();
    m_worker = std::jthread([transcriber = m_transcriber, modelName, token = m_stop.token(),
                             self = QPointer<ServiceSpeechModelDownload>(this)] {
        // The preparation never throws: its outcome is in the status.
        transcriber->loadModel(modelName, false, true, {}, token);
        postToMainThread([self] {
            if (self)
                self->finish();
        });
    });
}

QString ServiceSpeechModelDownload::note() const
{
    return m_downloading || m_failed ? m_status.engineNote() : QString();
}

void ServiceSpeechModelDownload::finish()
{
    m_downloading = false;
    m_failed = !m_status.whisperReady();
    emit changed();
    emit finished();
}

} // namespace qm
