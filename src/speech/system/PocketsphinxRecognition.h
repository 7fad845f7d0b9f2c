// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/PocketsphinxModelFiles.h"
#include "speech/system/SystemSpeechRecognition.h"

#include <cstdint>
#include <vector>

struct ps_decoder_s;

namespace qm {

// One pocketsphinx decoding of a whole file, in utterances of at most half a
// minute, each with a decoder of its own. Silence is kept in the feature
// stream so that frame numbers stay those of the audio. Recognitions share
// nothing.
class PocketsphinxRecognition final : public SystemSpeechRecognition {
public:
    PocketsphinxRecognition(PocketsphinxModelFiles model, std::vector<std::int16_t> samples);

    void run(const std::function<void(const SystemSpeechResult&)>& deliver, std::stop_token token) override;

private:
    void decodeUtterance(ps_decoder_s* decoder, std::size_t first, std::size_t end, const std::stop_token& token) const;

    PocketsphinxModelFiles m_model;
    std::vector<std::int16_t> m_samples;
};

} // namespace qm
