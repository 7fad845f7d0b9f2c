// SPDX-License-Identifier: GPL-3.0-or-later
#include "FixedAddressDiscovery.h"

#include <QMetaObject>

namespace qm::test {

void FixedAddressDiscovery::browse()
{
    m_browsing = true;
    // Found on the next turn of the event loop, as a real browse reports it.
    QMetaObject::invokeMethod(this, [this] {
        if (m_browsing)
            emit found(m_service);
    }, Qt::QueuedConnection);
}

} // namespace qm::test
