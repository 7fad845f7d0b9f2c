// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"
#include "library/view/FileExportSaveDialog.h"
#include "library/view/HistoryDetailEnvironment.h"
#include "library/view/TranscriptExportMenuModel.h"
#include "library/view/TranscriptExporter.h"
#include "library/view/TranslateMenuModel.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class HistoryDetailViewModel;

// The action bar of the transcript detail, in its full and compact forms:
// Copy, Edit (or Save and Cancel while editing), Dub, Read aloud, Meeting
// brief, Export, Show in Folder and Delete, with their titles, tooltips and
// the rules that show, hide or disable them, and what each does. While the
// detail edits, every control but Edit, Save and Cancel is disabled. Exports
// go through the save dialog; a failed write raises the export failure alert.
// Main thread only.
class TranscriptActionsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built beside the transcript detail")
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY changed)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY changed)
    // Every control but Edit, Save, Cancel and the More menu.
    Q_PROPERTY(bool actionsEnabled READ actionsEnabled NOTIFY changed)
    Q_PROPERTY(QString copyTooltip READ copyTooltip NOTIFY changed)
    Q_PROPERTY(QString editTooltip READ editTooltip NOTIFY changed)
    Q_PROPERTY(bool dubShown READ dubShown NOTIFY changed)
    Q_PROPERTY(bool isSpeaking READ isSpeaking NOTIFY changed)
    Q_PROPERTY(QString readAloudTitle READ readAloudTitle NOTIFY changed)
    Q_PROPERTY(QString readAloudSymbol READ readAloudSymbol NOTIFY changed)
    Q_PROPERTY(bool meetingBriefEnabled READ meetingBriefEnabled NOTIFY changed)
    Q_PROPERTY(QString meetingBriefTooltip READ meetingBriefTooltip NOTIFY changed)
    Q_PROPERTY(TranscriptExportMenuModel* exportFormats READ exportFormats CONSTANT)
    Q_PROPERTY(bool revealShown READ revealShown NOTIFY changed)
    Q_PROPERTY(QString deleteTooltip READ deleteTooltip NOTIFY changed)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY changed)
    Q_PROPERTY(bool exportFailureShown READ exportFailureShown NOTIFY exportFailureChanged)
    Q_PROPERTY(QString exportFailureTitle READ exportFailureTitle NOTIFY exportFailureChanged)
    Q_PROPERTY(QString exportFailureText READ exportFailureText NOTIFY exportFailureChanged)
    // The system save dialog the view draws when no other dialog was given.
    Q_PROPERTY(FileExportSaveDialog* fileDialog READ fileDialog CONSTANT)
    // The Translate menu and the inline card it opens.
    Q_PROPERTY(TranslateMenuModel* translation READ translation CONSTANT)

public:
    TranscriptActionsModel(HistoryDetailViewModel& detail, const HistoryDetailEnvironment& environment,
                           QObject* parent = nullptr);
    ~TranscriptActionsModel() override;

    bool hasItem() const;
    bool isEditing() const;
    bool actionsEnabled() const { return hasItem() && !isEditing(); }
    QString copyTooltip() const;
    QString editTooltip() const;
    // Only for an item with an audio file.
    bool dubShown() const;
    bool isSpeaking() const;
    QString readAloudTitle() const;
    QString readAloudSymbol() const;
    // A brief needs more than 40 characters (as the user sees them) of trimmed text.
    bool meetingBriefEnabled() const { return actionsEnabled() && !tooShortForBrief(); }
    QString meetingBriefTooltip() const;
    TranscriptExportMenuModel* exportFormats() { return &m_exportFormats; }
    // Only when the item's readable transcript file was found.
    bool revealShown() const { return hasItem() && m_hasReadableFile; }
    QString deleteTooltip() const;
    bool isExporting() const { return m_exporter.isRunning(); }
    bool exportFailureShown() const { return m_exportFailure.has_value(); }
    QString exportFailureTitle() const;
    QString exportFailureText() const;
    FileExportSaveDialog* fileDialog() { return &m_fileDialog; }
    TranslateMenuModel* translation() { return &m_translation; }

    // Puts the item's text, and nothing else, on the clipboard.
    Q_INVOKABLE void copyTranscript();
    Q_INVOKABLE void beginEdit();
    // Where a button of the bar sits in the window (see PlacementLog).
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow) { m_placements.note(part, rectInWindow); }
    Q_INVOKABLE void saveEdit();
    Q_INVOKABLE void cancelEdit();
    // Asks the detail to present the dubbing screen.
    Q_INVOKABLE void startDubbing();
    // Stops the speech when it speaks, otherwise reads the item's text in its language.
    Q_INVOKABLE void toggleReadAloud();
    // Asks the detail to present the meeting brief of the item.
    Q_INVOKABLE void startMeetingBrief();
    // Exports in the format of the Export menu's row `row`.
    Q_INVOKABLE void exportAs(int row);
    Q_INVOKABLE void revealTranscript();
    // Moves the item to the Trash through the library store, with an undo.
    Q_INVOKABLE void deleteItem();
    Q_INVOKABLE void dismissExportFailure();
    // Asks again, off the main thread, whether the readable file exists.
    Q_INVOKABLE void refreshReadableFile();

signals:
    void changed();
    void exportFailureChanged();
    void dubbingRequested();
    void meetingBriefRequested();

private:
    PlacementLog m_placements{QuillmarshLog::history, QStringLiteral("Library detail")};
    struct ExportFailure {
        QString fileName;
        CausedFailure reason;
    };

    bool tooShortForBrief() const;
    void itemChanged();
    void showExportFailure(const QString& fileName, const CausedFailure& reason);

    HistoryDetailViewModel& m_detail;
    HistoryDetailEnvironment m_environment;
    std::unique_ptr<SpeechSynthesizerControl> m_nullReadAloud;
    std::unique_ptr<TranscriptFileReveal> m_nullFiles;
    SpeechSynthesizerControl& m_readAloud;
    TranscriptFileReveal& m_files;
    FileExportSaveDialog m_fileDialog;
    TranscriptExportMenuModel m_exportFormats;
    TranscriptExporter m_exporter;
    TranslateMenuModel m_translation;
    QThreadPool m_fileCheck;
    quint64 m_fileCheckGeneration = 0;
    bool m_hasReadableFile = false;
    std::optional<ExportFailure> m_exportFailure;
};

} // namespace qm
