// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/internal/InstallSummaryNote.h"

#include "core/Localization.h"
#include "models/adaptive/SetupFailureText.h"

#include <QStringList>

namespace qm {

// Builds the closing note of an install run as a callable that owns both optional failures and
// puts its text together anew at each call. A refused model takes precedence over a voice failure,
// and the ready sentence is left for when neither is set.
std::function<QString()> installSummaryNote(std::optional<QString> voiceFailure,
                                            std::optional<AdaptiveAdmissionFailure> blocked)
{
    return [voiceFailure = std::move(voiceFailure), blocked = std::move(blocked)] {
        // Worked out before the branches because the refusal sentence and the voice sentence both
        // use it.
        const std::optional<QString> voiceNote =
            voiceFailure ? std::optional<QString>(voiceFallbackNote(*voiceFailure)) : std::nullopt;
        if (blocked) {
            QStringList parts{AdaptiveAdmissionFailure::message(*blocked)};
            if (voiceNote)
                parts.append(*voiceNote);
            // The template is localized before %@ is filled, so the text looked up stays the same
            // whatever the failure says.
            return localized(QStringLiteral("Installed what this computer can run — %@"))
                .replace(QStringLiteral("%@"), parts.join(u' '));
        }
        if (voiceNote) {
            return localized(QStringLiteral("Speech and language AI are ready. Voice: system for now — %@"))
                .replace(QStringLiteral("%@"), *voiceNote);
        }
        return localized(QStringLiteral("Local engines are installed and ready."));
    };
}

} // namespace qm
