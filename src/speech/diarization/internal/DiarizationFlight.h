// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/diarization/DiarizationService.h"

#include <QDateTime>

namespace qm {

// The running offline preparation: one per configuration key, shared by every
// caller that asks for the same key while it runs.
struct DiarizationService::OfflineFlight {
    std::int64_t generation = 0;
    QString key;
    bool allowsDownload = false;
    std::stop_source stop;
    std::shared_future<void> done;
};

// What one offline preparation keeps while it runs.
struct DiarizationService::OfflineLoad {
    OfflineDiarizerConfiguration configuration;
    QString key;
    std::int64_t generation = 0;
    bool allowDownload = false;
    QDateTime started = QDateTime::currentDateTimeUtc();
    std::optional<QDateTime> compileStart; // when loading the models began
    qint64 totalBytes = 0; // the largest total the install reported
    bool downloadStarted = false;
    bool installed = false;
    std::shared_ptr<OfflineDiarizerManager> manager;
    std::shared_ptr<LocalWorkerLoadTransaction> transaction;
};

} // namespace qm
