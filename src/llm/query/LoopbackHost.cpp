// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/query/LoopbackHost.h"

namespace qm {

bool isLoopbackHost(const QUrl& address)
{
    QString host = address.host().toLower();
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    return host == u"localhost" || host == u"127.0.0.1" || host == u"::1";
}

} // namespace qm
