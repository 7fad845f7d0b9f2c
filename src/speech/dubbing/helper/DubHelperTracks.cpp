// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/helper/DubHelperTracks.h"

#include "platform/media/WAVFile.h"
#include "platform/media/WavFileWriter.h"
#include "speech/dubbing/helper/DubHelperAudio.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace qm::dubhelper {

namespace {

// About three seconds at the working rate.
constexpr std::size_t blockSamples = 1 << 16;

std::runtime_error writeFailure(const QString& path)
{
    return std::runtime_error(QStringLiteral("could not write %1").arg(path).toStdString());
}

// A WAV file written a block at a time under a temporary name; `commit`
// renames it into place, and one never committed is removed.
class BlockFile {
public:
    // Members are initialised in the order they are declared, so m_temporary must stay declared
    // before m_writer, which opens that path.
    explicit BlockFile(const QString& path)
        : m_path(path), m_temporary(path + QStringLiteral(".part")), m_writer(m_temporary, workingRate, 1)
    {
        if (!m_writer.isOpen())
            throw writeFailure(m_path);
    }
    // Also runs while an exception unwinds writeTracks, which is how a failed render clears away
    // its temporary files.
    ~BlockFile()
    {
        if (!m_committed)
            QFile::remove(m_temporary);
    }
    // A copy would remove or rename the same temporary file a second time.
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;

    void write(const std::vector<float>& samples, std::size_t count)
    {
        // Two bytes for each 16-bit sample. The buffer is a member so that its memory can serve
        // every block.
        m_bytes.resize(static_cast<qsizetype>(count * 2));
        encodePCM16(std::span<const float>(samples.data(), count), m_bytes.data());
        if (!m_writer.write(m_bytes.constData(), m_bytes.size()))
            throw writeFailure(m_path);
    }
    void commit()
    {
        // The writer finishes before the rename, so the real name never points to a file still
        // being written. If either step fails, m_committed stays false and the destructor removes
        // the temporary.
        if (!m_writer.finish() || !replaceFile(m_temporary, m_path))
            throw writeFailure(m_path);
        m_committed = true;
    }

private:
    QString m_path;
    QString m_temporary;
    WavFileWriter m_writer;
    QByteArray m_bytes;
    bool m_committed = false;
};

// Adds to `block` the part of each line that falls in its samples, which
// begin at sample `from` of the track.
void addLines(std::vector<float>& block, std::size_t count, std::size_t from, const std::vector<TrackLine>& lines)
{
    const std::size_t to = from + count;
    for (const TrackLine& line : lines) {
        // A negative start is raised to 0 before the cast to an unsigned position.
        const auto offset = static_cast<std::size_t>(std::max(0.0, line.start) * workingRate);
        const std::size_t end = offset + line.samples->size();
        // Ranges exclude their end, so a line that ends exactly where the block begins is skipped.
        if (end <= from || offset >= to)
            continue;
        const std::size_t last = std::min(end, to);
        // `i` counts samples of the whole track. A line at samples 65,000 to 66,000 puts 536
        // samples in the first block and 464 in the second. Adding rather than assigning lets
        // overlapping lines of a speaker sound together.
        for (std::size_t i = std::max(offset, from); i < last; ++i)
            block[i - from] += (*line.samples)[i - offset];
    }
}

} // namespace

std::vector<float> writeTracks(const std::vector<TrackFile>& tracks, const QString& mixPath, std::size_t length,
                               bool keepMix)
{
    // Held by pointer because a BlockFile can be neither copied nor moved. All files are opened
    // before any sample is written, so a path that cannot be opened stops the work early.
    std::vector<std::unique_ptr<BlockFile>> files;
    for (const TrackFile& track : tracks)
        files.push_back(std::make_unique<BlockFile>(track.path));
    BlockFile mixFile(mixPath);
    std::vector<float> mix;
    if (keepMix)
        mix.reserve(length);
    std::vector<float> block(blockSamples);
    std::vector<float> mixBlock(blockSamples);
    for (std::size_t from = 0; from < length; from += blockSamples) {
        // The last block may be short: 100,000 samples are written as 65,536 and 34,464. Only the
        // first `count` samples of the buffers are cleared and used.
        const std::size_t count = std::min(blockSamples, length - from);
        std::fill_n(mixBlock.begin(), count, 0.0f);
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            std::fill_n(block.begin(), count, 0.0f);
            addLines(block, count, from, tracks[t].lines);
            files[t]->write(block, count);
            for (std::size_t i = 0; i < count; ++i)
                mixBlock[i] += block[i];
        }
        mixFile.write(mixBlock, count);
        if (keepMix)
            mix.insert(mix.end(), mixBlock.begin(), mixBlock.begin() + std::ptrdiff_t(count));
    }
    // Renaming starts once every block of every file is written, so a failure while writing leaves
    // the files of an earlier render untouched.
    for (const std::unique_ptr<BlockFile>& file : files)
        file->commit();
    mixFile.commit();
    return mix;
}

bool replaceFile(const QString& temporary, const QString& path)
{
    return std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace qm::dubhelper
