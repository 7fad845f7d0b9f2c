// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/diarization/AudioSampleLoaderError.h"

#include "TestWav.h"
#include "platform/media/DecodedAudioSink.h"
#include "services/MediaFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qm {
namespace {

// Bytes held in memory that read normally up to `failAfter` bytes and then
// fail every read, as a disk or network file does when it goes away.
class FailingByteSource final : public AudioByteSource {
public:
    FailingByteSource(QByteArray bytes, std::int64_t failAfter) : m_bytes(std::move(bytes)), m_failAfter(failAfter) {}

    int read(std::uint8_t* buffer, int size) override
    {
        // The end is tested before the failure point, so a `failAfter` equal to the size never
        // fails and the source reads as a whole file.
        if (m_position >= m_bytes.size()) {
            return 0;
        }
        if (m_position >= m_failAfter) {
            return -1;
        }
        // The count is the smallest of the buffer, the bytes left and the bytes before the
        // failure. With 10000 bytes, a failure at 5000 and a buffer of 4096, the reads give 4096,
        // then 904, then -1.
        const auto count = static_cast<int>(std::min<std::int64_t>({size, m_bytes.size() - m_position,
                                                                     m_failAfter - m_position}));
        std::memcpy(buffer, m_bytes.constData() + m_position, static_cast<size_t>(count));
        m_position += count;
        return count;
    }
    bool seek(std::int64_t offset) override
    {
        // The end itself is a valid place to seek to, where the next read gives 0. Seeking beyond
        // the failure point also succeeds; it is the read there that fails.
        if (offset < 0 || offset > m_bytes.size()) {
            return false;
        }
        m_position = offset;
        return true;
    }
    std::int64_t position() const override { return m_position; }
    std::int64_t size() const override { return m_bytes.size(); }

private:
    QByteArray m_bytes;
    std::int64_t m_failAfter;
    std::int64_t m_position = 0;
};

class AudioSampleLoaderTest : public ::testing::Test {
protected:
    QTemporaryDir folder;

    QString write(const char* name, const std::vector<qint16>& frames, int rate, int channels)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        // A googletest ASSERT cannot be used in a function that returns a value, so a failed write
        // is only recorded here and the path is still returned.
        EXPECT_TRUE(test::writeWav(path, frames, rate, channels));
        return path;
    }
};

TEST_F(AudioSampleLoaderTest, ConvertsAnySourceRateAndLayoutToOneSecondOf16kMono)
{
    struct Case {
        int rate;
        int channels;
    };
    // Each source lasts one second, so the target is 16000 samples whatever the rate: 48000 stereo
    // frames shrink to a third. The tolerance of 64 samples is 4 ms.
    for (const Case source : {Case{48000, 2}, Case{44100, 1}, Case{16000, 1}, Case{8000, 2}}) {
        const auto samples = loadAudioSamples(
            write("tone.wav", test::sine(1.0, 440, 0.5, source.rate, source.channels), source.rate, source.channels));
        EXPECT_NEAR(double(samples.size()), 16000.0, 64.0) << source.rate << " Hz, " << source.channels << " ch";
        // The tone keeps its level through resampling and mixing (both channels equal).
        const float peak = *std::max_element(samples.begin(), samples.end());
        // Adding the two equal channels would give a peak near 1.0; averaging them keeps it at
        // 0.5.
        EXPECT_NEAR(peak, 0.5, 0.06) << source.rate << " Hz, " << source.channels << " ch";
    }
}

TEST_F(AudioSampleLoaderTest, SixteenKilohertzMonoPassesThroughWithItsValues)
{
    const auto frames = test::sine(0.25, 300, 0.3, 16000, 1);
    const auto samples = loadAudioSamples(write("mono.wav", frames, 16000, 1));
    ASSERT_EQ(samples.size(), frames.size());
    // 16-bit values map to floats by dividing by 32768, so 16384 becomes 0.5. Checking one frame
    // in 97 still covers the whole length.
    for (size_t index = 0; index < frames.size(); index += 97) {
        EXPECT_NEAR(samples[index], frames[index] / 32768.0, 1e-4) << index;
    }
}

TEST_F(AudioSampleLoaderTest, AFileWithNoFramesGivesAnEmptyList)
{
    // A valid header without audio is not an error, so the load must return normally and not
    // throw.
    EXPECT_TRUE(loadAudioSamples(write("empty.wav", {}, 48000, 2)).empty());
}

TEST_F(AudioSampleLoaderTest, AReadThatFailsMidFileFailsTheLoadInsteadOfCuttingIt)
{
    const QByteArray bytes = test::wavBytes(test::sine(2.0, 440, 0.5, 48000, 2), 48000, 2);
    // Two seconds of 16-bit stereo at 48000 Hz are 384000 bytes of audio. The first failure comes
    // about one second in, the second only 1000 bytes (250 frames, about 5 ms) before the end,
    // where a short result would be easy to miss.
    for (const std::int64_t failAfter : {bytes.size() / 2, bytes.size() - 1000}) {
        FailingByteSource source(bytes, failAfter);
        try {
            loadAudioSamples(source);
            // Reached only when the load returned without throwing.
            ADD_FAILURE() << "a load that failed after " << failAfter << " bytes returned samples";
        } catch (const AudioSampleLoaderError& error) {
            EXPECT_EQ(error.domain(), u"AudioSampleLoader"_qs);
            EXPECT_EQ(error.code(), AudioSampleLoaderError::readFailed);
        }
    }
    // The same source read to its end loads in full.
    FailingByteSource whole(bytes, bytes.size());
    EXPECT_NEAR(double(loadAudioSamples(whole).size()), 32000.0, 64.0);
}

// Counts the samples it is handed; given a path, it cuts that file to a sixth
// after the first samples, as another program truncating it while it is read.
class CuttingSink final : public DecodedAudioSink {
public:
    explicit CuttingSink(QString path = {}) : m_path(std::move(path)) {}
    void begin(int, int) override {}
    void take(std::span<const std::uint8_t> samples) override
    {
        // The count is still 0 only at the first samples, so the file is cut once, with the reader
        // already at work on it.
        if (m_count == 0 && !m_path.isEmpty()) {
            QFile file(m_path);
            // Integer division rounds the new size down to a multiple of 1024. A minute of 16-bit
            // mono at 22050 Hz is about 2646000 bytes; a sixth is 441000, which becomes 430 × 1024
            // = 440320.
            EXPECT_TRUE(file.resize(file.size() / 6 / 1024 * 1024));
        }
        // The span counts bytes, and a sample is a 4-byte float, so 64000 bytes make one second at
        // 16000 samples a second.
        m_count += samples.size() / sizeof(float);
    }
    double seconds() const { return double(m_count) / 16000; }

private:
    QString m_path;
    std::size_t m_count = 0;
};

TEST_F(AudioSampleLoaderTest, AFileCutWhileItIsReadFailsTheLoadInsteadOfEndingWithPartOfIt)
{
    const struct {
        const char* format;
        const char* encoder;
    } cases[] = {{"wav", "pcm_s16le"}, {"mp3", "libmp3lame"}};
    for (const auto& c : cases) {
        const QString path = folder.filePath(u"minute."_qs + QString::fromLatin1(c.format));
        test::writeMediaFixture(path, c.format, std::nullopt, test::AudioFixture{c.encoder, 22050, 1, {}}, 60.0);
        // Read whole, the minute is all there.
        CuttingSink untouched;
        // Shows that the file is complete before the cut, so that the failure below can be put
        // down to the cut alone.
        streamAudioSamples(path, untouched, {});
        EXPECT_NEAR(untouched.seconds(), 60.0, 0.2) << c.format;

        CuttingSink cutting(path);
        // Stays 0 if the duration callback never runs, which the check after the catch would then
        // report.
        double stated = 0;
        try {
            streamAudioSamples(path, cutting, {}, [&](double seconds) { stated = seconds; });
            ADD_FAILURE() << c.format << ": a file cut to a sixth during the read ended with " << cutting.seconds()
                          << " s of its " << stated << " s";
        } catch (const AudioSampleLoaderError& error) {
            EXPECT_EQ(error.domain(), u"AudioSampleLoader"_qs) << c.format;
            EXPECT_EQ(error.code(), AudioSampleLoaderError::changedWhileRead) << c.format;
        }
        EXPECT_NEAR(stated, 60.0, 0.5) << c.format;
        // A sixth of the file holds about 10 s. The looser limit leaves room for audio read before
        // the cut, yet rules out a full minute.
        EXPECT_LT(cutting.seconds(), 40.0) << c.format;
    }
}

TEST_F(AudioSampleLoaderTest, AMissingOrUnreadableFileFailsWithTheMediaError)
{
    EXPECT_THROW(loadAudioSamples(folder.filePath(u"absent.wav"_qs)), AudioSampleLoaderError);
    QFile text(folder.filePath(u"notes.wav"_qs));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The name ends in .wav but the content is plain text, so the load has to fail on what is in
    // the file.
    text.write("these are not audio bytes at all, only words");
    text.close();
    EXPECT_THROW(loadAudioSamples(text.fileName()), AudioSampleLoaderError);
}

} // namespace
} // namespace qm
