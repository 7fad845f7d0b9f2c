// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The short role of a model download, shown instead of the model's name while
// model names are hidden: tested in order on the lower-cased item id,
// "Offline voice", "Local AI", "Speaker detection" or "Speech recognition" in
// the interface language, or `displayName` unchanged when none applies. Any thread.
QString modelDownloadRoleLabel(const QString& id, const QString& displayName);

} // namespace qm
