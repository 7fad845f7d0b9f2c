// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Where in the application an operation that product health hears about ran.
enum class FeedbackContext {
    general,
    onboarding,
    models,
    assistant,
    research,
    transcription,
    translation,
    dictation,
    subtitles,
    speech,
    update,
    website,
};

} // namespace qm
