// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The published state of the local voice.
enum class SupertonicState { idle, loading, downloading, ready, speaking, error };

} // namespace qm
