// SPDX-License-Identifier: GPL-3.0-or-later
// The role section's choices and jobs.
#include "RoleSectionModel.h"

#include "ConsentedInstall.h"
#include "base/ThreadContract.h"
#include "base/WorkPool.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/settings/AppSettings.h"
#include "models/adaptive/AdaptiveSetupController.h"

#include <QPointer>

#include <algorithm>

namespace qm {

namespace {

// The description of a failed preparation when the engine gave none: the
// last progress line where the engine reports one, else a plain sentence.
CausedFailure failureDescription(const RolePreparationRequest& request, const RolePreparation::Outcome& outcome,
                                 const QString& lastNote)
{
    using Engine = RolePreparationRequest::Engine;
    if (!outcome.failure.message.isEmpty())
        return outcome.failure;
    // The engine's progress lines reach the pane as words only: the last one
    // is read for a cause here, where it becomes the failure.
    const auto lastNoteOr = [&lastNote](const QString& plain) {
        return lastNote.isEmpty() ? CausedFailure{plain, std::nullopt} : causedFailureOfWords(lastNote);
    };
    switch (request.engine) {
    case Engine::whisper: return {localized(QStringLiteral("Speech model could not be prepared.")), std::nullopt};
    case Engine::gigaAM: return lastNoteOr(localized(QStringLiteral("GigaAM could not be prepared.")));
    case Engine::liveSpeech: return lastNoteOr(localized(QStringLiteral("Nemotron could not be prepared.")));
    case Engine::languageModel:
    case Engine::neuralVoice:
    case Engine::nothing: break;
    }
    return {localized(QStringLiteral("Setup could not finish. Check your connection and free disk space, then try again.")),
            std::nullopt};
}

} // namespace

void RoleSectionModel::chooseAutomatic()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_context.settings)
        return;
    std::optional<AdaptiveSetupPlanSettings> plan;
    if (m_context.adaptive && m_context.adaptive->plan())
        plan = m_context.adaptive->plan()->settings();
    m_context.settings->applyDecision(m_role, plan);
    jobs().bumpRefreshTick();
}

void RoleSectionModel::chooseEntry(const QString& value)
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_context.settings)
        return;
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const CatalogEntry& candidate) { return candidate.value == value; });
    if (entry == m_entries.end() || !entry->available)
        return;
    // A speech-server model needs the server switched on first.
    if ((value == u"qwen3asr" || value == u"qwen3tts") && !m_context.settings->qwenSpeechPackEnabled())
        m_context.settings->setQwenSpeechPackEnabled(true);
    m_context.settings->applyManualModelChoice(value, m_role);
    jobs().bumpRefreshTick();
}

void RoleSectionModel::triggerAction()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_card.actionEnabled || !m_context.settings)
        return;
    switch (m_card.action) {
    case RoleCard::Action::none: return;
    case RoleCard::Action::busy: return cancel();
    case RoleCard::Action::acceptVoiceTerms: return showVoiceTerms();
    case RoleCard::Action::preload:
    case RoleCard::Action::downloadNow: return prepare();
    case RoleCard::Action::installPackage:
        if (m_context.adaptive)
            startConsentedInstall(*m_context.adaptive);
        return;
    }
}

void RoleSectionModel::prepare()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.settings)
        startJob(RolePreparationRequest::forRole(m_role, *m_context.settings));
}

void RoleSectionModel::cancel()
{
    QM_EXPECT_MAIN_THREAD();
    jobs().cancel(paneJobFor(m_role));
}

void RoleSectionModel::installLiveRussian()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_showsLivePrompt && livePromptEnabled())
        startJob(RolePreparationRequest::liveSpeech());
}

void RoleSectionModel::startJob(const RolePreparationRequest& request)
{
    // Starting cancels the role's previous job; everything that job still
    // reports carries its old ticket and is dropped.
    const ModelsPaneJobs::Ticket ticket = jobs().begin(paneJobFor(m_role));
    RolePreparation* preparation = m_context.rolePreparation;
    if (!preparation) {
        finishJob(request, ticket, {});
        return;
    }
    // The slots own the outcome: a section that is gone by then still ends
    // its job there.
    ModelsPaneJobs* jobSlots = &jobs();
    const QPointer<RoleSectionModel> self(this);
    m_context.workPool().start(
        jobSlots,
        [preparation, request, ticket, note = jobs().reporter(ticket)](std::stop_token drained) {
            // Stopped by a cancel or a replacement, and by the pool's drain, for
            // which the main thread waits and runs nothing this job could wait for.
            std::stop_source either;
            const std::stop_callback cancelled(ticket.stop, [&either] { either.request_stop(); });
            const std::stop_callback draining(drained, [&either] { either.request_stop(); });
            return preparation->prepare(request, note, either.get_token());
        },
        [self, jobSlots, request, ticket](const RolePreparation::Outcome& outcome) {
            if (self)
                self->finishJob(request, ticket, outcome);
            else
                jobSlots->finish(ticket);
        });
}

void RoleSectionModel::finishJob(const RolePreparationRequest& request, const ModelsPaneJobs::Ticket& ticket,
                                 const RolePreparation::Outcome& outcome)
{
    // Cancelled or replaced: ends quietly, without a rescan.
    if (ticket.stop.stop_requested()) {
        jobs().finish(ticket);
        jobs().bumpRefreshTick();
        return;
    }
    if (!outcome.prepared) {
        const CausedFailure failure = failureDescription(request, outcome, jobs().note(ticket.job));
        QuillmarshLog::app.error(u"Models & Quality: prepare "_qs + rawValue(m_role) + u" failed — "_qs + failure.message);
        jobs().finish(ticket, {}, failure);
        jobs().bumpRefreshTick();
        return;
    }
    jobs().finish(ticket);
    // The rescan renews the verified inventory every status reads.
    const QPointer<ModelsPaneJobs> jobSlots(&jobs());
    const bool scanning = m_context.adaptive && m_context.adaptive->rescan([jobSlots](bool) {
        if (jobSlots)
            jobSlots->bumpRefreshTick();
    });
    if (!scanning)
        jobs().bumpRefreshTick();
}

void RoleSectionModel::showVoiceTerms()
{
    if (m_voiceTerms || !m_context.settings)
        return;
    // Accepting the terms prepares the voice at once.
    m_voiceTerms = new SupertonicTermsSheetModel(
        *m_context.settings,
        [self = QPointer<RoleSectionModel>(this)] {
            if (self)
                self->prepare();
        },
        this);
    connect(m_voiceTerms, &SupertonicTermsSheetModel::dismissRequested, this, &RoleSectionModel::closeVoiceTerms);
    emit voiceTermsChanged();
}

void RoleSectionModel::closeVoiceTerms()
{
    if (!m_voiceTerms)
        return;
    m_voiceTerms->deleteLater();
    m_voiceTerms = nullptr;
    emit voiceTermsChanged();
}

} // namespace qm
