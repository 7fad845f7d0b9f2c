// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/LiveCaptionsControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Plays the captions controller with a running flag that follows the calls: `startCaptions` and
// `stopCaptions` record themselves, update the fields and then emit `changed`, so a slot reads the
// new state. Caption text and error come from the test, and setting them directly emits nothing.
class FakeLiveCaptionsControl final : public LiveCaptionsControl, public CallRecorder {
public:
    explicit FakeLiveCaptionsControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("liveCaptions", journal)
    {
    }
    void attach() override { record("attach"); }
    bool hotkeyBound = true;
    bool registerHotkey() override
    {
        record("registerHotkey");
        return hotkeyBound;
    }
    bool isRunning() override { return running; }
    QString currentCaption() override { return caption; }
    std::optional<QString> lastError() override { return error; }
    // Behaves like the controller: a start clears the error, a stop keeps it.
    void startCaptions() override
    {
        record("startCaptions");
        running = true;
        error.reset();
        emit changed();
    }
    void stopCaptions() override
    {
        // A stop while nothing runs is still recorded and still emits `changed`.
        record("stopCaptions");
        running = false;
        emit changed();
    }

    bool running = false;
    QString caption;
    std::optional<QString> error;
};

} // namespace qm::test
