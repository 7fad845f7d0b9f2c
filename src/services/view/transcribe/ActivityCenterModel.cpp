// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/ActivityCenterModel.h"
#include "base/RequiredCollaborator.h"

#include "core/Localization.h"
#include "core/MenuBarNotifications.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/HelpWindowControl.h"
#include "core/roles/ListeningControl.h"
#include "core/roles/PhoneLinkControl.h"
#include "core/roles/TranslationJobControl.h"
#include "library/HistoryStore.h"
#include "models/ModelDownloadCenter.h"
#include "platform/FileManager.h"
#include "platform/UserDefaults.h"
#include "resources/LocalResourceCoordinator.h"
#include "services/sources/ChannelBatchController.h"
#include "services/media/VideoDownloadController.h"
#include "services/transcription/TranscriptionJobs.h"
#include "services/transcription/TranscriptionStatus.h"
#include "services/view/DownloadedResultCardModel.h"
#include "services/view/transcribe/LocalSnapshotReceiver.h"
#include "services/view/transcribe/LocalWorkCardModel.h"
#include "services/view/transcribe/TodayResultsModel.h"
#include "services/view/transcribe/TranscriptionCardModel.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <QPointer>

namespace qm {

ActivityCenterModel::ActivityCenterModel(ActivityCenterEnvironment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment))
{
    Q_ASSERT(m_env.transcription && m_env.transcriptionJobs && m_env.history && m_env.videoDownload && m_env.modelDownloads
             && m_env.channelBatch && m_env.defaults);
    m_localWork = new LocalWorkCardModel(this);
    m_transcription = new TranscriptionCardModel(*m_env.transcription, *m_env.transcriptionJobs, *m_env.defaults,
                                                 m_env.navigation, this);
    m_today = new TodayResultsModel(this);
    m_savedVideo = new DownloadedResultCardModel(*m_env.videoDownload, nullptr, this);
    m_listenCard = new ListenCardModel(m_env, this);
    m_channelBatchCard = new ChannelBatchCardModel(m_env, this);
    m_translationJobCard = new TranslationJobCardModel(m_env, this);
    m_linkDownloadCard = new LinkDownloadCardModel(m_env, this);
    m_videoDownloadCard = new VideoDownloadCardModel(m_env, this);
    m_modelDownloadCards = new ModelDownloadCardModel(
        requiredCollaborator(m_env.modelDownloads, "ActivityCenterModel", "modelDownloads"),
        requiredCollaborator(m_env.defaults, "ActivityCenterModel", "defaults"),
        m_env.files ? *m_env.files : FileManager::desktop(), this);
    // The translation card's "Delete results" asks here, where the confirmation lives.
    connect(m_translationJobCard, &TranslationJobCardModel::deleteResultsRequested, this,
            &ActivityCenterModel::requestDeleteTranslations);
    m_failureFlag = m_env.transcription->lastJobFailed();
    connectControllers();
    refresh();
}

ActivityCenterModel::~ActivityCenterModel() = default;

void ActivityCenterModel::connectControllers()
{
    const auto redraw = [this] { refresh(); };
    connect(m_env.transcription, &TranscriptionStatus::stateChanged, this, [this] {
        noteFailureFlag();
        refresh();
    });
    connect(m_env.history, &HistoryStore::itemsChanged, this, redraw);
    connect(m_env.videoDownload, &VideoDownloadController::changed, this, redraw);
    connect(m_env.modelDownloads, &ModelDownloadCenter::itemsChanged, this, redraw);
    connect(m_env.channelBatch, &ChannelBatchController::changed, this, redraw);
    if (m_env.translationJobs)
        connect(m_env.translationJobs.get(), &TranslationJobControl::changed, this, redraw);
    if (m_env.listening)
        connect(m_env.listening.get(), &ListeningControl::changed, this, redraw);
    if (m_env.phoneLink) {
        m_phoneTaskList = m_env.phoneLink->makeTaskList(this);
        m_env.phoneLink->observe(this, redraw);
    }
    // Any setting may change what a card says (model names, the language).
    connect(new SettingsWatch(*m_env.defaults, {}, this), &SettingsWatch::changed, this,
            &ActivityCenterModel::refreshTexts);
    InterfaceLanguage::followChanges(this, &ActivityCenterModel::refreshTexts);
}

ActivityInputs ActivityCenterModel::readInputs() const
{
    ActivityInputs in;
    in.batchRunning = m_env.channelBatch->isRunning();
    in.batchHasFailedItems = m_env.channelBatch->hasFailedItems();
    in.batchQueueNotEmpty = !m_env.channelBatch->queue().isEmpty();
    if (m_env.translationJobs) {
        const TranslationJobControl::State translation = m_env.translationJobs->state();
        in.translationRunning = translation.isRunning;
        in.translationHasSummary = !translation.lastSummary.isEmpty();
    }
    const TranscriptionStatus& status = *m_env.transcription;
    in.remoteDownloading = status.isRemoteDownloading();
    in.busy = status.isBusy();
    in.loadingModel = status.isLoadingModel();
    in.lastJobFailed = status.lastJobFailed();
    in.videoWorking = m_env.videoDownload->isWorking();
    in.videoShowsResultCard = m_env.videoDownload->showsResultCard();
    in.listening = m_env.listening && m_env.listening->isListening();
    in.modelDownloads = !m_env.modelDownloads->items().isEmpty();
    in.localWork = m_localWork->shown();
    if (m_env.phoneLink) {
        in.phoneTasksQueued = m_env.phoneLink->hasQueuedTasks();
        in.phoneQueueProblem = m_env.phoneLink->hasQueueProblem();
    }
    return in;
}

void ActivityCenterModel::refresh()
{
    m_sections = ActivitySections::of(readInputs());
    m_today->setRows(TodayResultsModel::todayRows(m_env.history->items(), now()));
    m_transcription->refresh();
    emit changed();
}

void ActivityCenterModel::refreshTexts()
{
    m_localWork->refreshTexts();
    m_today->refreshTexts();
    refresh();
}

QUrl ActivityCenterModel::phoneTaskListView() const
{
    return m_env.phoneLink ? m_env.phoneLink->taskListView() : QUrl();
}

bool ActivityCenterModel::showsTodayResults() const
{
    return m_today->rowCount() > 0;
}

QDateTime ActivityCenterModel::now() const
{
    return m_env.now ? m_env.now() : QDateTime::currentDateTime();
}

bool ActivityCenterModel::canShowDiagnostics() const
{
    return m_env.helpWindow && m_env.helpWindow->isPartOfBuild();
}

void ActivityCenterModel::showDiagnostics()
{
    if (canShowDiagnostics())
        m_env.helpWindow->openDiagnostics(QStringLiteral("activity"));
}

void ActivityCenterModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    delete std::exchange(m_snapshots, nullptr);
    m_localWork->setCapabilities({});
    if (shown) {
        // The view state starts afresh each time the view appears; a failure
        // already flagged then is not one the panel saw happen.
        m_failureFlag = m_env.transcription->lastJobFailed();
        m_failureObservedAt.reset();
        m_transcription->setFailureSeenAt(std::nullopt);
        m_showDeleteTranslations = false;
        m_resultDeletionError.reset();
        if (m_env.resources) {
            m_snapshots = new LocalSnapshotReceiver(m_env.resources->observeSnapshots(), this);
            connect(m_snapshots, &LocalSnapshotReceiver::arrived, this, &ActivityCenterModel::takeSnapshot);
        }
    }
    refresh();
}

void ActivityCenterModel::takeSnapshot()
{
    if (!m_snapshots)
        return;
    const std::optional<LocalResourceSnapshot> snapshot = m_snapshots->take();
    if (!snapshot)
        return;
    m_localWork->setCapabilities(snapshot->capabilities());
    refresh();
}

void ActivityCenterModel::noteFailureFlag()
{
    const bool failed = m_env.transcription->lastJobFailed();
    if (failed == m_failureFlag)
        return;
    m_failureFlag = failed;
    if (!m_shown)
        return;
    m_failureObservedAt = failed ? std::optional(now()) : std::nullopt;
    m_transcription->setFailureSeenAt(m_failureObservedAt);
}

void ActivityCenterModel::openResult(const QString& id)
{
    emit requiredCollaborator(m_env.navigation, "ActivityCenterModel", "navigation notifier")
        .ostrelOpenHistory({{QStringLiteral("id"), id}});
}

void ActivityCenterModel::deleteResult(const QString& id)
{
    for (const TodayResultsModel::Row& row : m_today->rows()) {
        if (row.id.toString(QUuid::WithoutBraces) != id)
            continue;
        const QString label = formatPlaceholders(localized(QStringLiteral("Deleted “%@”")), {row.sourceName});
        // The store reports its own failures (and keeps the item); the row
        // goes away when its list changes.
        m_env.history->deleteItems({row.id}, label);
        return;
    }
}

void ActivityCenterModel::requestDeleteTranslations()
{
    m_showDeleteTranslations = true;
    emit changed();
}

void ActivityCenterModel::cancelDeleteTranslations()
{
    m_showDeleteTranslations = false;
    emit changed();
}

void ActivityCenterModel::confirmDeleteTranslations()
{
    m_showDeleteTranslations = false;
    emit changed();
    if (!m_env.translationJobs) {
        finishTranslationDeletion(TranslationJobControl::Deletion::refused);
        return;
    }
    // The deletion finishes even when the view goes away meanwhile.
    m_env.translationJobs->deleteResults([guard = QPointer(this)](TranslationJobControl::Deletion outcome) {
        if (guard)
            guard->finishTranslationDeletion(outcome);
    });
}

void ActivityCenterModel::finishTranslationDeletion(TranslationJobControl::Deletion outcome)
{
    switch (outcome) {
    case TranslationJobControl::Deletion::deleted: return;
    case TranslationJobControl::Deletion::failed:
        m_resultDeletionError = localized(QStringLiteral(
            "Some translated results could not be deleted. Check the files and the Trash before trying again."));
        break;
    case TranslationJobControl::Deletion::refused:
        // Nothing was deleted; saying nothing would read as if it had been.
        m_resultDeletionError = localized(QStringLiteral("The translated results were not deleted because a "
                                                         "translation or another deletion is still running. Try "
                                                         "again when it has finished."));
        break;
    }
    emit changed();
}

void ActivityCenterModel::dismissDeletionError()
{
    m_resultDeletionError.reset();
    emit changed();
}

} // namespace qm
