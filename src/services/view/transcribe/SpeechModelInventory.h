// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QObject>
#include <QString>

#include <optional>

namespace qm {

// One speech-recognition entry of the adaptive model catalog, as the job
// setup sheet names it.
struct SpeechCatalogEntry {
    QString displayName; // shown with model names on ("Whisper Small")
    QString subtitle;    // an interface key, shown with model names off
};

// What the job setup sheet reads of the adaptive model setup to name the
// speech model a job will use: whether the installed models have been
// verified, which were installed at the last scan, and the catalog's speech
// entries. `changed` follows a finished scan or install. Main thread only.
class SpeechModelInventory : public QObject, public FeatureRole {
    Q_OBJECT

public:
    using QObject::QObject;
    ~SpeechModelInventory() override = default;

    virtual bool hasVerifiedInventory() const = 0;
    // Whether the last scan found the model with this catalog id installed.
    virtual bool isInstalledAtLastScan(const QString& modelID) const = 0;
    // The first speech-recognition entry of the catalog, in catalog order,
    // whose preference value equals `preferenceValue` exactly.
    virtual std::optional<SpeechCatalogEntry> speechEntry(const QString& preferenceValue) const = 0;

signals:
    void changed();
};

} // namespace qm
