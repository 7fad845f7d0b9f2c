// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <vector>

namespace qm::dubhelper {

// One spoken line on a track: its samples at the working rate, from `start` seconds.
struct TrackLine {
    double start = 0;
    const std::vector<float>* samples = nullptr;
};

// One speaker's track: the file to write and the lines on it.
struct TrackFile {
    QString path;
    std::vector<TrackLine> lines;
};

// Writes every track, `length` samples at the working rate with silence where
// no line is, and at `mixPath` the sum of them all. They are assembled and
// written a block at a time, so the memory a render needs stays that of its
// lines however long the source is. Each file is written under a temporary
// name and renamed into place, never left partial under its own name. Returns
// the whole mix when `keepMix` (a video's dub stream is encoded from it),
// otherwise nothing. Throws std::runtime_error.
std::vector<float> writeTracks(const std::vector<TrackFile>& tracks, const QString& mixPath, std::size_t length,
                               bool keepMix);

// Puts `temporary` in the place of `path` in one step (rename(2) replaces an
// existing file), so the old file stays whole until the new one is there.
bool replaceFile(const QString& temporary, const QString& path);

} // namespace qm::dubhelper
