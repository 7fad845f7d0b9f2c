// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MediaFileSource.h"

#include "platform/media/MediaDecodeError.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/error.h>
}

namespace qm {

MediaFileSource::MediaFileSource(const QString& path)
{
    m_descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0) {
        const int error = errno;
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        throw MediaDecodeError::libav(AVERROR(error), "open");
    }
    m_sizeAtOpening = status.st_size;
    m_modifiedAtOpening = status.st_mtim;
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
    struct stat status {};
    if (::fstat(m_descriptor, &status) != 0)
        return true;
    return status.st_size != m_sizeAtOpening || status.st_mtim.tv_sec != m_modifiedAtOpening.tv_sec
           || status.st_mtim.tv_nsec != m_modifiedAtOpening.tv_nsec;
}

} // namespace qm
