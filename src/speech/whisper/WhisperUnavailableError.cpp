// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperUnavailableError.h"

#include "core/Localization.h"

namespace qm {

QString WhisperUnavailableError::localizedDescription() const
{
    return localizedFromDefaults(QString::fromUtf8(englishMessage));
}

} // namespace qm
