// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/translation/AppleTranslatorError.h"

namespace qm {

// Makes the bridge's errors by value, each with a fixed code and an English text, so a caller can
// tell them apart whatever the wording.
AppleTranslatorError AppleTranslatorError::hostNotMounted()
{
    return AppleTranslatorError(1, u"Translation host not mounted yet"_qs);
}

AppleTranslatorError AppleTranslatorError::alreadyInFlight()
{
    return AppleTranslatorError(2, u"Another translation is already in flight"_qs);
}

AppleTranslatorError AppleTranslatorError::timedOut()
{
    return AppleTranslatorError(3, u"Translation did not finish in time"_qs);
}

} // namespace qm
