// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Whether a cited source is still the one the answer was written from.
// `available`: present and matching; `savedExcerpt`: cannot be compared, only
// the saved excerpt counts; `changed`: present but different; `unavailable`:
// gone.
enum class AssistantCitationSourceState { available, savedExcerpt, changed, unavailable };

} // namespace qm
