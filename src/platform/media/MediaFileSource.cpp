// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MediaFileSource.h"

#include "platform/media/MediaDecodeError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

extern "C" {
#include <libavutil/error.h>
}

namespace qm {

MediaFileSource::MediaFileSource(const QString& path)
{
    m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const std::optional<OpenedFileStamp> stamp = m_descriptor < 0 ? std::nullopt : OpenedFileStamp::of(m_descriptor);
    if (!stamp) {
        const int error = errno;
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        throw MediaDecodeError::libav(AVERROR(error), "open");
    }
    m_atOpening = *stamp;
}

MediaFileSource::~MediaFileSource()
{
    ::close(m_descriptor);
}

int MediaFileSource::read(std::uint8_t* buffer, int size)
{
    for (;;) {
        const ssize_t count = ::read(m_descriptor, buffer, static_cast<size_t>(size));
        if (count >= 0) {
            m_position += count;
            return static_cast<int>(count);
        }
        if (errno != EINTR)
            return -1;
    }
}

bool MediaFileSource::seek(std::int64_t offset)
{
    if (offset < 0 || ::lseek(m_descriptor, offset, SEEK_SET) != offset)
        return false;
    m_position = offset;
    return true;
}

bool MediaFileSource::changedSinceOpening() const
{
    const std::optional<OpenedFileStamp> now = OpenedFileStamp::of(m_descriptor);
    return !now || !(*now == m_atOpening);
}

} // namespace qm
