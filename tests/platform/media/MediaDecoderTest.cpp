// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/DecodedAudioSink.h"
#include "platform/media/DecodedWAV.h"
#include "platform/media/MediaDecodeError.h"
#include "platform/media/MediaDecoder.h"
#include "platform/media/WavFileWriter.h"

#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/error.h>
}

#include <cerrno>
#include <optional>
#include <vector>

namespace qm {
namespace {

using Format = AudioResampler::SampleFormat;

// What the decoder handed over: the form it announced and how many bytes came.
struct CountingSink final : DecodedAudioSink {
    int begins = 0;
    int sampleRate = 0;
    int channels = 0;
    std::size_t bytes = 0;

    void begin(int rate, int count) override
    {
        ++begins;
        sampleRate = rate;
        channels = count;
    }
    void take(std::span<const std::uint8_t> samples) override { bytes += samples.size(); }
};

// One second of a constant stereo level at 48 kHz, written as it would be streamed.
QString writeStereoSecond(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("stereo.wav"));
    WavFileWriter writer(path, 48'000, 2);
    const std::vector<qint16> samples(48'000 * 2, 8'192);
    EXPECT_TRUE(writer.isOpen());
    EXPECT_TRUE(writer.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * 2)));
    EXPECT_TRUE(writer.finish());
    return path;
}

TEST(MediaDecoder, ConvertsToTheTargetKeepingWhatItLeavesOpenAndStopsAtTheGivenTime)
{
    QTemporaryDir folder;
    const QString path = writeStereoSecond(folder);
    struct Case {
        const char* name;
        AudioResampler::Target target;
        std::optional<double> untilSeconds;
        int sampleRate;
        int channels;
        int bytesPerSample;
        double seconds;
    };
    const Case cases[] = {
        {"source form kept", {std::nullopt, std::nullopt, Format::int16}, std::nullopt, 48'000, 2, 2, 1.0},
        {"16 kHz mono float", {16'000, 1, Format::float32}, std::nullopt, 16'000, 1, 4, 1.0},
        {"cut at half a second", {std::nullopt, std::nullopt, Format::int16}, 0.5, 48'000, 2, 2, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaDecoder decoder(path, {});
        EXPECT_NEAR(decoder.statedSeconds(), 1.0, 1e-3);
        CountingSink sink;
        MediaDecoder::Options options;
        options.untilSeconds = c.untilSeconds;
        decoder.decode(c.target, options, sink);
        EXPECT_EQ(sink.begins, 1);
        EXPECT_EQ(sink.sampleRate, c.sampleRate);
        EXPECT_EQ(sink.channels, c.channels);
        const double seconds = double(sink.bytes) / (c.sampleRate * c.channels * c.bytesPerSample);
        // The cut falls on a packet's edge.
        EXPECT_NEAR(seconds, c.seconds, 0.03);
    }
}

TEST(MediaDecoder, TheStreamWriterFillsInTheSizesItLeftEmpty)
{
    QTemporaryDir folder;
    QFile file(writeStereoSecond(folder));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 44 + 48'000 * 4);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(bytes.size() - 8));
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 40), quint32(48'000 * 4));
    const std::optional<DecodedWAV> decoded = DecodedWAV::decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->sampleRate, 48'000);
    EXPECT_NEAR(decoded->samples.back(), 0.25f, 1e-4);
}

TEST(MediaDecoder, AnInputThatCannotBeOpenedOrHasNoAudioFails)
{
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("notes.wav"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("these are not audio bytes at all, only words");
    file.close();
    EXPECT_THROW((void)MediaDecoder(text, MediaDecoder::Opening{}), MediaDecodeError);
    try {
        MediaDecoder decoder(folder.filePath(QStringLiteral("absent.wav")), {});
        ADD_FAILURE() << "an absent file opened";
    } catch (const MediaDecodeError& error) {
        EXPECT_EQ(error.reason(), MediaDecodeError::Reason::libav);
        EXPECT_EQ(error.code(), AVERROR(ENOENT));
    }
}

} // namespace
} // namespace qm
