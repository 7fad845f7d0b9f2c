// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/HistoryDetailViewModel.h"

#include "library/view/SubtitleEditorViewModel.h"

#include "base/RequiredCollaborator.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "library/HistoryStore.h"
#include "library/LibraryDateText.h"
#include "library/view/NullWebLinkOpener.h"
#include "library/view/LibraryEditingState.h"
#include "ui/InterfaceLanguage.h"


#include <algorithm>

namespace qm {

namespace {

// Yields a reference in every case, so the video panel is built with an opener even when the
// environment names none.
WebLinkOpener& webLinksOf(const HistoryDetailEnvironment& environment)
{
    // Stateless, so one serves every detail that was given no opener.
    static NullWebLinkOpener none;
    return environment.webLinks ? *environment.webLinks : none;
}

// Two texts are the same edit when they are canonically equivalent.
bool sameText(const QString& a, const QString& b)
{
    // Both sides are composed first: "e" followed by U+0301 and the single U+00E9 both become
    // U+00E9, so saveEdit does not take a mere difference in encoding for a change.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

// The environment is copied rather than moved into its member, because the initialisers of m_find
// and m_video still read the parameter.
HistoryDetailViewModel::HistoryDetailViewModel(HistoryDetailEnvironment environment, QObject* parent)
    : QObject(parent),
      m_environment(environment),
      m_find(requiredCollaborator(environment.clock, "HistoryDetailViewModel", "clock"), this),
      m_video(webLinksOf(environment), this)
{
    // refreshMatches only hands the query over; the hits reach the rows through this signal,
    // whenever the find model sends it.
    connect(&m_find, &TranscriptFindModel::resultsChanged, this, &HistoryDetailViewModel::applyMatches);
    // Both the find bar and the Lines form depend on the find being active, so they are worked out
    // again even when no new results come.
    connect(&m_find, &TranscriptFindModel::activeChanged, this, &HistoryDetailViewModel::updateDerived);
    InterfaceLanguage::followChanges(this, [this] {
        m_segments.retranslate();
        emit textsChanged();
    });
}

// An open subtitle editor needs no delete here: it is a child of this object and goes with it.
HistoryDetailViewModel::~HistoryDetailViewModel() = default;

// ---- the item and the query

void HistoryDetailViewModel::setItem(std::optional<HistoryItem> item)
{
    // The same item handed over again changes nothing, so a draft in progress and the counted hits
    // stay.
    if (m_item == item)
        return;
    // Going from no item to one, or from one to none, counts as another item; the same id with a
    // new text does not, and its draft survives.
    const bool otherItem = !m_item || !item || m_item->id != item->id;
    m_item = std::move(item);
    if (otherItem) {
        // m_item is already the new one, so whoever reads dragText on the signals sent from here
        // gets the new item's text.
        discardEdit();
        m_video.setMetadata(std::nullopt); // a new item's description starts collapsed
    }
    // The models are filled before the signals below go out, so a listener to itemChanged already
    // finds the new rows and transcript kind.
    showItemContent();
    emit itemChanged();
    emit textsChanged();
    emit dragTextChanged();
    // Also after a save under the same id: the counts of the old text would
    // mark the wrong rows.
    refreshMatches();
}

void HistoryDetailViewModel::showItemContent()
{
    m_segments.setSegments(m_item ? m_item->segments : std::vector<HistorySegment>{});
    // The lines holding hits belong to the text they were cut from; the new
    // count brings the new ones.
    m_lines.setLines({});
    // Comes after the lines are emptied: an item without segments falls back to WholeText until
    // applyMatches brings its lines again.
    updateDerived();
    m_video.setMetadata(m_item ? m_item->videoMetadata.toOptional() : std::nullopt);
}

QString HistoryDetailViewModel::itemIdText() const
{
    return m_item ? m_item->id.toString(QUuid::WithoutBraces) : QString();
}

QString HistoryDetailViewModel::title() const
{
    return m_item ? m_item->sourceName : QString();
}

QString HistoryDetailViewModel::sourceSymbol() const
{
    if (!m_item)
        return {};
    switch (m_item->sourceType) {
    case HistorySource::voiceMemo: return QStringLiteral("mic.fill");
    case HistorySource::dictation: return QStringLiteral("command");
    case HistorySource::file: return QStringLiteral("doc.fill");
    case HistorySource::url: return QStringLiteral("link");
    }
    // Reached only by a value outside the four cases. The switch has no default label, so a
    // compiler can warn when a source is added without a symbol.
    return {};
}

QString HistoryDetailViewModel::factsText() const
{
    if (!m_item)
        return {};
    QString facts = libraryDateText(m_item->createdAt);
    // An empty code is treated like a missing one, so no separator is left dangling; "en" adds " ·
    // EN".
    if (m_item->language && !m_item->language->isEmpty())
        facts += QStringLiteral(" · ") + m_item->language->toUpper();
    return facts;
}

// Counted in user-perceived characters, so an accented letter written with a
// combining mark counts once.
bool HistoryDetailViewModel::transcriptTooShort() const
{
    if (!m_item)
        return true;
    // With the limit at 41, a trimmed text of 40 characters is too short and one of 41 is not;
    // surrounding white space does not help to reach it.
    return graphemeCount(m_item->text.trimmed(), shortTranscriptLength) < shortTranscriptLength;
}

QString HistoryDetailViewModel::plainText() const
{
    return m_item ? m_item->text : QString();
}

void HistoryDetailViewModel::setQuery(const QString& query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit queryChanged();
    refreshMatches();
}

// ---- find

QStringList HistoryDetailViewModel::segmentTexts() const
{
    // Empty segments are kept too: each text has the index of its segment's row, and leaving one
    // out would shift the later hits to wrong rows.
    QStringList texts;
    if (m_item)
        for (const HistorySegment& segment : m_item->segments)
            texts.append(segment.text);
    return texts;
}

void HistoryDetailViewModel::refreshMatches()
{
    // Without an item all three arguments are empty, while m_query keeps the list's search text
    // for the next item.
    m_find.refresh(m_item ? m_query : QString(), segmentTexts(), plainText());
}

void HistoryDetailViewModel::applyMatches()
{
    const FindCount& result = m_find.result();
    const bool segmented = m_item && !m_item->segments.empty();
    // The lines are set before their hits, since the hits refer to these rows. For an item with
    // segments the lines stay empty and the hits go to the segment rows.
    m_lines.setLines(segmented ? QStringList{} : result.paragraphs);
    TranscriptRowsModel& rows = segmented ? m_segments : m_lines;
    rows.setHits(result.rowHits, m_find.trimmedQuery());
    // Last, because the choice of the Lines form reads the row count that setLines has just
    // changed.
    updateDerived();
}

void HistoryDetailViewModel::setMarkColor(const QString& color)
{
    if (color == m_markColor)
        return;
    m_markColor = color;
    // Both models get the colour, not just the one on show, so it is right when the form changes.
    m_segments.setMarkColor(color);
    m_lines.setMarkColor(color);
    emit markColorChanged();
}

void HistoryDetailViewModel::updateDerived()
{
    // The order of the tests sets the precedence. An item without segments and with three matching
    // lines is shown as Lines, but as Editor as soon as it is edited; when nothing applies,
    // WholeText stands.
    TranscriptKind kind = TranscriptKind::WholeText;
    if (m_isEditing)
        kind = TranscriptKind::Editor;
    else if (m_item && !m_item->segments.empty())
        kind = TranscriptKind::Segments;
    else if (m_find.active() && m_lines.rowCount() > 0)
        kind = TranscriptKind::Lines;
    if (kind != m_kind) {
        m_kind = kind;
        emit transcriptKindChanged();
    }
    const bool findBar = !m_isEditing && m_find.active();
    if (findBar != m_showsFindBar) {
        m_showsFindBar = findBar;
        emit showsFindBarChanged();
    }
}

// ---- editing

void HistoryDetailViewModel::setEditedText(const QString& text)
{
    if (text == m_editedText)
        return;
    m_editedText = text;
    emit editedTextChanged();
}

void HistoryDetailViewModel::beginEditing()
{
    if (!m_item || m_isEditing)
        return;
    if (!m_item->segments.empty()) {
        // Timed transcripts change text and timings together in the subtitle editor.
        openSubtitleEditor();
        return;
    }
    // The draft is filled before the mode changes, so the editor appears with the item's text and
    // not with an older draft.
    setEditedText(m_item->text);
    setEditing(true);
}

bool HistoryDetailViewModel::storeHoldsItem() const
{
    const HistoryStore* store = m_environment.history;
    return store && m_item && std::any_of(store->items().begin(), store->items().end(), [&](const HistoryItem& listed) {
               return listed.id == m_item->id;
           });
}

bool HistoryDetailViewModel::saveEdit()
{
    if (!m_isEditing || !m_item)
        return false;
    // The edit goes into a copy, so a failed write leaves m_item as it was. m_item takes the
    // stored version only through setItem.
    HistoryItem copy = *m_item;
    if (!sameText(m_editedText, copy.text)) {
        copy.text = m_editedText;
        copy.segments.clear();
    }
    // An item deleted meanwhile has nothing to store into: the edit ends.
    if (storeHoldsItem() && !m_environment.history->update(copy))
        return false; // the store reports the failed write; the draft stays to retry
    // The draft text is left in place; beginEditing overwrites it when the next edit starts.
    setEditing(false);
    return true;
}

void HistoryDetailViewModel::cancelEdit()
{
    setEditedText(plainText());
    setEditing(false);
}

void HistoryDetailViewModel::discardEdit()
{
    setEditedText(QString());
    setEditing(false);
}

void HistoryDetailViewModel::leave()
{
    discardEdit();
    closeSubtitleEditor();
    setSheet(m_showDubbing, false);
    closeMeetingBrief();
    // The calls above reach syncEditingState only when a flag really changes, so the busy state is
    // cleared here in any case.
    if (m_environment.editing)
        m_environment.editing->setEditing(false);
}

void HistoryDetailViewModel::setEditing(bool editing)
{
    if (m_isEditing == editing)
        return;
    // Set before the signals: dragText and updateDerived both read it, and the drag text turns
    // empty or returns with the mode.
    m_isEditing = editing;
    emit isEditingChanged();
    emit dragTextChanged();
    updateDerived();
    syncEditingState();
}

// The Library is busy while text is edited here or in the subtitle editor,
// and while the dubbing sheet is open; the meeting brief does not count.
void HistoryDetailViewModel::syncEditingState()
{
    if (m_environment.editing)
        m_environment.editing->setEditing(m_isEditing || m_showSubtitleEditor || m_showDubbing);
}

QString HistoryDetailViewModel::dragText() const
{
    return m_isEditing ? QString() : plainText();
}

// ---- playback

void HistoryDetailViewModel::setPlaybackState(bool available, double currentTime)
{
    // Forwarded before the early return, because the time moves on while the availability stays
    // the same.
    m_segments.setPlaybackPosition(available, currentTime);
    if (available == m_playbackAvailable)
        return;
    m_playbackAvailable = available;
    emit playbackChanged();
}

void HistoryDetailViewModel::jumpToSegment(int row)
{
    if (!m_playbackAvailable)
        return;
    // Tests whether there is a start, not its value, so a segment that begins at 0 still seeks.
    if (const auto start = m_segments.startOf(row))
        emit seekRequested(*start);
}

// ---- sheets

void HistoryDetailViewModel::setSheet(bool& flag, bool shown)
{
    // `flag` refers to one of the three m_show members. They share sheetsChanged, and an unchanged
    // flag sends nothing.
    if (flag == shown)
        return;
    flag = shown;
    emit sheetsChanged();
    syncEditingState();
}

void HistoryDetailViewModel::openSubtitleEditor()
{
    if (!m_item || m_showSubtitleEditor)
        return;
    // Without a store the sheet still opens, but subtitleEditor stays null.
    if (m_environment.history) {
        SubtitleEditorEnvironment environment;
        environment.history = m_environment.history;
        environment.saveDialog = m_environment.saveDialog;
        // The sheet offers no translate-all and plays through a player of its own.
        m_subtitleEditor = new SubtitleEditorViewModel(environment, *m_item, false, false, this);
        connect(m_subtitleEditor, &SubtitleEditorViewModel::closeRequested, this,
                &HistoryDetailViewModel::closeSubtitleEditor);
    }
    // Shown last: sheetsChanged also announces subtitleEditor, so the pointer has to be in place
    // before it is sent.
    setSheet(m_showSubtitleEditor, true);
}

void HistoryDetailViewModel::closeSubtitleEditor()
{
    // The editor may be the one asking: it goes once its signal has returned.
    if (SubtitleEditorViewModel* editor = std::exchange(m_subtitleEditor, nullptr)) {
        // The old editor lives on until the event loop deletes it; cut off here, a late
        // closeRequested from it cannot close an editor opened since.
        disconnect(editor, nullptr, this, nullptr);
        editor->deleteLater();
    }
    setSheet(m_showSubtitleEditor, false);
}

void HistoryDetailViewModel::openDubbing()
{
    if (m_item)
        setSheet(m_showDubbing, true);
}

void HistoryDetailViewModel::closeDubbing()
{
    setSheet(m_showDubbing, false);
}

MeetingBriefControl& HistoryDetailViewModel::meetingBrief() const
{
    return m_environment.meetingBrief ? *m_environment.meetingBrief : m_nullMeetingBrief;
}

QString HistoryDetailViewModel::dubbingSourcePath() const
{
    return m_item && m_item->audioPath ? *m_item->audioPath : QString();
}

QString HistoryDetailViewModel::dubbingSourceLanguage() const
{
    return m_item && m_item->language ? *m_item->language : QString();
}

QUrl HistoryDetailViewModel::meetingBriefSheetComponent() const
{
    return meetingBrief().sheet().component;
}

QObject* HistoryDetailViewModel::meetingBriefSheetViewModel() const
{
    return meetingBrief().sheet().viewModel;
}

void HistoryDetailViewModel::openMeetingBrief()
{
    if (!m_item)
        return;
    setSheet(m_showMeetingBrief, true);
    meetingBrief().summarize(m_item->text, m_item->sourceName);
}

void HistoryDetailViewModel::closeMeetingBrief()
{
    // leave() calls this whether or not the sheet is open; the guard keeps cancel() from reaching
    // the control when no sheet is shown.
    if (!m_showMeetingBrief)
        return;
    meetingBrief().cancel();
    setSheet(m_showMeetingBrief, false);
}

// ---- texts

} // namespace qm
