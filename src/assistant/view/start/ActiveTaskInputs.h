// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qm {

// What the running-work list is derived from, read from the providers at one
// moment: the pure input of `activeTasks`.
struct ActiveTaskInputs {
    struct Download {
        QString id;
        QString displayName;
        QString category; // the role label shown when model names are hidden
        std::optional<double> fraction;
        QString note;
        bool cancellable = false;
    };
    struct Transcription {
        bool isBusy = false;
        bool isRemoteDownloading = false;
        QString lastSourceName;
        QString progressNote;
    };
    struct Translation {
        bool isRunning = false;
        int totalUnits = 0;
        int completedUnits = 0;
        QString currentItem;
        QString note;
    };
    struct Batch {
        bool isRunning = false;
        QString channelName;
        int totalCount = 0;
        int processedCount = 0;
        QString currentTitle;
    };

    QList<Download> downloads; // in the download centre's order
    Transcription transcription;
    Translation translation;
    Batch batch;
    // The chat's own microphone input is being transcribed right now.
    bool voiceTranscribing = false;
    // "ui.showModelNames": technical names may be shown.
    bool showModelNames = false;
};

} // namespace qm
