// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

namespace qm {

// Reads a model-pins table, a JSON object kept as configuration. A missing
// file gives an empty object; an unreadable or malformed one is logged as
// "<what> could not be read: …" and gives an empty object too, so a damaged
// table never pins anything.
QJsonObject readModelPinsFile(const QString& path, const QString& what);

// The table named `resourceName` (".json") in the application resources, or
// an empty object when the resources hold none.
QJsonObject readBundledModelPins(const char* resourceName, const QString& what);

} // namespace qm
