// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/OpenedFileStamp.h"
#include "platform/media/AudioByteSource.h"

#include <QString>

namespace qm {

// A media file on disk as the media decoder reads it, opened once read-only.
// It remembers the file's size and modification time at opening, so that a
// file another program cuts, grows or rewrites while it is read is noticed
// (changedSinceOpening) instead of read as a shorter or different recording.
// Throws MediaDecodeError (the media libraries' code for the system's error)
// when the file cannot be opened.
class MediaFileSource final : public AudioByteSource {
public:
    explicit MediaFileSource(const QString& path);
    ~MediaFileSource() override;
    MediaFileSource(const MediaFileSource&) = delete;
    MediaFileSource& operator=(const MediaFileSource&) = delete;

    int read(std::uint8_t* buffer, int size) override;
    bool seek(std::int64_t offset) override;
    std::int64_t position() const override { return m_position; }
    std::int64_t size() const override { return m_atOpening.size; }
    bool changedSinceOpening() const override;

private:
    int m_descriptor = -1;
    std::int64_t m_position = 0;
    OpenedFileStamp m_atOpening;
};

} // namespace qm
