// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "services/view/transcribe/TranslationJobCardControl.h"

namespace qm {

// No translation jobs: nothing runs, nothing is left to report, and the
// operations do nothing.
class NullTranslationJobCardControl final : public NullRole<TranslationJobCardControl> {
public:
    NullTranslationJobCardControl() : NullRole(QStringLiteral("Translation jobs")) {}

    // The getters answer without calling `noteUse`; only the four operations at the end do, so
    // merely showing the card does not count as using the feature.
    bool isRunning() override { return false; }
    QString note() override { return {}; }
    int chapterDone() override { return 0; }
    // Done and total are both zero, so a caller that turns them into a fraction has to check the
    // total before dividing.
    int chapterTotal() override { return 0; }
    QString etaText() override { return {}; }
    QString lastSummary() override { return {}; }
    bool lastRunFailed() override { return false; }
    bool canResume() override { return false; }
    // The failure details are absent rather than blank, which agrees with `lastRunFailed` being
    // false.
    std::optional<FailureCategory> lastFailureCategory() override { return std::nullopt; }
    std::optional<QString> lastFailureContext() override { return std::nullopt; }
    std::optional<QDateTime> lastFailureAt() override { return std::nullopt; }
    std::optional<QString> lastFailureReason() override { return std::nullopt; }
    bool isDeletingResults() override { return false; }
    QStringList completedOutputs() override { return {}; }
    std::optional<Request> last() override { return std::nullopt; }
    bool hasCompletedOutputOnDisk() override { return false; }
    void stop() override { noteUse(); }
    // The request is dropped and `isRunning` stays false, so a caller must not wait for a job to
    // begin.
    void start(const Request&, bool) override { noteUse(); }
    void revealOutputs(const QStringList&) override { noteUse(); }
    void clearLastFailure() override { noteUse(); }
};

} // namespace qm
