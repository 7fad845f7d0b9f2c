// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/process/internal/ChildOutputSink.h"

namespace qm::internal {

void ChildOutputSink::append(const QByteArray& chunk)
{
    if (chunk.isEmpty())
        return;
    const std::lock_guard guard(m_lock);
    m_storage.append(chunk);
}

QByteArray ChildOutputSink::data() const
{
    const std::lock_guard guard(m_lock);
    return m_storage;
}

qsizetype ChildOutputSink::size() const
{
    const std::lock_guard guard(m_lock);
    return m_storage.size();
}

} // namespace qm::internal
