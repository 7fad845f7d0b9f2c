// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

namespace qm {

// Reads a configuration file that is one JSON object (pins, digests,
// addresses of published files). A missing file gives an empty object; an
// unreadable or malformed one is logged as "<what> could not be read: …" and
// gives an empty object too, so a damaged file never pins anything. A file
// larger than `maximumConfigurationBytes` counts as unreadable.
inline constexpr qint64 maximumConfigurationBytes = 16 * 1024 * 1024;

QJsonObject readConfigurationFile(const QString& path, const QString& what);

// The file named `resourceName` (".json") in the application resources, or
// an empty object when the resources hold none.
QJsonObject readBundledConfiguration(const char* resourceName, const QString& what);

} // namespace qm
