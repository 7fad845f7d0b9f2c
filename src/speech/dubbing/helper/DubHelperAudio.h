// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace qm::dubhelper {

// The one sample rate of every file the helper writes (the system voice's own).
inline constexpr int workingRate = 22050;

// The first audio stream of a media file, mono at `rate`. Throws MediaDecodeError.
std::vector<float> decodeMono(const QString& path, int rate = workingRate);
// Samples read at `factor` times the speed by linear interpolation (a factor
// of 2 halves the length); also converts a rate when given their ratio.
std::vector<float> resampled(const std::vector<float>& samples, double factor);
// The median fundamental frequency of the voiced frames, by autocorrelation
// between 70 and 400 Hz; none when no frame is voiced.
std::optional<double> medianPitch(const std::vector<float>& samples, int rate = workingRate);
// Fits a line into `seconds`: sped up by at most 1.5×, then cut with a 50 ms
// fade-out when it is still too long.
std::vector<float> fittedToSlot(std::vector<float> samples, double seconds, int rate = workingRate);

} // namespace qm::dubhelper
