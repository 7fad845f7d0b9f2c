// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QObject>
#include <QString>

namespace qm {

// The download of a Whisper-family speech model that the job setup sheet
// offers where only English can be transcribed: the same download as Models &
// Quality's, which fetches and prepares the model and keeps it as the speech
// model. It is not tied to the sheet: closing the sheet neither waits for it
// nor stops it. `changed` follows its progress and its end. Main thread only.
class SpeechModelDownload : public QObject, public FeatureRole {
    Q_OBJECT

public:
    using QObject::QObject;
    ~SpeechModelDownload() override = default;

    // Starts fetching `modelName` (a model value such as
    // "openai_whisper-small_216MB") and returns at once; nothing while a
    // download runs.
    virtual void download(const QString& modelName) = 0;
    virtual bool isDownloading() const = 0;
    // What the download says: its progress while it runs, why it failed once
    // it has; empty otherwise.
    virtual QString note() const = 0;

signals:
    void changed();
    // A download ended, prepared or not.
    void finished();
};

} // namespace qm
