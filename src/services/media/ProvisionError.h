// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/UserMessageError.h"

namespace qm::YtDlpProvisioner {

// Every failure the helper's provisioning raises itself: a sentence for the
// user in the interface language, or the fixed word "Cancelled" (never
// translated, since callers compare it literally).
class ProvisionError : public UserMessageError {
public:
    using UserMessageError::UserMessageError;

    static ProvisionError cancelled() { return ProvisionError(QStringLiteral("Cancelled")); }
};

} // namespace qm::YtDlpProvisioner
