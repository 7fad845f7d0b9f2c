// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/DownloadStatusCardModel.h"

namespace qm {

class VideoDownloadController;
struct ActivityCenterEnvironment;

// The card shown while the video download controller saves a video:
// "VIDEO DOWNLOAD", its status line (in the danger tone once the download
// failed) and, once the helper process has started, Cancel, which asks that
// process to end.
class VideoDownloadCardModel : public DownloadStatusCardModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the activity center")

public:
    VideoDownloadCardModel(const ActivityCenterEnvironment& environment, QObject* parent = nullptr);

    QString symbol() const override { return QStringLiteral("film.fill"); }
    void cancel() override;

protected:
    State state() const override;
    const char* headerKey() const override { return "VIDEO DOWNLOAD"; }
    const char* fallbackKey() const override { return "Downloading video…"; }

private:
    VideoDownloadController& m_controller;
};

} // namespace qm
