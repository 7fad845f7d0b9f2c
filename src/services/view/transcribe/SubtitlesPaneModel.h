// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"
#include "services/view/transcribe/SubtitleRecordingListModel.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace qm {

class HistoryStore;
class LiveCaptionsCardModel;
class SubtitlesPaneWindow;
class TranslationJobControl;

// The subtitles pane: a picker of the Library's recordings with timecodes, or
// the editor area of the chosen one (its header, and the subtitle editor the
// window makes for it; an empty state when the build has none), and
// the deletion of a recording from the Library after a confirmation. The
// chosen recording and the pending deletion are the window's; the recording
// is looked up in the Library on every change, so the pane returns to the
// picker when it leaves the Library and to the editor when it comes back.
// Main thread.
class SubtitlesPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the main window's section registry")
    Q_MOC_INCLUDE("services/view/transcribe/LiveCaptionsCardModel.h")
    Q_PROPERTY(SubtitleRecordingListModel* recordings READ recordings CONSTANT)
    Q_PROPERTY(qm::LiveCaptionsCardModel* liveCaptionsCard READ liveCaptionsCard CONSTANT)
    Q_PROPERTY(bool isEditorMode READ isEditorMode NOTIFY changed)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY changed)
    Q_PROPERTY(QString editorTitle READ editorTitle NOTIFY changed)
    Q_PROPERTY(QString editorFacts READ editorFacts NOTIFY changed)
    Q_PROPERTY(bool showsDeleteConfirmation READ showsDeleteConfirmation NOTIFY changed)
    Q_PROPERTY(QObject* editor READ editor NOTIFY editorChanged)
    Q_PROPERTY(QUrl editorComponent READ editorComponent CONSTANT)

public:
    SubtitlesPaneModel(SubtitlesPaneWindow& window, HistoryStore& history,
                       std::shared_ptr<TranslationJobControl> translation, QObject* parent = nullptr);

    SubtitleRecordingListModel* recordings() { return &m_recordings; }
    // The live captions card below the picker; null until the wiring gives it
    // one (before the view is built), and then fixed.
    LiveCaptionsCardModel* liveCaptionsCard() const { return m_liveCaptionsCard; }
    void setLiveCaptionsCard(LiveCaptionsCardModel* card) { m_liveCaptionsCard = card; }
    // The window's chosen recording is in the Library.
    bool isEditorMode() const { return m_chosen.has_value(); }
    // Picker mode with nothing to offer.
    bool showsEmptyState() const;
    // The chosen recording's title and facts line (without its date).
    QString editorTitle() const;
    QString editorFacts() const;
    bool showsDeleteConfirmation() const;
    // The chosen recording's editor; null in picker mode or without one.
    QObject* editor() const { return m_editor; }
    QUrl editorComponent() const;

    // Opens the recording with this id (text form) in the editor area.
    Q_INVOKABLE void choose(const QString& itemID);
    // Back to the picker at once.
    Q_INVOKABLE void pickAnother();
    // The back button: the editor closes (asking first about unsaved
    // edits); without one, back to the picker.
    Q_INVOKABLE void goBack();
    // Where a part of the pane sits in the window (see PlacementLog).
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow) { m_placements.note(part, rectInWindow); }
    // Asks to delete the recording with this id from the Library.
    Q_INVOKABLE void requestDelete(const QString& itemID);
    // Deletes the recording the confirmation asks about (one item, undoable),
    // then closes the confirmation.
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void openTranscribe();
    Q_INVOKABLE void openTranslate();
    // Translates every subtitle of the recording into `targetLanguage`: nothing
    // while a translation runs; a failure to start is reported where the
    // transcription status shows; Activity opens only when a job started.
    void translateAll(const QUuid& itemID, const QString& targetLanguage);

signals:
    void changed();
    void textsChanged();
    void editorChanged();

private:
    void refresh();
    void replaceEditor();
    const HistoryItem* itemWithID(const QUuid& id) const;

    SubtitlesPaneWindow& m_window;
    HistoryStore& m_history;
    std::shared_ptr<TranslationJobControl> m_translation;
    SubtitleRecordingListModel m_recordings{this};
    std::optional<HistoryItem> m_chosen;
    QObject* m_editor = nullptr;
    std::optional<QUuid> m_editorItemID;
    LiveCaptionsCardModel* m_liveCaptionsCard = nullptr;
    PlacementLog m_placements{QuillmarshLog::app, QStringLiteral("Subtitles")};
};

} // namespace qm
