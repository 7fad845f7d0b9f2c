// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/LinuxEngineAvailability.h"

namespace qm {

// Which engines the pane's catalogue may offer on this computer. The facts
// behind it read files, so they arrive later from a worker (`setFacts`, main
// thread); until then only what needs no file counts as runnable, and a model
// the user could not run is never offered.
class LiveEngineAvailability final : public AdaptiveEngineAvailability {
public:
    LiveEngineAvailability() = default;

    void setFacts(LinuxEngineAvailability::Facts facts) { m_engines = LinuxEngineAvailability(facts); }

    std::optional<QString> unavailableReason(const AdaptiveModelSpec& model) const override
    {
        return m_engines.unavailableReason(model);
    }

private:
    LinuxEngineAvailability m_engines{LinuxEngineAvailability::Facts{}};
};

} // namespace qm
