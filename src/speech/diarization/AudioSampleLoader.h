// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media/AudioByteSource.h"

#include <QString>

#include <functional>
#include <stop_token>
#include <vector>

namespace qm {

class DecodedAudioSink;

// Any audio file the media libraries can read, as 16 kHz mono 32-bit float
// samples (the resampler's values, not rescaled). Blocks until the whole file
// is converted, so it runs off the main thread. A file with no frames gives an
// empty list. Throws AudioSampleLoaderError; a read that fails before the end
// of the file fails the whole load, so a transcript is never silently cut. A
// file another program cuts, grows or writes to while it is read fails with
// changedWhileRead, whatever the decoder made of its bytes.
std::vector<float> loadAudioSamples(const QString& path);
std::vector<float> loadAudioSamples(AudioByteSource& source);

// The same conversion handed to `sink` as the decoder produces it (float32
// bytes, a frame at a time), so a caller that uses the audio a stretch at a
// time never holds the whole file. The same errors; a stop request between
// packets throws CancellationError. `statedLength`, when given, hears the
// file's stated length in seconds (0 when unknown) before any sample.
void streamAudioSamples(const QString& path, DecodedAudioSink& sink, std::stop_token token,
                        const std::function<void(double)>& statedLength = {});

} // namespace qm
