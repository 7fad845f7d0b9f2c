// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/LibavOutputFile.h"

#include <QFile>

namespace qm {

LibavOutputFile::LibavOutputFile(QString path)
    : m_path(std::move(path))
{
}

LibavOutputFile::~LibavOutputFile()
{
    if (m_context) {
        if (!(m_context->oformat->flags & AVFMT_NOFILE))
            avio_closep(&m_context->pb);
        avformat_free_context(m_context);
    }
    if (!m_kept)
        QFile::remove(m_path);
}

} // namespace qm
