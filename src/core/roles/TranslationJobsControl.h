// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"
#include "core/roles/SubtitleTranslationStart.h"

#include <QObject>
#include <QUuid>

#include <functional>

namespace qm {

// The translation job controller, as the main window reaches it: whether a
// translation runs or its last run failed, and the refresh of the translation
// models that fit this computer. `changed` follows every change. Main thread only.
class TranslationJobsControl : public QObject, public FeatureRole {
    Q_OBJECT

public:
    virtual bool isRunning() = 0;
    virtual bool lastRunFailed() = 0;
    // Lists the translation models that fit this computer; `done` runs once,
    // on the main thread, when the list is up to date.
    virtual void refreshAvailableModels(std::function<void()> done) = 0;
    // --- subtitle translation ---
    // Writes the Library item's segments as subtitles and starts translating
    // them into `targetLanguage`; says whether a job started.
    virtual SubtitleTranslationStart translateSubtitles(const QUuid& itemID, const QString& targetLanguage) = 0;
    // --- end subtitle translation ---

signals:
    void changed();
};

} // namespace qm
