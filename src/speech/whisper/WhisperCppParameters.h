// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <whisper.h>

#include <string>

namespace qm {

struct DecodingOptions;

// whisper.cpp's parameters for one run of our decoding options. The strings
// the parameters point at live here, so this object must outlive the run.
class WhisperCppParameters {
public:
    WhisperCppParameters(const DecodingOptions& options, int threads);
    WhisperCppParameters(const WhisperCppParameters&) = delete;
    WhisperCppParameters& operator=(const WhisperCppParameters&) = delete;

    whisper_full_params& params() { return m_params; }

private:
    std::string m_language;
    whisper_full_params m_params;
};

} // namespace qm
