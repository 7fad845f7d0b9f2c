// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/server/QwenTTSMode.h"

#include <QString>

#include <optional>

namespace qm {

// What one speech request asks for: a preset voice of the fast or studio
// model, or the voice of a reference recording.
struct QwenTTSSynthesisRequest {
    struct Purpose {
        enum class Kind { customVoice, voiceClone };
        Kind kind = Kind::customVoice;
        // Read for customVoice only.
        QwenTTSMode mode = QwenTTSMode::fast;

        static Purpose customVoice(QwenTTSMode mode) { return {Kind::customVoice, mode}; }
        static Purpose voiceClone() { return {Kind::voiceClone, QwenTTSMode::fast}; }

        friend bool operator==(const Purpose& a, const Purpose& b)
        {
            return a.kind == b.kind && (a.kind == Kind::voiceClone || a.mode == b.mode);
        }
    };

    Purpose purpose;
    // The preset voice name.
    std::optional<QString> voice;
    // The reference recording's file path.
    std::optional<QString> referenceAudio;
    // What is said in the reference recording.
    std::optional<QString> referenceText;

    friend bool operator==(const QwenTTSSynthesisRequest&, const QwenTTSSynthesisRequest&) = default;
};

} // namespace qm
