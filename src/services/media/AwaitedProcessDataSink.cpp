// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/AwaitedProcessDataSink.h"

namespace qm {

// Gathers byte chunks in arrival order under one lock, so a reader may take a copy while appends
// go on.
void AwaitedProcessDataSink::append(const QByteArray& chunk)
{
    if (chunk.isEmpty())
        return;
    const std::lock_guard guard(m_lock);
    m_storage.append(chunk);
}

QByteArray AwaitedProcessDataSink::data() const
{
    const std::lock_guard guard(m_lock);
    return m_storage;
}

} // namespace qm
