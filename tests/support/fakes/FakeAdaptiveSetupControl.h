// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AdaptiveSetupControl.h"
#include "support/fakes/CallRecorder.h"

#include <utility>

namespace qm::test {

// An adaptive setup whose state the test sets in `published` (then
// `publish()` announces it). A scan is recorded and counted, and keeps its
// completion in `pendingScan` until the test calls it, or `finishScan`, which
// first publishes the inventory as verified, as a scan that found it does.
class FakeAdaptiveSetupControl final : public AdaptiveSetupControl, public CallRecorder {
public:
    explicit FakeAdaptiveSetupControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder(QStringLiteral("adaptiveSetup"), std::move(journal))
    {
    }

    State state() const override { return published; }
    void scanInstalledComponents(std::function<void()> done) override
    {
        record(QStringLiteral("scanInstalledComponents"));
        ++scans;
        pendingScan = std::move(done);
    }

    void publish() { emit changed(); }
    void publish(State next)
    {
        published = std::move(next);
        publish();
    }
    // Publishes a phase with its note and failure message; the inventory stays.
    void set(Phase phase, const QString& progressNote = {}, const QString& failureMessage = {})
    {
        published.phase = phase;
        published.progressNote = progressNote;
        published.failureMessage = failureMessage;
        // As the controller does where the setup fails: the cause the words name.
        published.failureCause = phase == Phase::failed ? failureCauseIn(failureMessage) : std::nullopt;
        publish();
    }
    void finishScan()
    {
        published.hasVerifiedInventory = true;
        publish();
        if (auto done = std::exchange(pendingScan, nullptr))
            done();
    }

    State published;
    int scans = 0;
    std::function<void()> pendingScan;
};

} // namespace qm::test
