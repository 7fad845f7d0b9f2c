// SPDX-License-Identifier: GPL-3.0-or-later
// The helper's tracks, written a block at a time: lines that cross a block's
// edge, that run past the end or overlap, land where one whole track would
// hold them, and the mix is their sum.
#include "platform/media/DecodedWAV.h"
#include "speech/dubbing/helper/DubHelperAudio.h"
#include "speech/dubbing/helper/DubHelperTracks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace qm::dubhelper {
namespace {

std::vector<float> ramp(std::size_t count, float scale)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = scale * std::sin(0.01F * static_cast<float>(i));
    return samples;
}

std::vector<float> readSamples(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const std::optional<DecodedWAV> wav = DecodedWAV::decode(file.readAll());
    EXPECT_TRUE(wav.has_value()) << path.toStdString();
    return wav ? wav->samples : std::vector<float>{};
}

// What a track holding all of it at once would be.
std::vector<float> wholeTrack(const std::vector<TrackLine>& lines, std::size_t length)
{
    std::vector<float> track(length, 0.0F);
    for (const TrackLine& line : lines) {
        const auto offset = static_cast<std::size_t>(line.start * workingRate);
        for (std::size_t i = 0; i < line.samples->size() && offset + i < length; ++i)
            track[offset + i] += (*line.samples)[i];
    }
    return track;
}

TEST(DubHelperTracks, BlocksJoinIntoTheTracksAndTheMixOneWholeTrackWouldGive)
{
    QTemporaryDir folder;
    const std::size_t length = 200'000; // three whole blocks and part of a fourth
    const std::vector<float> first = ramp(30'000, 0.3F);
    const std::vector<float> second = ramp(50'000, 0.4F);
    const std::vector<float> third = ramp(9'000, 0.2F);
    // Across the first block's edge (65 536), overlapping the next line, and past the end.
    const std::vector<TrackLine> zero{{60'000.0 / workingRate, &first}, {80'000.0 / workingRate, &second},
                                      {195'000.0 / workingRate, &third}};
    const std::vector<TrackLine> one{{0, &third}, {131'000.0 / workingRate, &first}};
    const std::vector<TrackFile> tracks{{folder.filePath(QStringLiteral("Speaker 0.wav")), zero},
                                        {folder.filePath(QStringLiteral("Speaker 1.wav")), one}};
    const QString mixPath = folder.filePath(QStringLiteral("dub_mix.wav"));

    const std::vector<float> mix = writeTracks(tracks, mixPath, length, true);

    const std::vector<float> expectedZero = wholeTrack(zero, length);
    const std::vector<float> expectedOne = wholeTrack(one, length);
    const std::vector<std::vector<float>> written{readSamples(tracks[0].path), readSamples(tracks[1].path),
                                                  readSamples(mixPath)};
    ASSERT_EQ(mix.size(), length);
    for (const std::vector<float>& file : written)
        ASSERT_EQ(file.size(), length);
    // A 16-bit file holds each sample to within two steps (the writer
    // truncates at 32767 steps a unit, the reader divides by 32768).
    const float step = 2.0F / 32767.0F;
    for (std::size_t i = 0; i < length; ++i) {
        ASSERT_NEAR(written[0][i], expectedZero[i], step) << "Speaker 0, sample " << i;
        ASSERT_NEAR(written[1][i], expectedOne[i], step) << "Speaker 1, sample " << i;
        ASSERT_NEAR(mix[i], expectedZero[i] + expectedOne[i], 1e-6F) << "mix, sample " << i;
        ASSERT_NEAR(written[2][i], mix[i], step) << "mix file, sample " << i;
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 3) << "no temporary file is left";
    EXPECT_TRUE(writeTracks(tracks, mixPath, length, false).empty()) << "the mix is kept only when asked for";
}

TEST(DubHelperTracks, AFailedWriteLeavesNoPartialFileAndTheEarlierTrackWhole)
{
    QTemporaryDir folder;
    const std::vector<float> line = ramp(1'000, 0.5F);
    const QString track = folder.filePath(QStringLiteral("Speaker 0.wav"));
    const QString mixPath = folder.filePath(QStringLiteral("dub_mix.wav"));
    writeTracks({{track, {{0, &line}}}}, mixPath, 4'000, false);
    QFile earlier(track);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();

    // The mix cannot be written where a folder stands in its place.
    ASSERT_TRUE(QFile::remove(mixPath));
    ASSERT_TRUE(QDir().mkpath(mixPath + QStringLiteral(".part")));
    EXPECT_THROW(writeTracks({{track, {{0.01, &line}}}}, mixPath, 4'000, false), std::runtime_error);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before);
    EXPECT_FALSE(QFile::exists(track + QStringLiteral(".part")));
}

} // namespace
} // namespace qm::dubhelper
