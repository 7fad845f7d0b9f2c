// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/DownloadStatusCardModel.h"

namespace qm {

class TranscriptionJobs;
class TranscriptionStatus;
struct ActivityCenterEnvironment;

// The card shown while the transcription service fetches the audio of a
// link: "DOWNLOADING LINK", the service's progress note and Cancel, which
// ends the download's child process and its run through the service.
class LinkDownloadCardModel : public DownloadStatusCardModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the activity center")

public:
    LinkDownloadCardModel(const ActivityCenterEnvironment& environment, QObject* parent = nullptr);

    QString symbol() const override { return QStringLiteral("arrow.down.circle.fill"); }
    void cancel() override;

protected:
    State state() const override;
    const char* headerKey() const override { return "DOWNLOADING LINK"; }
    const char* fallbackKey() const override { return "Downloading audio…"; }

private:
    TranscriptionStatus& m_status;
    TranscriptionJobs& m_jobs;
};

} // namespace qm
