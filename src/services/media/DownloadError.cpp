// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/DownloadError.h"

namespace qm::MediaDownloader {

namespace {
const QString cancelledWord = QStringLiteral("Cancelled");
}

// what() returns a pointer into the stored UTF-8 copy, valid while the error lives. The copy reads
// m_message because `message` has been moved from.
DownloadError::DownloadError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toStdString())
{
}

DownloadError DownloadError::cancelled()
{
    return DownloadError(cancelledWord);
}

bool DownloadError::isCancelled() const
{
    return m_message == cancelledWord;
}

} // namespace qm::MediaDownloader
