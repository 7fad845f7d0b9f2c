// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"
#include "services/view/transcribe/TranscribePaneEnvironment.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class DownloadedResultCardModel;
class DownloadOptionsSheetModel;
class LastJobCardModel;
class RecentHistoryStripModel;
class TranscribePaneWindow;
class TranscriptionQueueViewModel;

// The transcribe section: the drop-zone button and the link row that start a
// job, the "In progress" heading with the channel batch's controls, the card
// of the running or last job, the saved-video card, the batch queue, the
// recent results and the automation hint. The pane keeps no state: the link
// text and the format picker live on the window, everything else is the
// controllers' published state. Main thread.
class TranscribePaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the transcribe section's registration")
    Q_MOC_INCLUDE("services/view/transcribe/LastJobCardModel.h")
    Q_MOC_INCLUDE("services/view/transcribe/RecentHistoryStripModel.h")
    Q_MOC_INCLUDE("services/view/DownloadedResultCardModel.h")
    Q_MOC_INCLUDE("services/view/DownloadOptionsSheetModel.h")
    Q_MOC_INCLUDE("services/view/TranscriptionQueueViewModel.h")
    Q_PROPERTY(qm::LastJobCardModel* lastJob READ lastJob CONSTANT)
    Q_PROPERTY(qm::RecentHistoryStripModel* recent READ recent CONSTANT)
    Q_PROPERTY(qm::DownloadedResultCardModel* savedVideo READ savedVideo CONSTANT)
    Q_PROPERTY(qm::TranscriptionQueueViewModel* queue READ queue CONSTANT)
    Q_PROPERTY(qm::DownloadOptionsSheetModel* formatPicker READ formatPicker NOTIFY formatPickerChanged)
    // The link row.
    Q_PROPERTY(QString urlInput READ urlInput WRITE setUrlInput NOTIFY changed)
    Q_PROPERTY(bool hasText READ hasText NOTIFY changed)
    Q_PROPERTY(bool showsSaveVideo READ showsSaveVideo NOTIFY changed)
    Q_PROPERTY(bool showsStopDownload READ showsStopDownload NOTIFY changed)
    Q_PROPERTY(bool saveVideoEnabled READ saveVideoEnabled NOTIFY changed)
    Q_PROPERTY(bool transcribeEnabled READ transcribeEnabled NOTIFY changed)
    Q_PROPERTY(QString transcribeHelp READ transcribeHelp NOTIFY changed)
    // The "In progress" heading and the batch's controls.
    Q_PROPERTY(bool showsInProgress READ showsInProgress NOTIFY changed)
    Q_PROPERTY(QString inProgressSubtitle READ inProgressSubtitle NOTIFY changed)
    Q_PROPERTY(bool showsBatchControls READ showsBatchControls NOTIFY changed)
    // Fixed texts.
    Q_PROPERTY(QString dropZoneTitle READ dropZoneTitle NOTIFY textsChanged)
    Q_PROPERTY(QString formatsLine READ formatsLine NOTIFY textsChanged)
    Q_PROPERTY(QString openFileTitle READ openFileTitle NOTIFY textsChanged)
    Q_PROPERTY(QString linkPlaceholder READ linkPlaceholder NOTIFY textsChanged)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY textsChanged)
    Q_PROPERTY(QString stopDownloadHelp READ stopDownloadHelp NOTIFY textsChanged)
    Q_PROPERTY(QString clearHelp READ clearHelp NOTIFY textsChanged)
    Q_PROPERTY(QString saveVideoTitle READ saveVideoTitle NOTIFY textsChanged)
    Q_PROPERTY(QString saveVideoHelp READ saveVideoHelp NOTIFY textsChanged)
    Q_PROPERTY(QString transcribeTitle READ transcribeTitle NOTIFY textsChanged)
    Q_PROPERTY(QString inProgressTitle READ inProgressTitle NOTIFY textsChanged)
    Q_PROPERTY(QString batchStopHelp READ batchStopHelp NOTIFY textsChanged)
    Q_PROPERTY(QString batchRetryHelp READ batchRetryHelp NOTIFY textsChanged)
    Q_PROPERTY(QString recentResultsTitle READ recentResultsTitle NOTIFY textsChanged)
    Q_PROPERTY(QString openLibraryTitle READ openLibraryTitle NOTIFY textsChanged)
    Q_PROPERTY(QString automationText READ automationText NOTIFY textsChanged)
    Q_PROPERTY(QString automationLinkTitle READ automationLinkTitle NOTIFY textsChanged)
    // Whether the automation link shows: only once Settings has that pane.
    Q_PROPERTY(bool automationLinkShown READ automationLinkShown CONSTANT)

public:
    TranscribePaneModel(TranscribePaneEnvironment environment, TranscribePaneWindow& window,
                        QObject* parent = nullptr);
    ~TranscribePaneModel() override;

    LastJobCardModel* lastJob() const { return m_lastJob; }
    RecentHistoryStripModel* recent() const { return m_recent; }
    DownloadedResultCardModel* savedVideo() const { return m_savedVideo; }
    TranscriptionQueueViewModel* queue() const { return m_queue; }
    // The format picker's content while the window presents it; null otherwise.
    DownloadOptionsSheetModel* formatPicker() const { return m_formatPicker; }

    QString urlInput() const;
    void setUrlInput(const QString& text);
    // The link field holds more than white space and line breaks.
    bool hasText() const;
    // "Save video only…" is offered for a link that may lead to a video, not
    // for a link to an audio file.
    bool showsSaveVideo() const;
    // A link downloads for transcription or a video is being saved.
    bool showsStopDownload() const;
    bool saveVideoEnabled() const;
    bool transcribeEnabled() const;
    QString transcribeHelp() const;
    bool showsInProgress() const;
    // The batch's channel while its queue is not empty; empty otherwise.
    QString inProgressSubtitle() const;
    bool showsBatchControls() const;

    QString dropZoneTitle() const;
    // The formats are listed as they are in every language; only the tail is translated.
    QString formatsLine() const;
    QString openFileTitle() const;
    QString linkPlaceholder() const;
    QString cancelTitle() const;
    QString stopDownloadHelp() const;
    QString clearHelp() const;
    QString saveVideoTitle() const;
    QString saveVideoHelp() const;
    QString transcribeTitle() const;
    QString inProgressTitle() const;
    QString batchStopHelp() const;
    QString batchRetryHelp() const;
    QString recentResultsTitle() const;
    QString openLibraryTitle() const;
    QString automationText() const;
    QString automationLinkTitle() const;
    bool automationLinkShown() const;

    // The drop zone: the window's open panel for files and folders.
    Q_INVOKABLE void chooseFiles();
    // Return in the field or "Transcribe": the window turns the link into a job.
    Q_INVOKABLE void submitLink();
    // "Save video only…": the window probes the link's formats.
    Q_INVOKABLE void downloadLink();
    Q_INVOKABLE void clearLink();
    // The link row's stop: ends a video save and a link's download, both when both run.
    Q_INVOKABLE void stopLinkDownload();
    Q_INVOKABLE void showLibrary();
    // Opens the Automation pane of Settings, from whichever section is shown.
    Q_INVOKABLE void openAutomationSettings();
    // Where a part of the pane sits in the window (see PlacementLog).
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow) { m_placements.note(part, rectInWindow); }

signals:
    void changed();
    void textsChanged();
    void formatPickerChanged();

private:
    void followFormatPicker();
    void closeFormatPicker();

    TranscribePaneEnvironment m_env;
    TranscribePaneWindow& m_window;
    LastJobCardModel* m_lastJob = nullptr;
    RecentHistoryStripModel* m_recent = nullptr;
    DownloadedResultCardModel* m_savedVideo = nullptr;
    TranscriptionQueueViewModel* m_queue = nullptr;
    DownloadOptionsSheetModel* m_formatPicker = nullptr;
    PlacementLog m_placements{QuillmarshLog::app, QStringLiteral("Transcribe")};
};

} // namespace qm
