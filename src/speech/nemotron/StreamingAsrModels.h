// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The streaming recogniser's shared model bundle (encoder, decoders, joint
// networks, tokenizer and configuration), loaded once from a model folder and
// shared by every recognition manager. Only the backend that made it knows
// what it holds.
class StreamingAsrModels {
public:
    virtual ~StreamingAsrModels() = default;
};

} // namespace qm
