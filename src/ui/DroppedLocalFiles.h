// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QUrl>

namespace qm {

// The local files and folders among dropped items, in their order; web
// addresses and other non-file items are left out.
QList<QUrl> droppedLocalFiles(const QList<QUrl>& urls);

} // namespace qm
