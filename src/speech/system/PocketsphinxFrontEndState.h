// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace qm {

// What a pocketsphinx decoder's front end has learnt of a recording's
// channel: its live cepstral mean and the running sum and frame count the
// mean comes from. The count is the mean's weight: a fresh decoder starts at
// zero and follows a new channel within a second of speech, where a mean set
// on its own (weighted as though learnt over seconds) held a telephone-band
// recording to the model's default channel for most of its length.
struct PocketsphinxFrontEndState {
    std::vector<float> mean;
    std::vector<float> sum;
    int frames = 0;
};

} // namespace qm
