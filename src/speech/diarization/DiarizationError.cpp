// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/DiarizationError.h"

namespace qm {

DiarizationError DiarizationError::invalidPLDAFile()
{
    return DiarizationError(1, QStringLiteral("Invalid PLDA parameter file."));
}

DiarizationError DiarizationError::nonFinitePLDAValues()
{
    return DiarizationError(2, QStringLiteral("PLDA parameters contain non-finite values."));
}

DiarizationError DiarizationError::speakerModelsNotInstalled()
{
    return DiarizationError(1, QStringLiteral("Speaker models are not installed. Install them in Settings."));
}

DiarizationError DiarizationError::unexpectedModelOutput()
{
    return DiarizationError(3, QStringLiteral("The speaker models gave an unexpected result."));
}

DiarizationError DiarizationError::modelNotLoadable()
{
    return DiarizationError(4, QStringLiteral("The speaker models could not be loaded."));
}

} // namespace qm
