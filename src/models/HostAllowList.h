// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <initializer_list>
#include <vector>

namespace qm {

// A fixed list of host names that an address may name. Hosts are compared in
// lower case. An entry matches exactly, as a domain (the host itself or any
// sub-domain), or for sub-domains only (the bare domain does not match).
class HostAllowList {
public:
    enum class Match { exact, domain, subdomainsOnly };

    struct Entry {
        QString host;
        Match match = Match::exact;
    };

    HostAllowList() = default;
    HostAllowList(std::initializer_list<Entry> entries);

    bool contains(const QString& host) const;
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

} // namespace qm
