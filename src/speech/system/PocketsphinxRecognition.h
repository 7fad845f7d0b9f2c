// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/PocketsphinxModelFiles.h"
#include "speech/system/SystemSpeechRecognition.h"

#include <cstdint>
#include <vector>

namespace qm {

// One pocketsphinx decoding of a whole file as a single utterance. Silence is
// kept in the feature stream so that frame numbers stay those of the file.
// The decoder is made for each recognition, so recognitions share nothing.
class PocketsphinxRecognition final : public SystemSpeechRecognition {
public:
    PocketsphinxRecognition(PocketsphinxModelFiles model, std::vector<std::int16_t> samples);

    void run(const std::function<void(const SystemSpeechResult&)>& deliver, std::stop_token token) override;

private:
    PocketsphinxModelFiles m_model;
    std::vector<std::int16_t> m_samples;
};

} // namespace qm
