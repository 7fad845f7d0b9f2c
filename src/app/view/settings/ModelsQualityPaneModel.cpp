// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelsQualityPaneModel.h"

#include "ModelsPaneJobs.h"
#include "ModelsPaneStatus.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/SpeechLanguageSupport.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

// Assembles the models pane and ties its refreshes to the time the view is on screen. The
// constructor creates the job slots and the status object, then hands both to the section models
// that take the shared context. viewShown issues a stop token that travels into ModelsPaneStatus,
// and viewHidden or the destructor stops it. Changes in the settings, the setup controller and the
// interface language are funnelled into textsChanged, on which the view reads the two computed
// texts again.
ModelsQualityPaneModel::ModelsQualityPaneModel(ModelsPaneContext context, QObject* parent)
    : QObject(parent)
    , m_jobs(new ModelsPaneJobs(this))
    , m_context(context)
{
    QM_EXPECT_MAIN_THREAD();
    // The order matters because ModelsPaneStatus keeps a copy of the context: the pane's own jobs
    // must be in it by then, and the caller's status pointer must be out. The models built after
    // the status object receive both.
    m_context.jobs = m_jobs;
    m_context.status = nullptr;
    m_status = new ModelsPaneStatus(m_context, this);
    m_context.status = m_status;
    m_banner = new SetupBannerModel(m_context, this);
    m_speech = new RoleSectionModel(AdaptiveModelRole::speechRecognition, m_context, this);
    m_languageModel = new RoleSectionModel(AdaptiveModelRole::languageModel, m_context, this);
    m_voice = new RoleSectionModel(AdaptiveModelRole::textToSpeech, m_context, this);
    m_regionalPack = new RegionalPackCardModel(m_context, this);
    m_speakerModels = new SpeakerModelsCardModel(m_context, this);
    m_fastSpeech = new FastSpeechCardModel(m_context.workPool(), m_context.fastSpeech, m_context.settings, this);
    m_sentenceEmbeddings = new SentenceEmbeddingCardModel(m_context.workPool(), m_context.sentenceEmbeddings, this);
    m_assistantSettings = new AssistantSettingsModel(m_context, this);
    if (m_context.settings) {
        connect(m_context.settings, &AppSettings::assistantEnabledChanged, this,
                &ModelsQualityPaneModel::textsChanged);
        connect(m_context.settings, &AppSettings::languageRawChanged, this, &ModelsQualityPaneModel::textsChanged);
    }
    if (m_context.adaptive)
        connect(m_context.adaptive, &AdaptiveSetupControl::changed, this, &ModelsQualityPaneModel::textsChanged);
    InterfaceLanguage::followChanges(this, &ModelsQualityPaneModel::textsChanged);
}

ModelsQualityPaneModel::~ModelsQualityPaneModel()
{
    // Stopped first so that a refresh still waiting for a scan does not start. The jobs object is
    // a child of this one, and QObject deletes children only after this body, so it can still be
    // used here.
    m_shown.request_stop();
    // Downloads and loads do not outlive the window that started them.
    m_jobs->cancelAll();
}

QString ModelsQualityPaneModel::languageModelDescription() const
{
    QM_EXPECT_MAIN_THREAD();
    // Without settings the assistant counts as on.
    if (!m_context.settings || m_context.settings->assistantEnabled())
        return localized(QStringLiteral("Assistant, Ask, summaries, document translation"));
    return localized(
        QStringLiteral("Document translation, summaries and meeting briefs (the assistant itself is off)"));
}

QString ModelsQualityPaneModel::transcriptionLanguageNotice() const
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_context.settings || !m_context.adaptive)
        return {};
    const SpeechLanguageSupport& support = m_context.adaptive->state().speechLanguages;
    // Nothing chosen yet: a job starts at the one language the engines speak
    // where none detects, which nothing refuses.
    if (!SettingsKeys::languageRaw.stored(m_context.settings->userDefaults()) && onlyInstalledLanguage(support))
        return {};
    // A stored value that is not recognised is treated as automatic detection, so the notice then
    // speaks about that choice.
    const LanguageChoice choice =
        languageChoiceFromRaw(m_context.settings->languageRaw()).value_or(LanguageChoice::auto_);
    return languageRefusal(support, choice, m_context.settings->showModelNames()).value_or(QString());
}

void ModelsQualityPaneModel::viewShown()
{
    QM_EXPECT_MAIN_THREAD();
    // Stopping the previous source first means that two shows without a hide between them leave
    // only the newer follow-up alive. A stop source cannot be reset once stopped, hence the new
    // one.
    m_shown.request_stop();
    m_shown = std::stop_source();
    m_status->refreshOnShow(m_shown.get_token());
}

void ModelsQualityPaneModel::viewHidden()
{
    QM_EXPECT_MAIN_THREAD();
    // Hiding twice does no harm, since a second stop request has no effect.
    m_shown.request_stop();
}

void ModelsQualityPaneModel::regionalSectionShown()
{
    QM_EXPECT_MAIN_THREAD();
    // Takes no stop token, so the read finishes and updates the flags even if the view is hidden
    // meanwhile.
    m_status->refreshRegionalPacks();
}

} // namespace qm
