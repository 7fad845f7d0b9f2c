// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The two appearances every colour of the interface has a variant for.
enum class ColorScheme { Dark, Light };

} // namespace qm
