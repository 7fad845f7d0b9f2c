// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace qm::dubhelper {

class RemuxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether the media file holds a picture stream (not cover art).
bool hasVideo(const QString& path);
// The length of the file's first audio stream in seconds; 0 when unknown.
double audioSeconds(const QString& path);
// A copy of `source` with its video and audio streams copied unchanged and
// `mix` (mono at `rate`) added as one more audio stream, encoded as AAC.
// Throws RemuxError; no partial file is left.
void remuxWithDub(const QString& source, const std::vector<float>& mix, int rate, const QString& output);

} // namespace qm::dubhelper
