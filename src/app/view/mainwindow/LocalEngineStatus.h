// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RoleLampInputs.h"
#include "SystemLamp.h"
#include "core/CausedFailure.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/roles/AssistantModelInventory.h"

#include <QString>

#include <vector>

namespace qm {

// How the local engines stand as the engine pill sums them up: a lamp, a
// short engine or model name, and one line that explains the state.
struct LocalEngineStatus {
    // What the derivation reads, gathered on the main thread.
    struct Inputs {
        std::vector<AssistantModelInventory::RoleLine> lines; // the inventory, in its order
        RoleLampInputs lamps;
        // The first running model download, when one runs.
        std::optional<QString> downloadName;
        QString downloadNote;
        AdaptiveSetupControl::Phase setupPhase = AdaptiveSetupControl::Phase::idle;
        QString setupProgressNote;
        QString setupFailureMessage;
        // The known cause of the setup's failure, as the setup published it.
        std::optional<FailureCause> setupFailureCause;
        // The speech engine's last note, with the cause a failed model
        // download left with it.
        CausedFailure speechEngineNote;
    };

    SystemLamp lamp = SystemLamp::ready;
    QString detail;
    QString help;
    // The known cause of the setup's failure, which the pill names.
    std::optional<FailureCause> cause;
    // With the engines at rest, the role whose line needs attention (the
    // first in the inventory's order), which the pill names in place of the
    // local AI as a whole.
    std::optional<AdaptiveModelRole> failedRole;
    // The system engine takes the jobs of a speech model not downloaded yet.
    bool systemEngineStandsIn = false;
    // With the assistant on, the lamp of its language model, shown beside
    // the engines' lamp and never folded into it.
    std::optional<SystemLamp> assistantLamp;

    friend bool operator==(const LocalEngineStatus&, const LocalEngineStatus&) = default;

    // The lamp is the engines' alone: a running model download makes it
    // preparing, then the adaptive setup's phase decides (failed, or
    // working), and when the setup rests the worst lamp of the speech and
    // voice lines does. A language-model line (the assistant is on) gives
    // `assistantLamp` and the short name, and is listed in the help. A failed setup of a known
    // cause (the host refused a download) leaves the engines that work as
    // they are: the lamp is theirs and the cause is named; so does a failed
    // speech model download while the system engine takes the speech jobs.
    // Texts are in the interface language.
    static LocalEngineStatus derive(const Inputs& inputs);

private:
    static LocalEngineStatus deriveEngines(const Inputs& inputs);
};

} // namespace qm
