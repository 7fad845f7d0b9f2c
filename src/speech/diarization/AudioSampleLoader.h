// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AudioByteSource.h"

#include <QString>

#include <vector>

namespace qm {

// Any audio file the media libraries can read, as 16 kHz mono 32-bit float
// samples (the resampler's values, not rescaled). Blocks until the whole file
// is converted, so it runs off the main thread. A file with no frames gives an
// empty list. Throws AudioSampleLoaderError; a read that fails before the end
// of the file fails the whole load, so a transcript is never silently cut.
std::vector<float> loadAudioSamples(const QString& path);
std::vector<float> loadAudioSamples(AudioByteSource& source);

} // namespace qm
