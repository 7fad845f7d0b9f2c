// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace qm::test {

// A 16-bit PCM WAV file's bytes: `frames` interleaved over `channels`.
QByteArray wavBytes(const std::vector<qint16>& frames, int sampleRate, int channels);
// Writes them to `path`; false when the file cannot be written.
bool writeWav(const QString& path, const std::vector<qint16>& frames, int sampleRate, int channels);
// `seconds` of a sine of `hertz` at `amplitude` (of full scale), the same on every channel.
std::vector<qint16> sine(double seconds, double hertz, double amplitude, int sampleRate, int channels);

} // namespace qm::test
