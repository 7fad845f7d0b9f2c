// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/BuiltinModel.h"
#include "llm/ResourceLimits.h"

#include <QString>

namespace qm {

// Whether one built-in model may run on this computer, and the sentence that
// says why not.
struct Admission {
    BuiltinModel model = BuiltinModel::gemma4E2B4Bit;
    ResourceLimits limits;
    bool isAllowed = false;
    QString message;

    static constexpr auto unavailableKey = "This local AI model is not available on this platform.";
    static constexpr auto memoryKey = "%1 needs at least %2 GB of memory; this computer has %3 GB.";

    // A pinned model is allowed when the memory reaches its pack's minimum; a
    // model without a pin here is unavailable.
    static Admission evaluate(BuiltinModel model, const ResourceLimits& limits);

    friend bool operator==(const Admission&, const Admission&) = default;
};

} // namespace qm
