// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/VideoProgressReader.h"

#include "base/MainThread.h"
#include "services/media/helper/HelperOutput.h"
#include "services/media/LineSink.h"
#include "services/media/StageBox.h"

namespace qm::MediaDownloader {

// Splits each decoded chunk into lines and takes every line through three steps: store it, update
// the stage, then perhaps post a status text. The stage outlives the line that set it, so a later
// progress line is worded for the track last announced.
VideoProgressReader::VideoProgressReader(LineSink& lines, StageBox& stage, std::optional<QString> pictureId,
                                         std::optional<QString> soundId, Clock::TimePoint notBefore,
                                         ProgressCallback showProgressLine, const Clock& clock)
    : m_lines(lines)
    , m_stage(stage)
    , m_pictureId(std::move(pictureId))
    , m_soundId(std::move(soundId))
    , m_notBefore(notBefore)
    , m_showProgressLine(std::move(showProgressLine))
    , m_clock(clock)
{
}

void VideoProgressReader::handleChunk(const QByteArray& chunk)
{
    const auto text = decodeChunk(chunk);
    if (!text)
        return;
    for (const QString& line : splitLines(*text))
        handleLine(line);
}

void VideoProgressReader::handleLine(const QString& line)
{
    m_lines.append(line);
    // This comes before the early returns below, so the stage is already right when the first text
    // is allowed.
    if (const auto stage = stageForLine(line, m_pictureId, m_soundId))
        m_stage.set(*stage);
    if (!m_showProgressLine || m_clock.now() < m_notBefore)
        return;
    const auto progress = parseProgressLine(line);
    if (!progress)
        return;
    const QString text = progressText(m_stage.get(), progress->percent, progress->totalBytes);
    // The lambda owns copies of the callback and text, so running it later needs nothing from this
    // reader.
    postToMainThread([callback = m_showProgressLine, text] { callback(text); });
}

} // namespace qm::MediaDownloader
