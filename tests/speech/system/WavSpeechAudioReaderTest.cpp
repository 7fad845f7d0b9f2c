// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/WavSpeechAudioReader.h"

#include "speech/system/SpeechAudioFileError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Builds small WAV files in memory, writes them to a temporary folder and checks what the reader
// returns or throws for them. Numbers go through append, which stores them little-endian as RIFF
// needs on whatever machine the test runs; chunk frames a body, format and samples make the two
// chunks a readable file needs, and wave puts the RIFF header in front.
template <typename T>
void append(QByteArray& bytes, T value)
{
    char raw[sizeof(T)];
    qToLittleEndian(value, raw);
    bytes.append(raw, sizeof(T));
}

QByteArray chunk(const char* id, const QByteArray& body)
{
    // The size field counts the body without its padding: the three bytes of "odd" give a size of
    // 3 but a chunk of 4 + 4 + 3 + 1 = 12 bytes, which keeps the next chunk on an even offset.
    QByteArray bytes(id, 4);
    append<std::uint32_t>(bytes, std::uint32_t(body.size()));
    bytes += body;
    if (body.size() % 2)
        bytes += '\0';
    return bytes;
}

QByteArray format(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    QByteArray fmt;
    append<std::uint16_t>(fmt, 1);
    append<std::uint16_t>(fmt, channels);
    append<std::uint32_t>(fmt, rate);
    // Byte rate and block size are derived from the arguments, so a refused format is still
    // consistent in itself: 16000 Hz mono 16-bit gives 32000 and 2, stereo gives 64000 and 4.
    append<std::uint32_t>(fmt, rate * channels * bits / 8);
    append<std::uint16_t>(fmt, std::uint16_t(channels * bits / 8));
    append<std::uint16_t>(fmt, bits);
    return chunk("fmt ", fmt);
}

QByteArray wave(const QByteArray& chunks)
{
    QByteArray bytes("RIFF");
    // The RIFF size covers the four bytes of "WAVE" and the chunks, but not the eight bytes of the
    // tag and the size itself.
    append<std::uint32_t>(bytes, std::uint32_t(4 + chunks.size()));
    return bytes + "WAVE" + chunks;
}

QByteArray samples(std::initializer_list<std::int16_t> values)
{
    QByteArray data;
    for (std::int16_t v : values)
        append<std::int16_t>(data, v);
    return chunk("data", data);
}

class WavSpeechAudioReaderTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes)
    {
        // The counter gives each file of a test its own path. The QFile closes when write returns,
        // so the bytes are on disk before the reader opens them.
        const QString path = folder.filePath(QString::number(++files) + u".wav"_qs);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir folder;
    int files = 0;
    WavSpeechAudioReader reader;
};

TEST_F(WavSpeechAudioReaderTest, ReadsTheSamplesPastChunksItDoesNotKnow)
{
    // The unknown chunk has an odd length and stands before the data, so a reader that forgot its
    // padding byte would miss the "data" tag. The samples include both ends of the 16-bit range.
    const QString path = write(wave(format(1, 16000, 16) + chunk("LIST", "odd") + samples({0, -32768, 32767, 12})));
    EXPECT_EQ(reader.read(path), (std::vector<std::int16_t>{0, -32768, 32767, 12}));
}

TEST_F(WavSpeechAudioReaderTest, RefusesEveryOtherFormatAndMissingFiles)
{
    // The first five rows each depart from an accepted file in one respect, so a row that is read
    // points to the check that did not hold.
    const std::vector<std::pair<const char*, QByteArray>> refused = {
        {"stereo", wave(format(2, 16000, 16) + samples({1, 2}))},
        {"44.1 kHz", wave(format(1, 44100, 16) + samples({1}))},
        {"8-bit", wave(format(1, 16000, 8) + samples({1}))},
        {"no format chunk", wave(samples({1}))},
        {"no data chunk", wave(format(1, 16000, 16))},
        {"not RIFF", QByteArray("OggS and more bytes")},
    };
    for (const auto& [name, bytes] : refused) {
        const QString path = write(bytes);
        try {
            reader.read(path);
            ADD_FAILURE() << name << " was read";
        } catch (const SpeechAudioFileError& error) {
            EXPECT_EQ(error.message(), u"The audio file “"_qs + path + u"” is not 16 kHz mono 16-bit WAV."_qs) << name;
        }
    }
    // A file that cannot be opened has its own message, distinct from that of a wrong format.
    const QString missing = folder.filePath(u"missing.wav"_qs);
    try {
        reader.read(missing);
        ADD_FAILURE() << "a missing file was read";
    } catch (const SpeechAudioFileError& error) {
        EXPECT_EQ(error.message(), u"Could not read the audio file “"_qs + missing + u"”."_qs);
    }
}

} // namespace
} // namespace qm
