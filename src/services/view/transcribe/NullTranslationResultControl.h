// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/TranslationResultControl.h"
#include "core/roles/NullRole.h"

namespace qm {

// No translation jobs: nothing ran, so there is no result to show.
class NullTranslationResultControl final : public NullRole<TranslationResultControl> {
public:
    NullTranslationResultControl() : NullRole(QStringLiteral("Translation jobs")) {}
    // The fixed answers agree with each other: nothing running, no last job, nothing to resume and
    // no output on disk. Reading them does not call `noteUse`.
    bool isRunning() override { return false; }
    QString lastSummary() override { return {}; }
    bool canResume() override { return false; }
    bool lastRunFailed() override { return false; }
    bool isDeletingResults() override { return false; }
    std::optional<Job> last() override { return std::nullopt; }
    bool hasCompletedOutputOnDisk() override { return false; }
    // Drops the job; as `isRunning` and `last` stay as they were, a caller sees no trace of the
    // start.
    void start(const Job&, bool) override { noteUse(); }
    void revealCompletedOutputs() override { noteUse(); }
    void clearLastFailure() override { noteUse(); }
};

} // namespace qm
