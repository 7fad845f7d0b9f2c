// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslateViewModel.h"

#include "base/RequiredCollaborator.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/DefaultTranslationTarget.h"
#include "core/types/TranslationLanguage.h"
#include "platform/UserDefaults.h"
#include "translation/engine/ChunkedTranslation.h"
#include "translation/engine/TokenBudgets.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/jobs/TranslationWorkPools.h"
#include "ui/DroppedLocalFiles.h"
#include "ui/SettingsWatch.h"

namespace qm {

namespace {

// Builds the translation section's parts around one job controller and one settings store, and
// passes view events on to them. Settings changes come back through a watch, which notifies QML
// and refreshes the dock, while the view's own flags and the open review share a single change
// signal. The environment's gaps are filled first, here for the quick text's services, because the
// parts receive it during construction. The review exists only between showReview and closeReview;
// the other parts live as long as the view model.
QuickTranslationServices withDefaults(QuickTranslationServices services)
{
    if (!services.systemTranslatorAvailable)
        services.systemTranslatorAvailable = [] { return false; };
    if (!services.translateChunked)
        services.translateChunked = &TranslationEngine::translateChunked;
    if (!services.contextSize)
        services.contextSize = &TranslationEngine::bookNumCtx;
    if (!services.clock)
        services.clock = &Clock::system();
    return services;
}

} // namespace

// The job controller is dereferenced in the initializer list, so it must not be null. The list
// also reads m_env after moving the parameter into it, which relies on m_env being declared before
// m_jobs and m_defaults.
TranslateViewModel::TranslateViewModel(TranslateWorkspaceEnvironment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment)), m_jobs(*m_env.jobs),
      m_defaults(requiredCollaborator(m_env.defaults, "TranslateViewModel", "settings"))
{
    m_env.quick = withDefaults(std::move(m_env.quick));
    // Must come before the dock is built, since the dock takes the file pool straight out of
    // m_env.pools.
    if (!m_env.pools)
        m_env.pools = &m_jobs.pools();
    m_files = new FilesPanelModel(m_jobs, m_env.chooser, this);
    m_dock = new FilesDockModel(m_jobs, m_defaults, m_env.pools->files, this);
    m_dock->setLogOpener(m_env.logFile, m_env.openUrl);
    m_options = new TranslationOptionsModel(m_jobs, m_defaults, this);
    m_quick = new QuickTextPanelModel(m_env, m_defaults, this);
    // The dock holds its own copy of the flag. The signal is shared by all view flags, so the same
    // value may be handed over again when another flag changes.
    connect(this, &TranslateViewModel::viewStateChanged, this, [this] { m_dock->setForceRetranslate(m_forceRetranslate); });
    const QStringList keys{SettingsKeys::translateWorkspaceModeRaw.name(), SettingsKeys::translateThinking.name(),
                           SettingsKeys::translateStyleRaw.name(),         SettingsKeys::bookContextChain.name(),
                           SettingsKeys::preserveOriginalFormat.name(),    SettingsKeys::preserveCodeSwitching.name(),
                           SettingsKeys::developerMode.name(),             SettingsKeys::showModelNames.name()};
    // A write to a watched key from anywhere ends in emitSettings, so the setters here need no
    // signal of their own.
    connect(new SettingsWatch(m_defaults, keys, this), &SettingsWatch::changed, this, &TranslateViewModel::emitSettings);
}

void TranslateViewModel::emitSettings()
{
    emit settingsChanged();
    m_dock->refresh();
}

bool TranslateViewModel::filesMode() const
{
    return SettingsKeys::translateWorkspaceModeRaw.read(m_defaults) == u"files"_qs;
}

void TranslateViewModel::selectMode(const QString& raw)
{
    QM_EXPECT_MAIN_THREAD();
    // Nothing is emitted here; filesMode changes in QML through the settings watch, whose keys
    // include this one.
    SettingsKeys::translateWorkspaceModeRaw.write(m_defaults, raw);
}

void TranslateViewModel::addDroppedUrls(const QList<QUrl>& urls)
{
    QM_EXPECT_MAIN_THREAD();
    const QList<QUrl> files = droppedLocalFiles(urls);
    // A drop without local files, such as a web address alone, leaves the mode as it was.
    if (files.isEmpty())
        return;
    selectMode(u"files"_qs);
    m_files->addFiles(files);
}

void TranslateViewModel::appear()
{
    QM_EXPECT_MAIN_THREAD();
    // Only an empty target is filled, so coming back on screen keeps the one already chosen.
    if (m_quick->quickTarget().isEmpty())
        m_quick->chooseQuickTarget(firstQuickTarget());
    m_options->refreshAndWarm();
}

QString TranslateViewModel::firstQuickTarget() const
{
    // The files' targets the reader picked come first, then the rule every
    // translation surface starts from; neither is the language translated from.
    const QString reader = interfaceLanguageCode();
    const QString source = assumedSourceLanguage(m_quick->quickSource(), reader);
    QStringList targets = m_jobs.draftTargets();
    // Sorting the local copy makes the result independent of the order of picking. With targets fr
    // and de and source de, the sorted list is de, fr; de is skipped and fr is returned.
    targets.sort();
    for (const QString& target : targets) {
        if (target != source)
            return target;
    }
    QStringList offered;
    for (const TranslationLanguage& language : translationLanguages())
        offered << language.codeText();
    // Reached when the draft has no targets or its only target is the source language.
    return defaultTranslationTarget(source, reader, offered);
}

// Shared by the flag setters: an unchanged value emits nothing, which keeps a QML binding that
// writes back the same value from looping.
void TranslateViewModel::setFlag(bool& flag, bool value)
{
    QM_EXPECT_MAIN_THREAD();
    if (flag == value)
        return;
    flag = value;
    emit viewStateChanged();
}

void TranslateViewModel::setDropTargeted(bool value) { setFlag(m_isDropTargeted, value); }
void TranslateViewModel::setShowModelDownload(bool value) { setFlag(m_showModelDownload, value); }
void TranslateViewModel::setShowAdvancedOptions(bool value) { setFlag(m_showAdvancedOptions, value); }
void TranslateViewModel::setShowBookOptions(bool value) { setFlag(m_showBookOptions, value); }
void TranslateViewModel::setForceRetranslate(bool value) { setFlag(m_forceRetranslate, value); }

ModelDownloadController* TranslateViewModel::makeModelDownloadController()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_env.modelPulls)
        return nullptr;
    // Owned by the caller's sheet; the QML engine takes it over.
    return new ModelDownloadController(*m_env.modelPulls, m_defaults);
}

void TranslateViewModel::showReview()
{
    QM_EXPECT_MAIN_THREAD();
    // A second call while a review is open keeps that review, even if the draft's first file has
    // changed since.
    if (m_review)
        return;
    TranslationReviewEnvironment environment;
    environment.jobs = &m_jobs;
    environment.defaults = &m_defaults;
    environment.chooser = m_env.reviewChooser;
    environment.pools = m_env.pools;
    // An empty draft opens the review with no file instead of reading a first element that is not
    // there.
    const QList<QUrl>& draft = m_jobs.draftFiles();
    m_review = new TranslationReviewModel(environment,
                                          draft.isEmpty() ? std::nullopt : std::optional<QUrl>(draft.constFirst()),
                                          this);
    connect(m_review, &TranslationReviewModel::closeRequested, this, &TranslateViewModel::closeReview);
    emit viewStateChanged();
}

// The pointer is cleared at once and the object deleted later, because the review's own
// closeRequested signal can lead here and its emitter must survive until the call returns. A
// repeated close finds null and does nothing.
void TranslateViewModel::closeReview()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_review)
        return;
    // The sheet lets go of the review first.
    std::exchange(m_review, nullptr)->deleteLater();
    // Sent after the pointer is null, so QML rereads review as null while the old object still
    // exists.
    emit viewStateChanged();
}

} // namespace qm
