// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace qm::test {

// Media files made by a test with the media libraries' own encoders: a tone
// and a moving picture of a given length.
struct AudioFixture {
    const char* encoder = "aac";
    int sampleRate = 48000;
    int channels = 2;
    // Mono samples at `sampleRate` played on every channel in place of the
    // tone; when set they also give the length.
    std::vector<float> samples;
};

struct VideoFixture {
    const char* encoder = "mpeg4";
    int width = 64;
    int height = 48;
    int framesPerSecond = 10;
    std::optional<double> rotationDegrees;  // stored as the stream's display matrix
};

// Writes `seconds` of media into `path` with the muxer `formatName` ("mp4",
// "ipod", "webm", "wav", "flac", …). Aborts the test run on any failure.
void writeMediaFixture(const QString& path, const char* formatName, std::optional<VideoFixture> video,
                       std::optional<AudioFixture> audio, double seconds);

// What a file holds, read back with the same libraries.
struct MediaFacts {
    bool hasAudio = false;
    bool hasVideo = false;
    QString audioCodec;
    QString videoCodec;
    QString formatName;
    int sampleRate = 0;
    int channels = 0;
    double audioSeconds = 0;
    double videoSeconds = 0;
    std::optional<double> rotationDegrees;
};
MediaFacts readMediaFacts(const QString& path);

} // namespace qm::test
