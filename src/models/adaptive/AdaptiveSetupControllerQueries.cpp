// SPDX-License-Identifier: GPL-3.0-or-later
// The read-only questions the views ask the setup controller, and declining a role.
#include "models/adaptive/AdaptiveSetupController.h"

#include "base/ThreadContract.h"
#include "core/settings/AppSettings.h"
#include "models/adaptive/AdaptiveModelSpec.h"

#include <cmath>
#include <utility>
#include <limits>

namespace qm {

AdaptiveSetupControl::State AdaptiveSetupController::state() const
{
    QM_EXPECT_MAIN_THREAD();
    State state;
    state.phase = m_phase;
    state.progressNote = progressNote();
    const CausedFailure failed = failure();
    state.failureMessage = failed.message;
    state.failureCause = failed.cause;
    state.hasVerifiedInventory = m_hasVerifiedInventory;
    state.isSetupRequired = isSetupRequired();
    // Unlike `isSetupRequired`, a role whose chosen model is missing does not count.
    state.isProfileSetupRequired = !m_hardware || m_settings.adaptiveProfileNeedsRescan(m_hardware->fingerprint())
                                   || !m_currentEngineReadiness;
    if (m_plan)
        state.languageModelUnavailableReason = m_plan->languageModel.admission.engineUnavailableReason().value_or(QString());
    state.speechLanguages = m_speechLanguages;
    for (const AdaptiveSkippedPart& part : m_skippedAtLastInstall)
        if (!m_declinedRoles.contains(part.role))
            state.skippedAtLastInstall.push_back(part);
    if (m_hasVerifiedInventory) {
        for (const AdaptiveModelID id : m_installedAtLastScan) {
            const AdaptiveModelSpec& spec = AdaptiveModelSpec::spec(id);
            if (spec.role == AdaptiveModelRole::languageModel)
                state.installedLanguageModels.append(spec.preferenceValue);
        }
        state.installedLanguageModels.sort();
    }
    return state;
}

void AdaptiveSetupController::setSpeechLanguages(SpeechLanguageSupport support)
{
    QM_EXPECT_MAIN_THREAD();
    if (support == m_speechLanguages)
        return;
    m_speechLanguages = std::move(support);
    emit changed();
}

int AdaptiveSetupController::progressPercent() const
{
    QM_EXPECT_MAIN_THREAD();
    // std::lround rounds halves away from zero.
    return int(std::lround(m_progressFraction * 100.0));
}

bool AdaptiveSetupController::isReadyToUse() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_phase == Phase::installed && m_hasVerifiedInventory && m_hardware && m_currentEngineReadiness
           && m_currentEngineReadiness->unavailableRoles.empty()
           && !m_settings.adaptiveProfileNeedsRescan(m_hardware->fingerprint());
}

bool AdaptiveSetupController::isSetupRequired() const
{
    QM_EXPECT_MAIN_THREAD();
    return !m_hardware || m_settings.adaptiveProfileNeedsRescan(m_hardware->fingerprint()) || !m_currentEngineReadiness
           || !m_currentEngineReadiness->unavailableRoles.empty();
}

bool AdaptiveSetupController::isAtLastScan(AdaptiveModelID id) const
{
    return m_installedAtLastScan.contains(id) || m_adoptableAtLastScan.contains(id);
}

qint64 AdaptiveSetupController::downloadTotal(bool withoutDeclined) const
{
    if (!m_plan)
        return 0;
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    qint64 total = 0;
    for (const AdaptiveModelDecision& decision : m_plan->admittedDecisions()) {
        if (isAtLastScan(decision.model.id) || (withoutDeclined && m_declinedRoles.contains(decision.model.role)))
            continue;
        const qint64 bytes = std::max<qint64>(decision.model.downloadBytes, 0);
        total = bytes > largest - total ? largest : total + bytes;
    }
    return total;
}

qint64 AdaptiveSetupController::pendingDownloadTotal() const
{
    QM_EXPECT_MAIN_THREAD();
    return downloadTotal(false);
}

qint64 AdaptiveSetupController::selectedDownloadTotal() const
{
    QM_EXPECT_MAIN_THREAD();
    return downloadTotal(true);
}

std::optional<AdaptivePlanDiskAdmission> AdaptiveSetupController::selectedDiskAdmission() const
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_plan || !m_hardware)
        return std::nullopt;
    std::vector<AdaptiveModelDecision> selected;
    for (const AdaptiveModelDecision& decision : m_plan->admittedDecisions()) {
        if (!m_declinedRoles.contains(decision.model.role))
            selected.push_back(decision);
    }
    AdaptiveModelIDs onDisk = m_installedAtLastScan;
    onDisk.insert(m_adoptableAtLastScan.begin(), m_adoptableAtLastScan.end());
    return planDiskAdmission(selected, *m_hardware, onDisk);
}

bool AdaptiveSetupController::hasResumableSpeechDownload() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_plan && m_phase != Phase::installing && m_phase != Phase::installed && m_isSpeechDownloadIncomplete;
}

bool AdaptiveSetupController::canDeclineSpeech() const
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_plan || !m_hasVerifiedInventory || !m_installedAtLastScan.contains(AdaptiveModelID::systemSpeech))
        return false;
    const AdaptiveModelID planned = m_plan->whisperModel.model.id;
    return planned != AdaptiveModelID::systemSpeech && !m_installedAtLastScan.contains(planned);
}

void AdaptiveSetupController::setRoleDeclined(AdaptiveModelRole role, bool declined)
{
    QM_EXPECT_MAIN_THREAD();
    if (role == AdaptiveModelRole::speechRecognition && declined && !canDeclineSpeech())
        return;
    const bool changed = declined ? m_declinedRoles.insert(role).second : m_declinedRoles.erase(role) > 0;
    if (changed)
        emit declinedRolesChanged();
}

} // namespace qm
