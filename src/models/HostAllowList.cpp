// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/HostAllowList.h"

namespace qm {

namespace {

bool isSubdomainOf(const QString& host, const QString& domain)
{
    // For the domain "example.com", "a.example.com" passes, as the character before the ending is
    // a dot. "badexample.com" has a "d" there and fails, and ".example.com" is too short.
    return host.size() > domain.size() + 1 && host.endsWith(domain) && host[host.size() - domain.size() - 1] == u'.';
}

} // namespace

HostAllowList::HostAllowList(std::initializer_list<Entry> entries)
{
    // Entries are lowered once here, so contains() has to lower only the host it is given.
    for (const Entry& entry : entries)
        m_entries.push_back({entry.host.toLower(), entry.match});
}

bool HostAllowList::contains(const QString& host) const
{
    const QString lowered = host.toLower();
    // Without this test, an entry with an empty host would match an empty name.
    if (lowered.isEmpty())
        return false;
    for (const Entry& entry : m_entries) {
        const bool exact = lowered == entry.host;
        switch (entry.match) {
        case Match::exact:
            if (exact)
                return true;
            break;
        case Match::domain:
            if (exact || isSubdomainOf(lowered, entry.host))
                return true;
            break;
        case Match::subdomainsOnly:
            if (isSubdomainOf(lowered, entry.host))
                return true;
            break;
        }
    }
    return false;
}

} // namespace qm
