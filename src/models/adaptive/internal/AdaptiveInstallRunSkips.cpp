// SPDX-License-Identifier: GPL-3.0-or-later
// What an install run leaves out: the voice it skips, the note it ends with
// and the parts it reports as skipped.
#include "models/adaptive/internal/AdaptiveInstallRun.h"

#include "core/QuillmarshLog.h"
#include "core/settings/AppSettings.h"
#include "models/adaptive/internal/InstallSummaryNote.h"
#include "models/adaptive/internal/SetupErrorText.h"

namespace qm {

// Switches the engine to the system voice at once, then keeps reason and cause for the end of the
// run. A later skip replaces an earlier one.
void AdaptiveInstallRun::skipVoice(const QString& logPrefix, const QString& reason, AdaptiveSkippedPart::Cause cause)
{
    onMain([&](Controller& c) {
        c.m_settings.setTtsEngineRaw(QStringLiteral("system"));
        QuillmarshLog::app.error(logPrefix + reason);
    });
    // Written on the worker without a lock: the hops that read it run while the worker waits for
    // them.
    m_voiceFailure = reason;
    m_voiceSkipCause = cause;
}

void AdaptiveInstallRun::skipVoice(const QString& logPrefix, const std::exception_ptr& failure)
{
    skipVoice(logPrefix, setupErrorText(failure), AdaptiveSkippedPart::causeOf(failure));
}

std::vector<AdaptiveSkippedPart> AdaptiveInstallRun::skippedParts() const
{
    if (!m_voiceFailure)
        return {};
    return {AdaptiveSkippedPart{AdaptiveModelRole::textToSpeech, m_voiceSkipCause, *m_voiceFailure}};
}

AdaptiveSetupController::NoteText AdaptiveInstallRun::summaryNote(bool voiceOk) const
{
    // A failed voice without a text becomes an empty string, not nullopt, so the note can still
    // tell it from a good voice.
    const std::optional<QString> voiceFailure =
        voiceOk ? std::nullopt : std::optional<QString>(m_voiceFailure.value_or(QString()));
    std::optional<AdaptiveAdmissionFailure> blocked;
    // Only the first refused decision, in plan order, is passed on to the note.
    if (!m_blocked.empty())
        blocked = m_blocked.front().admission.failures.front();
    return installSummaryNote(voiceFailure, blocked);
}

} // namespace qm
