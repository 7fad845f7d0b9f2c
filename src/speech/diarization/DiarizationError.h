// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/SpeechEngineError.h"

namespace qm {

// A fault of speaker diarization, in the error domain "Quillmarsh.Diarization".
class DiarizationError : public SpeechEngineError {
public:
    static constexpr const char* domain = "Quillmarsh.Diarization";

    // Code 1: the PLDA parameter file lacks its psi tensor or its bytes are not floats.
    static DiarizationError invalidPLDAFile();
    // Code 2: a PLDA parameter is NaN or infinite.
    static DiarizationError nonFinitePLDAValues();

    // The pipeline back end's pack is not installed and may not be downloaded
    // now (code 1).
    static DiarizationError speakerModelsNotInstalled();
    // Code 3: a speaker model gave a result of another shape than its
    // published one.
    static DiarizationError unexpectedModelOutput();
    // Code 4: a speaker model file could not be loaded.
    static DiarizationError modelNotLoadable();

private:
    using SpeechEngineError::SpeechEngineError;
};

} // namespace qm
