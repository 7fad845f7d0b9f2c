// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SpeechFallbackReason.h"
#include "speech/server/QwenTTSMode.h"

#include <optional>

namespace qm {

// A voice to read with, together with why it was taken (no reason for a
// first choice): the system voice, the local voice, or the speech server's
// voice of one size.
struct SpeechSynthesisRoute {
    enum class Voice { system, supertonic, qwen };

    Voice voice = Voice::system;
    std::optional<SpeechFallbackReason> reason;
    // Read for `qwen` only.
    QwenTTSMode mode = QwenTTSMode::fast;

    static SpeechSynthesisRoute system(std::optional<SpeechFallbackReason> reason = std::nullopt)
    {
        return {Voice::system, std::move(reason), QwenTTSMode::fast};
    }
    static SpeechSynthesisRoute supertonic(std::optional<SpeechFallbackReason> reason = std::nullopt)
    {
        return {Voice::supertonic, std::move(reason), QwenTTSMode::fast};
    }
    static SpeechSynthesisRoute qwen(QwenTTSMode mode) { return {Voice::qwen, std::nullopt, mode}; }

    // The same voice carrying `newReason`.
    SpeechSynthesisRoute because(SpeechFallbackReason newReason) const
    {
        SpeechSynthesisRoute route = *this;
        route.reason = std::move(newReason);
        return route;
    }

    friend bool operator==(const SpeechSynthesisRoute&, const SpeechSynthesisRoute&) = default;
};

} // namespace qm
