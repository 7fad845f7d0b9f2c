// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <functional>

namespace qm {

// The transcription service, as the start-up steps reach it.
class TranscriptionControl : public FeatureRole {
public:
    // Prepares the selected speech model and calls `done` once it has ended
    // (successfully or not: failures stay inside the service), from any thread.
    virtual void prepareSpeechModel(std::function<void()> done) = 0;
};

} // namespace qm
