// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/TranslationJobControl.h"

namespace qm {

// No translation jobs: nothing runs and nothing is left to report; the
// operations do nothing, a deletion finds nothing to delete, the refresh
// ends at once and a subtitle translation has nothing to start.
class NullTranslationJobControl final : public NullRole<TranslationJobControl> {
public:
    NullTranslationJobControl() : NullRole(QStringLiteral("Translation jobs")) {}
    State state() const override { return {}; }
    void start(const Job&, bool) override { noteUse(); }
    void stop() override { noteUse(); }
    bool hasCompletedOutputOnDisk() override { return false; }
    void revealCompletedOutputs() override { noteUse(); }
    void deleteResults(std::function<void(Deletion)> done) override
    {
        noteUse();
        if (done)
            done(Deletion::deleted);
    }
    void clearLastFailure() override { noteUse(); }
    SubtitleTranslationStart translateSubtitles(const QUuid&, const QString&) override
    {
        return noted(SubtitleTranslationStart::nothingToStart());
    }
    void refreshAvailableModels(std::function<void()> done) override
    {
        noteUse();
        if (done)
            done();
    }
};

} // namespace qm
