// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/QuitStopSource.h"
#include "services/view/transcribe/SpeechModelDownload.h"

#include <memory>
#include <thread>

namespace qm {

class TranscriptionControl;
class TranscriptionStatus;

// The speech model download over the transcription service: its model
// preparation with downloading allowed, on a thread of its own (a download
// takes minutes, longer than a pool thread should be held), with the service's
// engine note as its progress and its failure. Quitting stops it.
class ServiceSpeechModelDownload final : public SpeechModelDownload {
    Q_OBJECT

public:
    ServiceSpeechModelDownload(std::shared_ptr<TranscriptionControl> transcriber, TranscriptionStatus& status,
                               QObject* parent = nullptr);
    // Stops a running download and waits for its thread.
    ~ServiceSpeechModelDownload() override;

    void download(const QString& modelName) override;
    bool isDownloading() const override { return m_downloading; }
    QString note() const override;

private:
    void finish();

    std::shared_ptr<TranscriptionControl> m_transcriber;
    TranscriptionStatus& m_status;
    bool m_downloading = false;
    bool m_failed = false;
    QuitStopSource m_stop;
    // Declared last: joined before the members its work reports to.
    std::jthread m_worker;
};

} // namespace qm
