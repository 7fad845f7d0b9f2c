// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Json.h"

#include <QByteArray>
#include <vector>

namespace qm {

// Writes a pretty-printed JSON array of objects whose keys keep the order they
// were inserted in (the followed-source lists are written without sorted keys).
QByteArray writeOrderedArray(const std::vector<json::OrderedObject>& objects);

} // namespace qm
