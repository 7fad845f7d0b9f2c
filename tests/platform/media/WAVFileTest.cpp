// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/WAVFile.h"

#include "base/AtomicFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <vector>

namespace qm {
namespace {

template <typename Integer>
Integer fieldAt(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<Integer>(bytes.constData() + offset);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST(WAVFileTest, AnEmptyFileIsTheBareHeader)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("empty.wav"));
    writeWAVFile(path, {}, 16000);
    const QByteArray bytes = readFile(path);
    ASSERT_EQ(bytes.size(), 44);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(fieldAt<quint32>(bytes, 4), 36U);
    EXPECT_EQ(bytes.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(fieldAt<quint32>(bytes, 16), 16U);
    EXPECT_EQ(fieldAt<quint16>(bytes, 20), 1U);
    EXPECT_EQ(fieldAt<quint16>(bytes, 22), 1U);
    EXPECT_EQ(fieldAt<quint32>(bytes, 24), 16000U);
    EXPECT_EQ(fieldAt<quint32>(bytes, 28), 32000U);
    EXPECT_EQ(fieldAt<quint16>(bytes, 32), 2U);
    EXPECT_EQ(fieldAt<quint16>(bytes, 34), 16U);
    EXPECT_EQ(bytes.mid(36, 4), "data");
    EXPECT_EQ(fieldAt<quint32>(bytes, 40), 0U);
}

TEST(WAVFileTest, SamplesAreClampedScaledAndNaNIsSilence)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<float> samples{1.5F, 1.0F, 0.5F, -0.5F, -1.0F, -2.0F, nan, -nan, infinity, -infinity, -0.0F, 1e-30F};
    const std::vector<qint16> expected{32767, 32767, 16383, -16383, -32767, -32767, 0, 0, 32767, -32767, 0, 0};
    const QByteArray bytes = encodeWAV(samples, 44100);
    const auto dataBytes = static_cast<quint32>(2 * samples.size());
    ASSERT_EQ(bytes.size(), qsizetype(44 + dataBytes));
    EXPECT_EQ(fieldAt<quint32>(bytes, 4), 36U + dataBytes);
    EXPECT_EQ(fieldAt<quint32>(bytes, 40), dataBytes);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(fieldAt<qint16>(bytes, 44 + 2 * static_cast<qsizetype>(i)), expected[i]) << "sample " << i;

    // Long buffers are converted in blocks: every sample of one that ends
    // part way through a block comes out as it does alone.
    std::vector<float> many;
    for (int i = 0; i < 203; ++i)
        many.push_back(samples[std::size_t(i) % samples.size()] * (i % 3 == 0 ? 1.0F : 0.25F));
    const QByteArray joined = encodeWAV(many, 44100);
    for (std::size_t i = 0; i < many.size(); ++i) {
        const QByteArray alone = encodeWAV(std::span<const float>(&many[i], 1), 44100);
        EXPECT_EQ(fieldAt<qint16>(joined, 44 + 2 * static_cast<qsizetype>(i)), fieldAt<qint16>(alone, 44)) << "sample " << i;
    }
}

// Caps the size of any file this process writes for as long as it lives, so
// a write fails part way even for a privileged user.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = m_saved;
        capped.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = nullptr;
};

TEST(WAVFileTest, AFailedWriteKeepsTheEarlierFileAndLeavesNoPartialFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("take.wav"));
    const std::vector<float> earlier(8, 0.25F);
    writeWAVFile(path, earlier, 16000);
    const QByteArray before = readFile(path);

    const std::vector<float> longer(4096, 0.5F);
    {
        const FileSizeCap cap(1024);
        EXPECT_THROW(writeWAVFile(path, longer, 16000), AtomicWriteError);
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("take.wav")});

    writeWAVFile(path, longer, 16000);
    EXPECT_EQ(readFile(path).size(), 44 + 2 * 4096);
}

} // namespace
} // namespace qm
