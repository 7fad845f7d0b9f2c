// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

namespace qm {

// A mono 16-bit PCM WAV image of `samples`: the 44-byte header, then each
// sample clamped to [-1, 1] and scaled by 32767 (so -1 gives -32767, never
// -32768). A NaN sample is written as silence rather than a full-scale click.
QByteArray encodeWAV(std::span<const float> samples, std::uint32_t sampleRate);

// The data part of such a file: `samples` converted as encodeWAV converts
// them, written to `out` (two bytes each, little-endian), for a writer that
// streams a long file a block at a time.
void encodePCM16(std::span<const float> samples, char* out);

// Writes encodeWAV(samples) to `path` through a temporary file in the same
// folder renamed over the destination, so a failed write leaves any earlier
// file whole and no partial file behind. Throws AtomicWriteError.
void writeWAVFile(const QString& path, std::span<const float> samples, std::uint32_t sampleRate);

} // namespace qm
