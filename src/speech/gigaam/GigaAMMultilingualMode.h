// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Which multilingual CTC model the engine runs; no value (an empty optional)
// selects the Russian model.
enum class GigaAMMultilingualMode { compact220M, maximum600M };

} // namespace qm
