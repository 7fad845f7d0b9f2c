// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The name a user sees for a back end's speaker label: the label's numeric
// characters joined into one decimal index n give "Speaker A".."Speaker Z" for
// 0..25 and "Speaker <n + 1>" beyond; a label without numeric characters, or
// whose numeric characters do not read as a 64-bit decimal, stays as it is.
QString speakerDisplayLabel(const QString& label);

} // namespace qm
