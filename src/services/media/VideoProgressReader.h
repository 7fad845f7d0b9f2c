// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace qm::MediaDownloader {

class LineSink;
class StageBox;

// Reads the standard output of a video download as it arrives: keeps every
// line, follows which track the helper writes from its "Destination:" lines,
// and turns each "[download]" progress line into a status text that it hands
// to `showProgressLine` on the main thread. No text is made before
// `notBefore`, so a notice shown just before the download stays readable.
// Each chunk is read on its own: a line cut in two counts as two lines.
class VideoProgressReader {
public:
    using ProgressCallback = std::function<void(const QString&)>;

    VideoProgressReader(LineSink& lines, StageBox& stage, std::optional<QString> pictureId,
                        std::optional<QString> soundId, Clock::TimePoint notBefore,
                        ProgressCallback showProgressLine, const Clock& clock = Clock::system());

    // For each chunk of the pipe (called on the pipe reader's thread).
    void handleChunk(const QByteArray& chunk);

private:
    void handleLine(const QString& line);

    LineSink& m_lines;
    StageBox& m_stage;
    const std::optional<QString> m_pictureId;
    const std::optional<QString> m_soundId;
    const Clock::TimePoint m_notBefore;
    const ProgressCallback m_showProgressLine;
    const Clock& m_clock;
};

} // namespace qm::MediaDownloader
