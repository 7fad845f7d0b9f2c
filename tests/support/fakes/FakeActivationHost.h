// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/activation/ActivationHost.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Stands in for the activation host: installing the menu bar sets the flag that `hasMenuBar()`
// answers from, so a later look finds it there. That question leaves no trace; the two actions
// reach the journal.
class FakeActivationHost final : public ActivationHost, public CallRecorder {
public:
    explicit FakeActivationHost(std::shared_ptr<QStringList> journal = {}) : CallRecorder("host", journal) {}
    bool menuBarExists = false;

    void activateUpdater() override { record("activateUpdater"); }
    bool hasMenuBar() const override { return menuBarExists; }
    void installMenuBar() override
    {
        menuBarExists = true;
        record("installMenuBar");
    }
};

} // namespace qm::test
