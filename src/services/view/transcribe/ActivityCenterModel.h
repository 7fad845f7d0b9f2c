// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TranslationJobControl.h"
#include "services/view/DownloadedResultCardModel.h"
#include "services/view/transcribe/ActivityCenterEnvironment.h"
#include "services/view/transcribe/ActivitySections.h"
#include "services/view/transcribe/ChannelBatchCardModel.h"
#include "services/view/transcribe/LinkDownloadCardModel.h"
#include "services/view/transcribe/ListenCardModel.h"
#include "services/view/transcribe/LocalWorkCardModel.h"
#include "models/view/ModelDownloadCardModel.h"
#include "services/view/transcribe/TodayResultsModel.h"
#include "services/view/transcribe/TranscriptionCardModel.h"
#include "services/view/transcribe/TranslationJobCardModel.h"
#include "services/view/transcribe/VideoDownloadCardModel.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class LocalSnapshotReceiver;

// The activity center: one scrolling panel of what runs, waits or failed, and
// what finished today. It observes the controllers of its environment, decides
// which sections show (the empty state, local work, listen mode, the channel
// batch, translations, the link download or the transcription cards, the
// video download or its saved result, model downloads, today's results),
// owns the models of its own cards and the two dialogs of translated-result
// deletion. While its view is shown it observes the resource coordinator's
// snapshots (the newest only, delivered on the main thread) and notes when a
// transcription failure happens. Lives as long as the window; main thread.
class ActivityCenterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the main window's section registry")
    Q_PROPERTY(bool hasActivity READ hasActivity NOTIFY changed)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY changed)
    Q_PROPERTY(bool showsLocalWork READ showsLocalWork NOTIFY changed)
    Q_PROPERTY(bool showsListen READ showsListen NOTIFY changed)
    Q_PROPERTY(bool showsChannelBatch READ showsChannelBatch NOTIFY changed)
    Q_PROPERTY(bool showsTranslationRunning READ showsTranslationRunning NOTIFY changed)
    Q_PROPERTY(bool showsTranslationSummary READ showsTranslationSummary NOTIFY changed)
    Q_PROPERTY(bool showsLinkDownload READ showsLinkDownload NOTIFY changed)
    Q_PROPERTY(bool showsTranscriptionRunning READ showsTranscriptionRunning NOTIFY changed)
    Q_PROPERTY(bool showsTranscriptionFailure READ showsTranscriptionFailure NOTIFY changed)
    Q_PROPERTY(bool showsVideoDownload READ showsVideoDownload NOTIFY changed)
    Q_PROPERTY(bool showsSavedVideo READ showsSavedVideo NOTIFY changed)
    Q_PROPERTY(bool showsModelDownloads READ showsModelDownloads NOTIFY changed)
    Q_PROPERTY(bool showsTodayResults READ showsTodayResults NOTIFY changed)
    Q_PROPERTY(bool showsPhoneTasks READ showsPhoneTasks NOTIFY changed)
    Q_PROPERTY(QObject* phoneTaskList READ phoneTaskList CONSTANT)
    Q_PROPERTY(QUrl phoneTaskListView READ phoneTaskListView CONSTANT)
    Q_PROPERTY(LocalWorkCardModel* localWork READ localWork CONSTANT)
    Q_PROPERTY(TranscriptionCardModel* transcription READ transcription CONSTANT)
    Q_PROPERTY(TodayResultsModel* todayResults READ todayResults CONSTANT)
    Q_PROPERTY(DownloadedResultCardModel* savedVideo READ savedVideo CONSTANT)
    Q_PROPERTY(ListenCardModel* listenCard READ listenCard CONSTANT)
    Q_PROPERTY(ChannelBatchCardModel* channelBatchCard READ channelBatchCard CONSTANT)
    Q_PROPERTY(TranslationJobCardModel* translationJobCard READ translationJobCard CONSTANT)
    Q_PROPERTY(LinkDownloadCardModel* linkDownloadCard READ linkDownloadCard CONSTANT)
    Q_PROPERTY(VideoDownloadCardModel* videoDownloadCard READ videoDownloadCard CONSTANT)
    Q_PROPERTY(ModelDownloadCardModel* modelDownloadCards READ modelDownloadCards CONSTANT)
    Q_PROPERTY(bool showDeleteTranslations READ showDeleteTranslations NOTIFY changed)
    Q_PROPERTY(bool canShowDiagnostics READ canShowDiagnostics CONSTANT)
    Q_PROPERTY(QString resultDeletionError READ resultDeletionError NOTIFY changed)

public:
    // Every controller of `environment` but the roles must be set; a role
    // left empty counts as idle.
    explicit ActivityCenterModel(ActivityCenterEnvironment environment, QObject* parent = nullptr);
    ~ActivityCenterModel() override;

    const ActivityCenterEnvironment& environment() const { return m_env; }
    const ActivitySections& sections() const { return m_sections; }

    bool hasActivity() const { return m_sections.hasActivity; }
    bool showsEmptyState() const { return m_sections.emptyState; }
    bool showsLocalWork() const { return m_sections.localWork; }
    bool showsListen() const { return m_sections.listen; }
    bool showsChannelBatch() const { return m_sections.channelBatch; }
    bool showsTranslationRunning() const { return m_sections.translation == ActivitySections::Translation::running; }
    bool showsTranslationSummary() const { return m_sections.translation == ActivitySections::Translation::summary; }
    bool showsLinkDownload() const
    {
        return m_sections.transcription == ActivitySections::Transcription::linkDownload;
    }
    bool showsTranscriptionRunning() const
    {
        return m_sections.transcription == ActivitySections::Transcription::running;
    }
    bool showsTranscriptionFailure() const
    {
        return m_sections.transcription == ActivitySections::Transcription::failed;
    }
    bool showsVideoDownload() const { return m_sections.video == ActivitySections::Video::working; }
    bool showsSavedVideo() const { return m_sections.video == ActivitySections::Video::savedResult; }
    bool showsModelDownloads() const { return m_sections.modelDownloads; }
    bool showsPhoneTasks() const { return m_sections.phoneTasks && m_phoneTaskList; }
    // The phone link's task list and its view, from the link's own module.
    QObject* phoneTaskList() const { return m_phoneTaskList; }
    QUrl phoneTaskListView() const;
    bool showsTodayResults() const;

    LocalWorkCardModel* localWork() const { return m_localWork; }
    TranscriptionCardModel* transcription() const { return m_transcription; }
    TodayResultsModel* todayResults() const { return m_today; }
    DownloadedResultCardModel* savedVideo() const { return m_savedVideo; }
    ListenCardModel* listenCard() const { return m_listenCard; }
    ChannelBatchCardModel* channelBatchCard() const { return m_channelBatchCard; }
    TranslationJobCardModel* translationJobCard() const { return m_translationJobCard; }
    LinkDownloadCardModel* linkDownloadCard() const { return m_linkDownloadCard; }
    VideoDownloadCardModel* videoDownloadCard() const { return m_videoDownloadCard; }
    ModelDownloadCardModel* modelDownloadCards() const { return m_modelDownloadCards; }

    bool showDeleteTranslations() const { return m_showDeleteTranslations; }
    QString resultDeletionError() const { return m_resultDeletionError.value_or(QString()); }
    // When the failure flag was last seen turning on while shown; none otherwise.
    std::optional<QDateTime> transcriptionFailureObservedAt() const { return m_failureObservedAt; }

    // The view calls this when it appears and when it goes: showing starts
    // the view state afresh and observes the resource snapshots; hiding ends
    // the observation.
    Q_INVOKABLE void setShown(bool shown);
    // A failure card's "What went wrong": the diagnostics report, where the build has it.
    bool canShowDiagnostics() const;
    Q_INVOKABLE void showDiagnostics();
    bool isShown() const { return m_shown; }

    // Opens a result of today in the library.
    Q_INVOKABLE void openResult(const QString& id);
    // Moves a result of today to the Trash at once, undoable from the library.
    Q_INVOKABLE void deleteResult(const QString& id);

    // Asks to confirm the deletion of the last translation run's results
    // (the translation result card's "Delete results").
    Q_INVOKABLE void requestDeleteTranslations();
    // "Move to Trash" in the confirmation.
    Q_INVOKABLE void confirmDeleteTranslations();
    // "Cancel", or the confirmation dismissed.
    Q_INVOKABLE void cancelDeleteTranslations();
    // Closes the error alert.
    Q_INVOKABLE void dismissDeletionError();

signals:
    void changed();

private:
    void connectControllers();
    void refresh();
    void refreshTexts();
    void takeSnapshot();
    void noteFailureFlag();
    void finishTranslationDeletion(TranslationJobControl::Deletion outcome);
    ActivityInputs readInputs() const;
    QDateTime now() const;

    ActivityCenterEnvironment m_env;
    ActivitySections m_sections;
    LocalWorkCardModel* m_localWork = nullptr;
    TranscriptionCardModel* m_transcription = nullptr;
    TodayResultsModel* m_today = nullptr;
    DownloadedResultCardModel* m_savedVideo = nullptr;
    ListenCardModel* m_listenCard = nullptr;
    ChannelBatchCardModel* m_channelBatchCard = nullptr;
    TranslationJobCardModel* m_translationJobCard = nullptr;
    LinkDownloadCardModel* m_linkDownloadCard = nullptr;
    VideoDownloadCardModel* m_videoDownloadCard = nullptr;
    ModelDownloadCardModel* m_modelDownloadCards = nullptr;
    QObject* m_phoneTaskList = nullptr;
    LocalSnapshotReceiver* m_snapshots = nullptr;

    bool m_shown = false;
    bool m_failureFlag = false;
    std::optional<QDateTime> m_failureObservedAt;
    bool m_showDeleteTranslations = false;
    std::optional<QString> m_resultDeletionError;
};

} // namespace qm
