// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/activity/TranscriptionFailureRecovery.h"

#include "core/FailureCause.h"

#include <QString>

#include <optional>

namespace qm {

// Turns a transcription failure text into its recovery. The text is folded
// for case and diacritics without regard to any locale, then searched for
// plain substrings of five keyword groups in a fixed order (resources,
// permission, setup, input, storage); the first group with a hit decides, and
// a text without any hit (the empty one too) is a processing failure. Never
// fails; any thread. A failure of a known `cause` gives that cause's sentence
// as its reason, never a category's guess.
TranscriptionFailureRecovery classifyTranscriptionFailure(const QString& failureText,
                                                          std::optional<FailureCause> cause);

} // namespace qm
