// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "services/view/transcribe/SpeechModelDownload.h"

namespace qm {

// Stands in while the transcription service is not part of the build:
// nothing downloads. Logs once when first asked.
class NullSpeechModelDownload final : public NullRole<SpeechModelDownload> {
public:
    NullSpeechModelDownload() : NullRole(QStringLiteral("The speech model download")) {}

    void download(const QString&) override { noteUse(); }
    bool isDownloading() const override { return noted(false); }
    QString note() const override { return noted(QString()); }
};

} // namespace qm
