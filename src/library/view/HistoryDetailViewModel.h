// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "library/HistoryItem.h"
#include "library/view/HistoryDetailEnvironment.h"
#include "library/view/NullMeetingBriefControl.h"
#include "library/view/TranscriptFindModel.h"
#include "library/view/TranscriptRowsModel.h"
#include "library/view/VideoMetadataPanelModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

// The transcript detail beside the Library list: the item the list selected,
// the list's search text as the find query, and the detail's own view state:
// which form the transcript takes (timed segments, the lines holding find
// hits, the whole text, or the editor), the in-place edit of a transcript
// without segments, and the three sheets. The list owns it for the section's
// life and hands it the selection. Main thread only.
class SubtitleEditorViewModel;

class HistoryDetailViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("library/view/SubtitleEditorViewModel.h")
    QML_UNCREATABLE("Owned by the library view")
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY itemChanged)
    Q_PROPERTY(QString itemId READ itemIdText NOTIFY itemChanged)
    Q_PROPERTY(QString title READ title NOTIFY itemChanged)
    Q_PROPERTY(QString sourceSymbol READ sourceSymbol NOTIFY itemChanged)
    Q_PROPERTY(QString factsText READ factsText NOTIFY textsChanged)
    Q_PROPERTY(bool transcriptTooShort READ transcriptTooShort NOTIFY itemChanged)
    Q_PROPERTY(QString plainText READ plainText NOTIFY itemChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(TranscriptKind transcriptKind READ transcriptKind NOTIFY transcriptKindChanged)
    Q_PROPERTY(TranscriptRowsModel* segments READ segments CONSTANT)
    Q_PROPERTY(TranscriptRowsModel* lines READ lines CONSTANT)
    Q_PROPERTY(TranscriptFindModel* find READ find CONSTANT)
    Q_PROPERTY(bool showsFindBar READ showsFindBar NOTIFY showsFindBarChanged)
    Q_PROPERTY(QString markColor READ markColor WRITE setMarkColor NOTIFY markColorChanged)
    Q_PROPERTY(VideoMetadataPanelModel* video READ video CONSTANT)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY isEditingChanged)
    Q_PROPERTY(QString editedText READ editedText WRITE setEditedText NOTIFY editedTextChanged)
    Q_PROPERTY(QString dragText READ dragText NOTIFY dragTextChanged)
    Q_PROPERTY(bool playbackAvailable READ playbackAvailable NOTIFY playbackChanged)
    Q_PROPERTY(bool showSubtitleEditor READ showSubtitleEditor NOTIFY sheetsChanged)
    Q_PROPERTY(qm::SubtitleEditorViewModel* subtitleEditor READ subtitleEditor NOTIFY sheetsChanged)
    Q_PROPERTY(bool showDubbing READ showDubbing NOTIFY sheetsChanged)
    Q_PROPERTY(bool showMeetingBrief READ showMeetingBrief NOTIFY sheetsChanged)
    Q_PROPERTY(QUrl meetingBriefSheetComponent READ meetingBriefSheetComponent CONSTANT)
    Q_PROPERTY(QObject* meetingBriefSheetViewModel READ meetingBriefSheetViewModel CONSTANT)
    Q_PROPERTY(QUrl dubbingSheetComponent READ dubbingSheetComponent CONSTANT)
    Q_PROPERTY(QString dubbingSourcePath READ dubbingSourcePath NOTIFY itemChanged)
    Q_PROPERTY(QString dubbingSourceLanguage READ dubbingSourceLanguage NOTIFY itemChanged)

public:
    // The form the transcript area takes, the first that applies.
    enum class TranscriptKind {
        Editor,    // the in-place editor
        Segments,  // one row per timed segment
        Lines,     // an item without segments, while a query has hits in it: its lines
        WholeText, // the whole text as one block
    };
    Q_ENUM(TranscriptKind)

    // Shorter transcripts (trimmed) are too short for some actions of the bar.
    static constexpr int shortTranscriptLength = 41;

    HistoryDetailViewModel(HistoryDetailEnvironment environment, QObject* parent = nullptr);
    ~HistoryDetailViewModel() override;

    const HistoryDetailEnvironment& environment() const { return m_environment; }

    // The item shown, as the store held it when the list selected it. Another
    // id ends an edit without saving; a new version of the same item (after a
    // save) keeps the mode and recounts the find hits.
    const std::optional<HistoryItem>& item() const { return m_item; }
    void setItem(std::optional<HistoryItem> item);
    bool hasItem() const { return m_item.has_value(); }
    QString itemIdText() const;
    QString title() const;
    // "mic.fill", "command", "doc.fill" or "link" by the item's source.
    QString sourceSymbol() const;
    // The creation date, then " · " and the language code in capitals when known.
    QString factsText() const;
    bool transcriptTooShort() const;
    QString plainText() const;

    // The Library list's search text at this moment.
    QString query() const { return m_query; }
    void setQuery(const QString& query);

    TranscriptKind transcriptKind() const { return m_kind; }
    TranscriptRowsModel* segments() { return &m_segments; }
    TranscriptRowsModel* lines() { return &m_lines; }
    TranscriptFindModel* find() { return &m_find; }
    bool showsFindBar() const { return m_showsFindBar; }
    QString markColor() const { return m_markColor; }
    void setMarkColor(const QString& color);
    VideoMetadataPanelModel* video() { return &m_video; }

    // ---- editing
    // True while the transcript text is edited in place.
    bool isEditing() const { return m_isEditing; }
    QString editedText() const { return m_editedText; }
    void setEditedText(const QString& text);
    // A transcript with segments opens the subtitle editor; one without
    // segments is edited in place, starting from its text.
    Q_INVOKABLE void beginEditing();
    // Stores the edit (an unchanged text too). A changed text drops the
    // segments. True when the edit ended: stored, or its item is gone from the
    // store. A failed write keeps the editor open with the draft.
    Q_INVOKABLE bool saveEdit();
    // Back to the item's text; nothing is stored.
    Q_INVOKABLE void cancelEdit();
    // Ends the edit without storing and forgets the draft: another item was
    // chosen, or the Library was left.
    Q_INVOKABLE void discardEdit();
    // The detail leaves the screen: the edit is dropped, the sheets close and
    // the Library is no longer busy.
    Q_INVOKABLE void leave();

    // The whole text dragged out of the transcript; empty while editing.
    QString dragText() const;

    // ---- playback, driven by the player
    bool playbackAvailable() const { return m_playbackAvailable; }
    // The player reports whether it can play the item's audio and where it stands.
    void setPlaybackState(bool available, double currentTime);
    // A segment row was tapped: the player is asked to play from its start.
    Q_INVOKABLE void jumpToSegment(int row);

    // ---- sheets
    bool showSubtitleEditor() const { return m_showSubtitleEditor; }
    // The editor of the item's segments while its sheet is open; null otherwise.
    SubtitleEditorViewModel* subtitleEditor() const { return m_subtitleEditor; }
    bool showDubbing() const { return m_showDubbing; }
    bool showMeetingBrief() const { return m_showMeetingBrief; }
    // The sheet the meeting brief's own area draws; empty without one (the
    // detail shows its placeholder then).
    QUrl meetingBriefSheetComponent() const;
    QObject* meetingBriefSheetViewModel() const;
    QUrl dubbingSheetComponent() const { return m_environment.dubbingSheet; }
    // The selected item's recording, which the dubbing sheet opens with.
    QString dubbingSourcePath() const;
    // The language the item was transcribed in, empty when unknown.
    QString dubbingSourceLanguage() const;
    Q_INVOKABLE void openSubtitleEditor();
    Q_INVOKABLE void closeSubtitleEditor();
    Q_INVOKABLE void openDubbing();
    Q_INVOKABLE void closeDubbing();
    // Opens the sheet, then starts the brief of the item's text, titled with its source name.
    Q_INVOKABLE void openMeetingBrief();
    // However the sheet closes, a brief still being written stops.
    Q_INVOKABLE void closeMeetingBrief();

signals:
    void itemChanged();
    void queryChanged();
    void isEditingChanged();
    void editedTextChanged();
    void transcriptKindChanged();
    void showsFindBarChanged();
    void markColorChanged();
    void dragTextChanged();
    void playbackChanged();
    void sheetsChanged();
    void textsChanged();
    // The player should play from `seconds`.
    void seekRequested(double seconds);

protected:
    // Switches the in-place editing mode (tests of the action bar drive it directly).
    void setEditing(bool editing);

private:
    void setSheet(bool& flag, bool shown);
    MeetingBriefControl& meetingBrief() const;
    void syncEditingState();
    // Emits the change of the transcript's form and of the find bar's presence.
    void updateDerived();
    void refreshMatches();
    void applyMatches();
    void showItemContent();
    QStringList segmentTexts() const;
    bool storeHoldsItem() const;

    HistoryDetailEnvironment m_environment;
    mutable NullMeetingBriefControl m_nullMeetingBrief;
    std::optional<HistoryItem> m_item;
    QString m_query;
    QString m_editedText;
    QString m_markColor;
    bool m_isEditing = false;
    TranscriptKind m_kind = TranscriptKind::WholeText;
    bool m_showsFindBar = false;
    bool m_playbackAvailable = false;
    bool m_showSubtitleEditor = false;
    bool m_showDubbing = false;
    bool m_showMeetingBrief = false;
    SubtitleEditorViewModel* m_subtitleEditor = nullptr;
    TranscriptRowsModel m_segments{this};
    TranscriptRowsModel m_lines{this};
    TranscriptFindModel m_find;
    VideoMetadataPanelModel m_video;
};

} // namespace qm
