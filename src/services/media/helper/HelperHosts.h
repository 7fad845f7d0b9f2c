// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm::MediaDownloader {

// The sites whose links go straight to the link-download helper: the domains
// (or, for services inside a larger company domain, the hosts) under which
// they publish links, lower case.
const QStringList& helperHosts();

// Whether a lower-case host is one of helperHosts() or a sub-domain of one.
bool isHelperHost(const QString& host);

} // namespace qm::MediaDownloader
