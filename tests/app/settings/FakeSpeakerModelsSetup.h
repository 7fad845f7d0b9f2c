// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SpeakerModelsSetup.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <vector>

namespace qm::test {

// Speaker models whose state the test sets; `publish` tells the observers.
class FakeSpeakerModelsSetup final : public SpeakerModelsSetup {
public:
    State current;
    Pack onDisk{false, 32'521'035};
    std::atomic_int prepares = 0;

    State state() const override { return current; }
    void observe(QObject* context, std::function<void()> changed) override
    {
        observers.push_back({context, std::move(changed)});
    }
    Pack pack() override { return onDisk; }
    // Runs on a pool thread; `duringPrepare` lets a test hold it there.
    void prepare() override
    {
        ++prepares;
        if (duringPrepare)
            duringPrepare();
    }
    std::function<void()> duringPrepare;

    void publish(State state)
    {
        current = std::move(state);
        for (const auto& [context, changed] : observers)
            changed();
    }

private:
    std::vector<std::pair<QObject*, std::function<void()>>> observers;
};

} // namespace qm::test
