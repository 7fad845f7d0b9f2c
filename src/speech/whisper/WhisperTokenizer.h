// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace qm {

// The tokenizer of a loaded Whisper-family engine, which turns prompt text into
// the engine's token ids.
class WhisperTokenizer {
public:
    virtual ~WhisperTokenizer() = default;
    virtual std::vector<int> encode(const QString& text) const = 0;
};

} // namespace qm
