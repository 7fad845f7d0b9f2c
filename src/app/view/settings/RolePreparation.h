// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RolePreparationRequest.h"
#include "RoleStatusRules.h"
#include "core/CausedFailure.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

// The engines behind the models pane's role cards: their published state, and
// the one blocking call that downloads (when needed) and loads what a role
// is set to use.
class RolePreparation {
public:
    // How a preparation ended: prepared, or failed with the engine's own
    // description (empty when the engine gives none) and the cause the
    // engine's error carried.
    struct Outcome {
        bool prepared = true;
        CausedFailure failure;
    };

    virtual ~RolePreparation() = default;

    // Main thread; published state only, nothing waits.
    virtual RoleEngineReadings readings() const = 0;
    // Why the streaming recogniser cannot run on this computer; none when it can.
    virtual std::optional<QString> liveSpeechUnavailableReason() const = 0;

    // Worker thread; blocks until the engine is ready, has failed or `stop`
    // was requested (the outcome is then ignored). `note` may be called on
    // any thread with the engine's progress lines.
    virtual Outcome prepare(const RolePreparationRequest& request, const std::function<void(const QString&)>& note,
                            std::stop_token stop) = 0;
};

} // namespace qm
