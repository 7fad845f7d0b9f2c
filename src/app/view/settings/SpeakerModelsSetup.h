// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FailureCause.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QObject;

namespace qm {

// Speaker detection's models as the models pane sees them: whether the
// chosen back end's pack is installed and loaded, what its preparation
// says, and a preparation that downloads the pack when needed.
class SpeakerModelsSetup {
public:
    struct State {
        bool preparing = false;
        bool ready = false;
        QString note;
        QString error;
        // The cause of the failure `error` tells of, when the service knew it:
        // the card names it in the interface language of the moment.
        std::optional<FailureCause> errorCause;
    };

    struct Pack {
        bool installed = false;
        std::int64_t downloadBytes = 0; // what an install fetches; 0 when nothing is released
    };

    virtual ~SpeakerModelsSetup() = default;
    // Main thread.
    virtual State state() const = 0;
    // Calls `changed` on the main thread, while `context` lives, whenever the state changes.
    virtual void observe(QObject* context, std::function<void()> changed) = 0;
    // The chosen back end's pack on disk and in the manifest; reads files, so
    // off the main thread.
    virtual Pack pack() = 0;
    // Prepares the models, downloading the pack when needed, and returns
    // when done; blocks, so off the main thread. The outcome is in state().
    virtual void prepare() = 0;
};

} // namespace qm
