// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/MergeError.h"

#include <QString>

#include <optional>
#include <stop_token>

namespace qm {

// Turns the separately downloaded tracks of a video into what the user asked
// for, in process with the media libraries. Every operation starts the tracks
// at time zero and keeps the shorter of their lengths, cut further to the
// expected length when one above zero is given (to 1/600 s). An existing file
// at the output is replaced; its folder is created when missing. A stop of the
// token ends each operation with CancellationError.
namespace MediaMerger {

using MergeError = qm::MergeError;

// Joins the first video stream of `picture` and the first audio stream of
// `sound` into one MP4 without re-encoding, keeping the picture's rotation.
// Throws MergeError with the user's sentence, CancellationError, or
// std::runtime_error when the output folder cannot be made.
QString merge(const QString& picture, const QString& sound, const QString& output,
              std::optional<double> expectedSeconds, std::stop_token token);

// The first audio stream copied into an M4A file without re-encoding; none when
// the file has no sound, M4A cannot hold its codec, or the copy fails.
std::optional<QString> prepareAudioM4A(const QString& source, const QString& output,
                                       std::optional<double> expectedSeconds, std::stop_token token);

// The first audio stream decoded into a signed 16-bit PCM WAV file at the
// source's own rate and channel count; none when that fails.
std::optional<QString> convertToWAV(const QString& source, const QString& output,
                                    std::optional<double> expectedSeconds, std::stop_token token);

} // namespace MediaMerger

} // namespace qm
