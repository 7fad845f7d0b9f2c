// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/JobSheetWindow.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// A staged job the test describes; the sheet's answers are recorded.
class FakeJobSheetWindow final : public JobSheetWindow, public CallRecorder {
public:
    explicit FakeJobSheetWindow(std::shared_ptr<QStringList> journal = {}) : CallRecorder("jobSheet", journal) {}

    QString fileName() const override { return name; }
    bool isRemoteURL() const override { return remote; }
    bool isShown() const override { return shown; }
    bool canStart() const override { return startable; }
    // The answers change no field: after `start` or `cancel`, `shown` and `startable` stay as the
    // test set them, and `start` is recorded even when `startable` is false.
    void start() override { record("start"); }
    void cancel() override { record("cancel"); }
    void deferForModelSettings() override { record("deferForModelSettings"); }

    QString name;
    bool remote = false;
    // With the defaults the sheet is visible and its job can start, so a test sets only what
    // differs.
    bool shown = true;
    bool startable = true;
};

} // namespace qm::test
