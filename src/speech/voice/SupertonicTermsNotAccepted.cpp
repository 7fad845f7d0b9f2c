// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicTermsNotAccepted.h"

namespace qm {

// The description names the settings pane in English in every interface
// language, as the terms themselves are English.
SupertonicTermsNotAccepted::SupertonicTermsNotAccepted()
    : std::runtime_error("The Supertonic 3 voice needs a one-time acceptance of its OpenRAIL-M use terms — "
                         "Settings → Models & Quality → Voice.")
{
}

bool SupertonicTermsNotAccepted::isAccepted(const QString& acceptedVersion)
{
    return acceptedVersion == QLatin1String(currentVersion);
}

} // namespace qm
