// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/TranslationJobsControl.h"

namespace qm {

// No translation jobs: nothing runs, nothing failed, the refresh ends at
// once, and a subtitle translation has nothing to start.
class NullTranslationJobsControl final : public NullRole<TranslationJobsControl> {
public:
    NullTranslationJobsControl() : NullRole(QStringLiteral("Translation jobs")) {}
    bool isRunning() override { return false; }
    bool lastRunFailed() override { return false; }
    void refreshAvailableModels(std::function<void()> done) override
    {
        noteUse();
        if (done)
            done();
    }
    SubtitleTranslationStart translateSubtitles(const QUuid&, const QString&) override
    {
        return noted(SubtitleTranslationStart::nothingToStart());
    }
};

} // namespace qm
