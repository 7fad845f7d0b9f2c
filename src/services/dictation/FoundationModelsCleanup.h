// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The clean-up of dictated text by the system's own language model. This
// desktop has no such model, so the clean-up is never available and hands the
// text back as it came; the Dictation settings read the same answer to say so.
// A model wired in here later must treat the text and the application name as
// untrusted data, cap its reply at twice the input, time out and fall back to
// the input.
class FoundationModelsCleanup {
public:
    FoundationModelsCleanup() = delete;

    static bool isAvailable() { return false; }
    static QString cleanUp(const QString& text, const std::optional<QString>& targetLanguage,
                           const std::optional<QString>& applicationName)
    {
        (void)targetLanguage;
        (void)applicationName;
        return text;
    }
};

} // namespace qm
