// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// A dropped file's name or path as it may stand inside the quotes of a
// request the assistant acts on: line breaks, other control characters and
// direction overrides become spaces, and the quotation marks that delimit it
// (“…” and «…») become plain ones, so a crafted name stays one piece of data on one line.
QString quotableDroppedName(const QString& name);

} // namespace qm
