// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stop_token>
#include <vector>

namespace qm {

// Decodes a downloaded media file to 16 kHz mono 32-bit float samples with
// the one FFmpeg decoder, through one resampler for the whole file (flushed
// once at its end, so chunk boundaries leave no clicks). Blocking; throws
// MediaDecodeError, or CancellationError once `token` stops it.
std::vector<float> decodeSamples(const QString& audioFile, std::stop_token token);

} // namespace qm
