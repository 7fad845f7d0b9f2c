// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The speech server names each model by the directory it was loaded from.
// Two names denote the same model when their standardised paths are equal:
// "." and ".." resolved lexically, repeated and trailing separators dropped;
// symbolic links are not resolved and letter case counts.
QString standardizedModelPath(const QString& identifier);

} // namespace qm
