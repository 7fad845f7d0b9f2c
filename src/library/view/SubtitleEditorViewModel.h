// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"
#include "library/HistoryItem.h"
#include "library/SubtitleUndoHistory.h"
#include "library/view/FileExportSaveDialog.h"
#include "library/view/SubtitleClipPlayer.h"
#include "library/view/SubtitleEditorEnvironment.h"
#include "library/view/SubtitleSegmentListModel.h"
#include "library/view/TranscriptExporter.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace qm {

class NullTranslationJobControl;

// One editing session of a transcript's timed segments: the working copy
// that every edit changes, its undo steps, the display format, the clip
// player of the item's audio (its own part, `player`), the exports and
// translate-all with its notice.
// Changed means the working copy differs from the item as the Library holds
// it now. Saving writes through the Library store; a write that fails keeps
// the editor open with the edits and the error. Embedded in the subtitles
// pane it closes through `closeRequested`; as a sheet over the Library's
// detail likewise, and it cannot be dismissed while changed. Main thread.
class SubtitleEditorViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view that shows the editor")
    Q_PROPERTY(bool embedded READ embedded CONSTANT)
    Q_PROPERTY(QString sourceName READ sourceName NOTIFY itemChanged)
    Q_PROPERTY(SubtitleSegmentListModel* segments READ segments CONSTANT)
    Q_PROPERTY(int segmentCount READ segmentCount NOTIFY segmentsChanged)
    Q_PROPERTY(Format format READ format WRITE setFormat NOTIFY formatChanged)
    Q_PROPERTY(QStringList speakerChoices READ speakerChoices NOTIFY segmentsChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY segmentsChanged)
    Q_PROPERTY(QString undoHelp READ undoHelp NOTIFY segmentsChanged)
    Q_PROPERTY(bool isChanged READ isChanged NOTIFY segmentsChanged)
    Q_PROPERTY(QString saveHelp READ saveHelp NOTIFY segmentsChanged)
    Q_PROPERTY(bool confirmDiscard READ confirmDiscard NOTIFY confirmDiscardChanged)
    Q_PROPERTY(qm::SubtitleClipPlayer* player READ player CONSTANT)
    Q_PROPERTY(bool showsTranslateAll READ showsTranslateAll CONSTANT)
    Q_PROPERTY(QString translateLabel READ translateLabel NOTIFY translateChanged)
    Q_PROPERTY(QString translateHelp READ translateHelp NOTIFY translateChanged)
    Q_PROPERTY(bool canTranslateAll READ canTranslateAll NOTIFY translateChanged)
    Q_PROPERTY(QVariantList translateChoices READ translateChoices NOTIFY translateChanged)
    Q_PROPERTY(Notice notice READ notice NOTIFY translateChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY translateChanged)
    Q_PROPERTY(bool canShowTranslations READ canShowTranslations NOTIFY translateChanged)
    Q_PROPERTY(bool exportFailureShown READ exportFailureShown NOTIFY exportFailureChanged)
    Q_PROPERTY(QString exportFailureTitle READ exportFailureTitle NOTIFY exportFailureChanged)
    Q_PROPERTY(QString exportFailureText READ exportFailureText NOTIFY exportFailureChanged)
    Q_PROPERTY(FileExportSaveDialog* fileDialog READ fileDialog CONSTANT)

public:
    // How the list shows the segments: editable rows or read-only SRT cues.
    enum class Format { Text, Srt };
    Q_ENUM(Format)
    // The one notice above the list, the first that applies.
    enum class Notice {
        None,
        SaveFailed,      // the last save could not be written
        TranslateError,  // the last translate-all did not start
        Translating,     // the job started here runs
        Translated,      // it finished and its files are on disk
        TranslateFailed, // it stopped early, failed or left nothing
    };
    Q_ENUM(Notice)
    enum class ExportKind { SrtFile, WebVttFile, PlainTextFile };
    Q_ENUM(ExportKind)

    // `showsTranslateAll`: the host offers translate-all (the subtitles pane).
    SubtitleEditorViewModel(SubtitleEditorEnvironment environment, HistoryItem item, bool embedded,
                            bool showsTranslateAll, QObject* parent = nullptr);
    ~SubtitleEditorViewModel() override;

    bool embedded() const { return m_embedded; }
    QString sourceName() const { return m_item.sourceName; }
    const HistoryItem& item() const { return m_item; }
    const std::vector<HistorySegment>& workingSegments() const { return m_segments; }
    SubtitleSegmentListModel* segments() { return &m_rows; }
    int segmentCount() const { return int(m_segments.size()); }
    Format format() const { return m_format; }
    void setFormat(Format format);
    QStringList speakerChoices() const;
    bool canUndo() const { return !m_history.isEmpty(); }
    std::size_t undoSteps() const { return m_history.size(); }
    bool isChanged() const { return m_segments != m_item.segments; }
    QString undoHelp() const;
    QString saveHelp() const;
    bool confirmDiscard() const { return m_confirmDiscard; }
    int splitting() const { return m_splitting; }

    // Where a part of the editor sits in the window (see PlacementLog).
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow) { m_placements.note(part, rectInWindow); }

    // ---- edits of a row
    Q_INVOKABLE void setSegmentText(int index, const QString& text);
    // "" clears the speaker.
    Q_INVOKABLE void setSegmentSpeaker(int index, const QString& speaker);
    // A time field's text, applied when the field is left or Return pressed.
    // False when it did not read or changed nothing; the field then shows
    // the stored time again.
    Q_INVOKABLE bool setSegmentTime(int index, bool isStart, const QString& text);
    Q_INVOKABLE void toggleSplitting(int index);
    Q_INVOKABLE void splitSegment(int index, int word);
    Q_INVOKABLE void insertPhraseAfter(int index);
    Q_INVOKABLE void mergeWithNext(int index);
    Q_INVOKABLE void deleteSegment(int index);
    Q_INVOKABLE void undo();

    // ---- saving and closing
    // Writes the working copy to the Library. False when the write failed:
    // the edits stay and the notice shows why.
    Q_INVOKABLE bool save();
    // Done: saves (also when unchanged) and closes once written.
    Q_INVOKABLE void saveAndClose();
    // Closes, or asks first when changed.
    Q_INVOKABLE void requestClose();
    // The host's close request (the subtitles pane's back button): only an
    // embedded editor follows it.
    Q_INVOKABLE void hostCloseRequest();
    Q_INVOKABLE void keepEditing();
    Q_INVOKABLE void discard();

    // ---- playback
    SubtitleClipPlayer* player() { return &m_player; }
    // Plays the clip from the start of the segment at `index`.
    Q_INVOKABLE void playSegment(int index);

    // ---- export
    // Ignored while an earlier export is being written.
    Q_INVOKABLE void exportSubtitles(ExportKind kind);
    bool isExporting() const { return m_exporter.isRunning(); }
    bool exportFailureShown() const { return m_exportFailure.has_value(); }
    QString exportFailureTitle() const;
    QString exportFailureText() const;
    Q_INVOKABLE void dismissExportFailure();
    FileExportSaveDialog* fileDialog() { return m_environment.saveDialog ? nullptr : &m_fileDialog; }

    // ---- translate-all
    bool showsTranslateAll() const { return m_showsTranslateAll; }
    QString translateTarget() const { return m_translateTarget; }
    // Codes offered as targets: the fixed list without the item's language.
    QStringList translationTargetChoices() const;
    // The preselected target: the first of the translation workspace's
    // targets offered here, else the first offered, else "en".
    QString defaultTranslateTarget() const;
    // Why translate-all cannot run now; empty when it can.
    QString translateAllBlockReason() const;
    QString translateLabel() const;
    QString translateHelp() const;
    bool canTranslateAll() const { return translateAllBlockReason().isEmpty(); }
    // [{code, label, checked}] of the language menu.
    QVariantList translateChoices() const;
    Q_INVOKABLE void chooseTranslateTarget(const QString& code);
    Q_INVOKABLE void translateAll();
    Q_INVOKABLE void stopTranslation();
    Q_INVOKABLE void showTranslations();
    Q_INVOKABLE void hideNotice();
    Notice notice() const;
    QString noticeText() const;
    bool canShowTranslations() const;

signals:
    void itemChanged();
    void segmentsChanged();
    void formatChanged();
    void confirmDiscardChanged();
    void translateChanged();
    void exportFailureChanged();
    // The editing ends: the host closes the sheet or returns to its picker.
    void closeRequested();
    // After every write, with the item as stored.
    void saved(const HistoryItem& item);
    // A translate-all job started from this editor.
    void translationStarted();

private:
    void edit(std::optional<std::vector<HistorySegment>> next, const std::optional<QString>& key);
    void replaceSegments(std::vector<HistorySegment> segments);
    void setSplittingIndex(int index);
    void refreshItem();
    void setConfirmDiscard(bool shown);
    void close();
    QString shownText(const QString& text, const char* fallback) const;
    TranslationJobControl& translation() const;

    SubtitleEditorEnvironment m_environment;
    std::unique_ptr<NullTranslationJobControl> m_nullTranslation;
    HistoryItem m_item;
    bool m_embedded = false;
    bool m_showsTranslateAll = false;
    std::vector<HistorySegment> m_segments;
    SubtitleUndoHistory m_history;
    Format m_format = Format::Text;
    int m_splitting = -1;
    bool m_confirmDiscard = false;
    std::optional<QString> m_saveError;
    // An item without audio, or whose file is gone, never becomes playable.
    SubtitleClipPlayer m_player;
    QString m_translateTarget;
    std::optional<QString> m_translateError;
    bool m_translateLaunched = false;
    FileExportSaveDialog m_fileDialog;
    TranscriptExporter m_exporter;
    struct ExportFailure {
        QString fileName;
        CausedFailure reason;
    };
    std::optional<ExportFailure> m_exportFailure;
    SubtitleSegmentListModel m_rows{this};
    PlacementLog m_placements{QuillmarshLog::history, QStringLiteral("Subtitle editor")};
};

} // namespace qm
