// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The two kinds of automatic report, each with a consent of its own:
// technical errors and usage statistics.
enum class FeedbackChannel { diagnostics, usage };

} // namespace qm
