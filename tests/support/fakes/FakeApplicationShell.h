// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/desktop/ApplicationShell.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Keeps what the application would show, without showing it. Alerts and confirmations share one
// flat list, three texts for an alert and four for a confirmation: after one of each, the
// confirmation's title is at index 3. Neither reaches the journal, and terminating only raises a
// counter.
class FakeApplicationShell final : public ApplicationShell, public CallRecorder {
public:
    explicit FakeApplicationShell(std::shared_ptr<QStringList> journal = {}) : CallRecorder("shell", journal) {}
    QStringList alerts;
    int terminations = 0;

    void showAlert(const QString& title, const QString& message, const QString& button) override
    {
        alerts << title << message << button;
    }
    // The question waits here until the test answers it.
    std::function<void(bool)> pendingConfirmation;
    void confirmDestructive(const QString& title, const QString& message, const QString& cancelButton,
                            const QString& destructiveButton, std::function<void(bool)> answer) override
    {
        alerts << title << message << cancelButton << destructiveButton;
        // Holds one question: a second one replaces the first, whose answer is then never given.
        pendingConfirmation = std::move(answer);
    }
    void terminate() override { ++terminations; }
    void bringMainWindowToFront() override { record("bringMainWindowToFront"); }
};

} // namespace qm::test
