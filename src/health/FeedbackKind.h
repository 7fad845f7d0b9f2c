// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

namespace qm {

// What a support ticket is about.
enum class FeedbackKind { problem, idea, question };

inline constexpr std::array<FeedbackKind, 3> allFeedbackKinds{FeedbackKind::problem, FeedbackKind::idea,
                                                             FeedbackKind::question};

} // namespace qm
