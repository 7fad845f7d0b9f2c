// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/BatchAsrUnavailableError.h"

#include "core/Localization.h"

namespace qm {

// Passes the exception's own English text through localization, so both wordings share one source.
QString BatchAsrUnavailableError::localizedDescription() const
{
    return localizedFromDefaults(englishMessage);
}

} // namespace qm
